import QtQuick
import QtTest
import Sesquin
import "../drawer"

// The drawer during a run, greyed, with two switches the converter lacks, in both looks;
// saved as drawer-run-<look>.png with shotsDir set.
TestCase {
    id: tc
    name: "DrawerRunShots"
    width: 1600
    height: 1100
    visible: true
    when: windowShown

    Component {
        id: winComp
        DrawerWindow { width: tc.width; height: tc.height }
    }

    function test_run_in_both_looks() {
        for (var look of (shotsDir === "" ? ["dark"] : ["dark", "light"])) {
            Theme.beginSwitch()
            Theme.mode = look
            backend.settingsLocked = true
            var win = createTemporaryObject(winComp, tc)
            win.drawer.snap = true
            win.drawer.open = true
            wait(400)
            waitForRendering(win)
            if (shotsDir !== "") {
                var image = grabImage(win)
                compare(image.width, win.width)
                var path = shotsDir + "/drawer-run-" + look + ".png"
                image.save(path)
                console.log("saved " + path)
            }
            win.destroy()
            wait(0)
        }
        backend.settingsLocked = false
        Theme.mode = "dark"
    }
}
