import QtQuick
import QtTest
import Sesquin

// The drawer in a window of its own, in both looks: closed, open on a wide window, open at
// 1280 x 680 scrolled sideways, and a frame of the flash of changed settings. With shotsDir
// set (scripts/ui-shots.sh drawer) each is saved as drawer-<what>-<look>.png.
TestCase {
    id: tc
    name: "DrawerShots"
    width: 1600
    height: 1100
    visible: true
    when: windowShown

    Component {
        id: winComp
        DrawerWindow {}
    }

    // Grabbing a large window is slow under the sanitizers: only when pictures are wanted.
    function save(item, what, look) {
        if (shotsDir === "")
            return
        var image = grabImage(item)
        compare(image.width, item.width)
        var path = shotsDir + "/drawer-" + what + "-" + look + ".png"
        image.save(path)
        console.log("saved " + path)
    }

    function shoot(look, w, h, what, prepare) {
        Theme.beginSwitch()
        Theme.mode = look
        var win = createTemporaryObject(winComp, tc, { width: w, height: h })
        verify(win !== null)
        prepare(win)
        waitForRendering(win)
        save(win, what, look)
        win.destroy()
        wait(0)
    }

    function cleanup() {
        backend.restoreDefaults()
        Theme.mode = "dark"
    }

    function test_shots() {
        for (var look of (shotsDir === "" ? ["dark"] : ["dark", "light"])) {
            shoot(look, 1400, 400, "closed", function(win) { wait(400) })
            shoot(look, 1600, 1100, "open-wide", function(win) {
                win.drawer.snap = true
                win.drawer.open = true
                wait(400)
            })
            shoot(look, 1280, 680, "open-1280x680", function(win) {
                win.drawer.snap = true
                win.drawer.open = true
                wait(400)
                win.drawer.sideways.contentX = 120
                win.drawer.sideways.contentY = 60
                wait(50)
            })
            shoot(look, 1600, 1100, "flash", function(win) {
                backend.noClick = true
                backend.plainMaster = true
                backend.noStandIns = true
                backend.commentsMode = 2
                backend.nameSuffix = " (mix: v2)"
                win.drawer.snap = true
                win.drawer.open = true
                wait(400)
                win.drawer.showChanged()
                wait(Theme.normal + 20)
            })
            backend.restoreDefaults()
        }
    }
}
