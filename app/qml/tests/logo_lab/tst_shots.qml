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

    // Saves the window's content once it has settled: laid out, and its content as tall as
    // the window (a window that sizes itself to its page gets the new height from the window
    // system a while after asking); `settled` adds what the window itself waits for.
    function save(win, file, settled) {
        tryVerify(function() {
            return win.visible && !isPolishScheduled(win.contentItem.children[0])
                && win.contentItem.height === win.height && (!settled || settled())
        }, 10000, file + ": the window settles")
        var ground = createTemporaryObject(groundComp, win.contentItem, { color: win.color })
        wait(400)
        var done = false, ok = false
        verify(win.contentItem.grabToImage(function(result) {
            ok = result.saveToFile(shotsDir + "/" + file)
            done = true
        }))
        tryVerify(function() { return done }, 10000)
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
                // The page's column is placed first, then the window takes its height.
                save(lab, "logo-lab-" + names[p] + "-" + look + ".png", function() {
                    return !isPolishScheduled(lab.column) && lab.height === Math.floor(lab.wantH)
                })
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
