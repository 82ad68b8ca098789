import QtQuick
import QtTest
import Sesquin

// Pictures of the logo tool windows for looking at: the Logo drafts window on each of its
// three pages in both looks, and Big preview at 560 px on the dark and the light stage.
// Only with shotsDir set (scripts/ui-shots.sh logo-lab).
TestCase {
    id: testCase
    name: "LogoLabShots"
    when: windowShown

    Component { id: labComp; LogoLab {} }
    Component { id: bigComp; LogoPreview {} }
    // A grab of the content leaves out the window's own colour: this lays it under.
    Component { id: groundComp; Rectangle { z: -1; anchors.fill: parent } }

    function cleanup() {
        Theme.mode = "dark"
    }

    function save(win, file) {
        tryVerify(function() { return win.visible && !isPolishScheduled(win.contentItem.children[0]) }, 5000)
        var ground = createTemporaryObject(groundComp, win.contentItem, { color: win.color })
        wait(400)
        var done = false, ok = false
        verify(win.contentItem.grabToImage(function(result) {
            ok = result.saveToFile(shotsDir + "/" + file)
            done = true
        }))
        tryVerify(function() { return done }, 5000)
        verify(ok, file)
    }

    function test_pages() {
        if (!shotsDir)
            skip("no shotsDir")
        var lab = createTemporaryObject(labComp, testCase)
        for (var look of ["dark", "light"]) {
            Theme.mode = look
            var names = ["logo", "leaf", "outline"]
            for (var p = 0; p < 3; ++p) {
                lab.page = p
                lab.open()
                tryVerify(function() { return lab.height === Math.floor(lab.wantH) })
                save(lab, "logo-lab-" + names[p] + "-" + look + ".png")
            }
        }
        lab.close()
    }

    function test_big_preview() {
        if (!shotsDir)
            skip("no shotsDir")
        var big = createTemporaryObject(bigComp, testCase, { markSize: 560 })
        big.open()
        save(big, "logo-lab-big-dark.png")
        big.light = true
        save(big, "logo-lab-big-light.png")
        big.icon = false
        save(big, "logo-lab-big-light-in-app.png")
        big.close()
    }
}
