.pragma library

// A temporary library for the rail's tests: nested folders, a folder name repeated at two
// depths, backups in a "Session File Backups" folder and by their ".bak.N." name. Sessions
// are copies of a sample session beside the repository (never written there), so the queue
// takes them; `empty` files are enough where nothing is queued.

var layout = [
    "Alpha/Alpha.ptx",
    "Alpha/Alpha take 2.ptx",
    "Alpha/Session File Backups/Alpha.bak.001.ptx",
    "Echo/Echo.ptx",
    "Mixes/Bands/Rock/Rock.ptx",
    "Mixes/Bands/Jazz/Jazz.ptx",
    "Mixes/Bands/Jazz/Jazz alt.ptx",
    "Mixes/Echo/Echo.ptx",
    "Mixes/Solo/Solo.ptx",
    "Mixes/Solo/Solo.bak.2.ptx"
]
// Of the layout: sessions listed with backups off, and the backups.
var plainCount = 8
var backupCount = 2

function sample(rig) {
    return rig.corpus() + "TestPTX.ptx"
}

// Writes `files` (paths relative to a new root) and returns the root.
function make(rig, files, empty) {
    // Each test file has its own rig, whose folder numbers start again: the time and a
    // random part keep the roots of different files apart.
    var root = rig.makeFolder("library-" + Date.now() + "-" + Math.floor(Math.random() * 1e6))
    var from = sample(rig)
    for (var i = 0; i < files.length; ++i) {
        var to = root + "/" + files[i]
        rig.writeFile(to, "")
        if (!empty) {
            rig.removeFile(to)
            if (!rig.copyFile(from, to))
                return ""
        }
    }
    return root
}

// The backend's library and queue back to their first state, with every view setting at
// its default and nothing hidden.
function reset(b) {
    b.clearQueue()
    b.filter = ""
    b.groupByFolder = false
    b.librarySort = 0
    b.libraryOnly = 0
    b.showBackups = false
    b.unhideAll()
    b.allExpanded = false
    b.clearLibrary()
}

// Points the backend at root and starts its scan; the scan walks on a worker, so the test
// waits for `done`: the scan ended and the view of the settings is in the model (a view
// after a change of the settings is made a moment later, and a large one on a worker).
function scan(b, root) {
    b.libraryRoot = root
    b.scanLibrary()
}
function done(b, rig) {
    return b.scanned && !b.scanning && rig.libraryViewSettled()
}

// The listed names in view order.
function names(b) {
    var m = b.libraryModel
    var out = []
    for (var i = 0; i < m.rowCount(); ++i)
        out.push(m.data(m.index(i, 0), 257))
    return out
}
