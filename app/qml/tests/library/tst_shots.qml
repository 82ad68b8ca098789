import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/library.js" as Lib

// The rail in both looks: no folder with the prompt lit, a rescan under way, a scanned
// library of 40 sessions, and the same at the narrowest width. With shotsDir set
// (scripts/ui-shots.sh library) each is saved as library-<what>-<look>.png.
TestCase {
    id: tc
    name: "LibraryShots"
    when: windowShown

    Component { id: windowComp; RailWindow {} }

    property string many: ""

    function initTestCase() {
        // Only when pictures are wanted: the rest of this folder tests what they show.
        if (shotsDir === "")
            skip("no shotsDir")
        Lib.corpus = testRig.corpus()
        many = Lib.many(testRig, 40)
        verify(many !== "")
    }
    function cleanup() {
        Theme.mode = "dark"
        backend.clearLibrary()
    }

    function save(item, what, look) {
        if (shotsDir === "")
            return
        // Drawn afresh: a grab of the window can miss a line changed between two frames.
        var path = shotsDir + "/library-" + what + "-" + look + ".png"
        var done = false
        item.grabToImage(function(result) { done = result.saveToFile(path) })
        tryVerify(function() { return done }, 10000)
        console.log("saved " + path)
    }
    function scanned() {
        backend.libraryRoot = many
        backend.scanLibrary()
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
    }

    // The rail's top under the two other heading choices: the inline mark and the brand lockup.
    function test_heading_shots() {
        if (shotsDir === "")
            skip("no shotsDir")
        var was = Theme.logoLockup
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            for (var h of [[0, "inline"], [1, "brand"]]) {
                Theme.logoLockup = h[0]
                var win = createTemporaryObject(windowComp, tc, { width: 250, height: 720 })
                waitForRendering(win.rail)
                save(win.rail, "heading-" + h[1], look)
            }
        }
        Theme.logoLockup = was
    }

    function test_shots() {
        if (shotsDir === "")
            skip("no shotsDir")
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            backend.clearLibrary()
            var win = createTemporaryObject(windowComp, tc, { width: 250, height: 720 })
            var rail = win.rail
            waitForRendering(rail)

            mouseClick(findChild(rail, "scanButton"))
            tryVerify(function() { return !findChild(rail, "folderPulse").running }, 10000)
            verify(rail.needFolder)
            // The prompt lets go 5 s after the press; a slow picture must not outlast it.
            findChild(rail, "folderLetGo").stop()
            wait(100)
            waitForRendering(rail)
            save(win.contentItem, "no-folder", look)

            scanned()
            rail.releaseFolderAsk()
            wait(400)
            waitForRendering(rail)
            save(win.contentItem, "scanned", look)

            mouseClick(findChild(rail, "scanButton"))
            compare(findChild(rail, "scanLabel").text, "Scanning\u2026")
            wait(200)
            save(win.contentItem, "scanning", look)
            tryCompare(findChild(rail, "scanLabel"), "text", "Rescan", 10000)

            win.width = 240
            wait(100)
            waitForRendering(rail)
            save(win.contentItem, "narrow", look)
            win.destroy()
            wait(0)
        }
    }
}
