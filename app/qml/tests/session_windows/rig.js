// Queued sessions for the per-session window tests: copies of a sample session under the
// names asked for, in one fresh folder, so nothing is ever written beside the samples.

function samplePath(testRig) {
    return testRig.corpus() + "TestPTX.ptx"
}

// Empties the queue and queues one copy of the sample per name; returns the folder.
function queue(backend, testRig, names) {
    backend.clearQueue()
    var dir = testRig.makeFolder("sessions")
    var paths = []
    for (var i = 0; i < names.length; ++i) {
        var p = dir + "/" + names[i] + ".ptx"
        if (!testRig.copyFile(samplePath(testRig), p))
            return ""
        paths.push(p)
    }
    backend.addPaths(paths)
    return dir
}

function rowNames(backend) {
    var out = []
    for (var i = 0; i < backend.queueCount; ++i)
        out.push(backend.rowDisplayName(i))
    return out
}
