// Temporary libraries built from copies of the sample sessions; nothing is ever written beside
// the samples themselves.
.pragma library

var samples = ["TestPTX.ptx", "RegionTest.ptx", "MetadataFields.ptx", "TempoTimeKeySig.ptx"]
// The sample folder with its closing "/", set by each test file (testRig.corpus()).
var corpus = ""

function sample(name) {
    return corpus + name
}

// Copies sample number k (wrapping) to `to`; false when the copy fails.
function put(rig, k, to) {
    var parts = to.split("/")
    parts.pop()
    rig.writeFile(parts.join("/") + "/.keep", "")
    return rig.copyFile(sample(samples[k % samples.length]), to)
}

// A small library: a project with its backup folder, a session named unlike its folder, a
// project under a header folder, and an older session that is never listed. Returns the root
// and the session paths by name.
function small(rig) {
    var root = rig.makeFolder("library-" + Date.now())
    var s = {
        alpha: root + "/Alpha/Alpha.ptx",
        backup: root + "/Alpha/Session File Backups/Alpha.bak.001.ptx",
        mix: root + "/Beta/Mix v2.ptx",
        gamma: root + "/Songs/Gamma/Gamma.ptx"
    }
    var k = 0
    for (var key in s)
        if (!put(rig, k++, s[key]))
            return null
    rig.copyFile(sample("goodplaylists2.ptf"), root + "/Beta/Old.ptf")
    return { root: root, paths: s }
}

// A flat library of n sessions "Take 01" .. in one folder each, every other one named like
// its folder.
function many(rig, n) {
    var root = rig.makeFolder("many-" + Date.now())
    for (var i = 1; i <= n; ++i) {
        var num = (i < 10 ? "0" : "") + i
        var folder = "Song " + num
        var file = i % 2 === 0 ? folder : "Take " + num
        if (!put(rig, i, root + "/" + folder + "/" + file + ".ptx"))
            return ""
    }
    return root
}
