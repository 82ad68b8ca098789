.pragma library

// The sections of the release notes (newest first, each with its "version") that an upgrade
// from `from` brings: newer than `from`, newer than the first release "1.0", and not newer
// than `current`. `compare(a, b)` orders two version texts (below 0 when a is older).
function since(notes, from, current, compare) {
    var kept = []
    for (var i = 0; i < (notes || []).length; ++i) {
        var v = String(notes[i].version || "")
        if (v === "")
            continue
        if (compare(v, from) > 0 && compare(v, "1.0") > 0 && compare(v, current) <= 0)
            kept.push(notes[i])
    }
    return kept
}
