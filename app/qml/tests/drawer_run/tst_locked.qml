import QtQuick
import QtTest
import Sesquin

// During a run (paused too) the drawer's block is greyed where it is and takes no clicks,
// Restore defaults is dimmed and inert, yet the block still scrolls; after the run every
// control shows the stored values and works again.
TestCase {
    id: tc
    name: "DrawerDuringRun"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    Component {
        id: drawerComp
        AdvancedDrawer { width: 640; snap: true; open: true }
    }

    function init() {
        backend.settingsLocked = false
        backend.noClick = false
        backend.noStandIns = false
        backend.commentsMode = 0
        backend.nameSuffix = ""
        backend.restoreCalls = 0
    }

    function makeDrawer() {
        var d = createTemporaryObject(drawerComp, tc)
        verify(d !== null)
        waitForRendering(d)
        return d
    }

    function test_clicks_change_nothing_during_a_run() {
        var d = makeDrawer()
        backend.settingsLocked = true
        tryCompare(d.grid, "opacity", 0.4)
        verify(!d.grid.enabled)
        var before = backend.snapshot()
        var noClick = findChild(d.grid, "noClick")
        mouseClick(noClick, 17, 10)                               // track
        mouseClick(noClick, 80, 10)                               // label
        mouseClick(findChild(d.grid, "standIns"), 17, 10)         // the inverted one
        var modes = findChild(d.grid, "commentsMode")
        mouseClick(modes, 10, modes.height / 2)                   // a choice
        var suffixInput = d.grid.suffix.input
        mouseClick(suffixInput)
        verify(!suffixInput.activeFocus, "the field takes no focus")
        keyClick("x")
        compare(backend.snapshot(), before)
        compare(noClick.checked, false)

        // Restore defaults: dimmed and inert.
        var restore = findChild(d.header, "restoreButton")
        verify(!restore.enabled)
        compare(restore.children[0].opacity, 0.4)
        mouseClick(restore)
        compare(backend.restoreCalls, 0)
        compare(d.open, true, "nor does the click reach the strip")

        // After the run: the stored values show and the controls work.
        backend.noClick = true
        backend.settingsLocked = false
        tryCompare(d.grid, "opacity", 1)
        compare(noClick.checked, true)
        mouseClick(noClick, 17, 10)
        compare(backend.noClick, false)
        mouseClick(restore)
        compare(backend.restoreCalls, 1)
    }

    function test_a_greyed_block_still_scrolls() {
        var d = makeDrawer()
        d.maxBodyHeight = 200
        backend.settingsLocked = true
        var v = d.sideways
        verify(v.needed && v.tall)
        mouseWheel(v, 300, 100, 0, -120)
        tryVerify(function() { return v.contentY > 0 })
        var x0 = v.contentX
        mouseWheel(v, 300, 100, -120, 0)
        tryVerify(function() { return v.contentX > x0 })
        // A drag moves it too, from the left end, so there is room to move.
        v.contentX = 0
        var y = 150
        var startX = v.contentX
        mousePress(v, 600, y)
        for (var i = 1; i <= 8; ++i)
            mouseMove(v, 600 - 20 * i, y, 16)
        verify(backend.dragScrolling)
        mouseRelease(v, 440, y)
        verify(v.contentX > startX)
        tryCompare(backend, "dragScrolling", false)
        // The bar drags the view.
        var bar = d.body.sideBar
        compare(bar.opacity, 1)
        bar.position = 0
        compare(v.contentX, 0)
    }
}
