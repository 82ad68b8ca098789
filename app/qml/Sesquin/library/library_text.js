.pragma library

// The library rail's words: counts with their noun, the last name of a folder path and the
// empty list's title and hint. Each function reads only what it is given, so a binding that
// calls it with the backend re-runs whenever one of the values it read changes.

// n and the noun, singular for exactly 1 ("1 session", "2 sessions", "0 sessions").
function counted(n, singular, plural) {
    return n + " " + (n === 1 ? singular : plural)
}

// The last folder name of a path: "/" and "\" count alike and trailing separators are
// ignored ("a/b/" gives "b", "C:\" gives "C:", "/" and "" give "").
function folderLeaf(p) {
    var t = p === undefined || p === null ? "" : String(p)
    var end = t.length
    while (end > 0 && (t.charAt(end - 1) === "/" || t.charAt(end - 1) === "\\"))
        end--
    t = t.substring(0, end)
    var cut = Math.max(t.lastIndexOf("/"), t.lastIndexOf("\\"))
    return cut < 0 ? t : t.substring(cut + 1)
}

// Why the list is empty, as the first of these causes that holds: 0 filter, 1 nothing
// scanned, 2 only backups asked for, 3 all hidden, 4 only backups found, 5 nothing found.
function emptyCause(b) {
    if (b.filter !== "")
        return 0
    if (!b.scanned)
        return 1
    if (b.libraryOnly !== 0)
        return 2
    if (b.hiddenCount > 0)
        return 3
    if (b.backupCount > 0 && !b.showBackups)
        return 4
    return 5
}

function emptyTitle(b) {
    switch (emptyCause(b)) {
    case 0: return "No sessions match the filter."
    case 1: return "No sessions yet."
    case 2: return "No backup sessions in this folder."
    case 3: return "Everything here is hidden."
    case 4: return "Only backups here."
    default: return "No sessions found."
    }
}

function emptyHint(b) {
    switch (emptyCause(b)) {
    case 0: return ""
    case 1: return "Scan a folder, or drag sessions in."
    case 2: return "Turn off \u201cHide everything else\u201d below to list the sessions."
    case 3: return "Click \u201c" + b.hiddenCount + " hidden\u201d below to show the hidden sessions."
    case 4: return ""
    default: return "No Pro Tools sessions in " + folderLeaf(b.libraryRoot)
                    + ". Choose another folder, or drag sessions in."
    }
}

// A sort menu item's text: the tick and two spaces for the sort in force, six spaces else.
function sortItem(words, mine, current) {
    return (mine === current ? "\u2713  " : "      ") + words
}
