// Queued sessions for the tests: copies of the demo session under the given names.
.pragma library

// Empties the queue (the saved queue of an earlier test file comes back with each Backend).
function reset(backend) {
    backend.clearQueueMarks()
    backend.queueCurrent = -1
    backend.clearQueue()
}

// Writes one copy of the demo session per name into a new folder and queues them in order.
// A name may hold a "/": its first part is a subfolder, so two sessions can share a name.
function add(testRig, backend, names) {
    var dir = testRig.makeFolder("sessions")
    var demo = testRig.makeDemoSession(dir)
    if (demo === "")
        return false
    var paths = []
    for (var i = 0; i < names.length; ++i) {
        var p = dir + "/" + names[i] + ".ptx"
        if (names[i].indexOf("/") >= 0)
            testRig.writeFile(p, "") && testRig.removeFile(p)
        testRig.copyFile(demo, p)
        paths.push(p)
    }
    backend.addPaths(paths)
    return true
}

function names(backend, list) {
    var out = []
    for (var i = 0; i < backend.queueCount; ++i)
        out.push(backend.rowDetails(i).session)
    return out
}

function marked(backend) {
    var out = []
    for (var i = 0; i < backend.queueCount; ++i)
        if (backend.queueMarked(i))
            out.push(i)
    return out
}

// Queues copies of the demo session in a folder of their own without its audio: the real
// check finds the audio file missing, so each row needs a look.
function addLost(testRig, backend, names) {
    var dir = testRig.makeFolder("lost")
    var demo = testRig.makeDemoSession(testRig.makeFolder("source"))
    if (demo === "")
        return false
    var paths = []
    for (var i = 0; i < names.length; ++i) {
        var p = dir + "/" + names[i] + ".ptx"
        testRig.copyFile(demo, p)
        paths.push(p)
    }
    backend.addPaths(paths)
    return true
}
