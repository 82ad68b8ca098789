.pragma library

// Whether a reply address is usable: empty after trimming, or one "@" with something before
// it, no white space and no angle brackets, and a dot inside the part after the "@" (neither
// that part's first nor its last character).
function passes(text) {
    var s = String(text === undefined || text === null ? "" : text).trim()
    if (s === "")
        return true
    if (/\s/.test(s) || s.indexOf("<") >= 0 || s.indexOf(">") >= 0)
        return false
    var at = s.indexOf("@")
    if (at < 1 || s.indexOf("@", at + 1) >= 0)
        return false
    var host = s.substring(at + 1)
    for (var i = 1; i < host.length - 1; ++i)
        if (host.charAt(i) === ".")
            return true
    return false
}
