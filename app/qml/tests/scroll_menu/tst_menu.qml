import QtQuick
import QtQuick.Controls
import QtTest
import Sesquin

TestCase {
    id: testCase
    name: "DarkMenu"
    width: 500
    height: 500
    visible: true
    when: windowShown

    Component {
        id: menuComp
        DarkMenu {
            title: "Test"
            property alias first: first
            Action { id: first; text: "Open" }
            Action { text: "\u2713  Dark" }
            Action { text: "      Light" }
            DarkMenu.Sep {}
            Action { text: "Check for updates\u2026 \u25cf" }
        }
    }

    function init() { backend.reset() }

    function open(m) {
        m.popup(testCase, 10, 10)
        tryCompare(m, "opened", true, 10000)
    }

    function test_popups_open_balance() {
        var before = Theme.popupsOpen
        var m = createTemporaryObject(menuComp, testCase)
        open(m)
        compare(Theme.popupsOpen, before + 1)
        m.close()
        tryCompare(m, "visible", false, 10000)
        compare(Theme.popupsOpen, before)
        // Destroyed while open: the count comes back all the same.
        var gone = createTemporaryObject(menuComp, testCase)
        open(gone)
        compare(Theme.popupsOpen, before + 1)
        gone.destroy()
        wait(0)
        compare(Theme.popupsOpen, before)
    }

    function test_width_is_at_least_230_and_never_shrinks() {
        var m = createTemporaryObject(menuComp, testCase)
        open(m)
        compare(m.width, 230)
        m.first.text = "A label long enough to make this menu wider than its floor of two hundred and thirty"
        tryVerify(function() { return m.width > 230 }, 10000)
        var wide = m.width
        m.first.text = "Open"
        wait(50)
        compare(m.width, wide)
    }

    function test_rows_read_their_marks() {
        var m = createTemporaryObject(menuComp, testCase)
        open(m)
        var ticked = m.itemAt(1), padded = m.itemAt(2), lit = m.itemAt(4)
        compare(ticked.ticked, true)
        compare(ticked.words, "Dark")
        compare(padded.ticked, false)
        compare(padded.words, "Light")
        compare(lit.lit, true)
        compare(lit.words, "Check for updates\u2026")
        // Ticked and padded labels start at the same x; the tick is drawn in the gutter.
        var tl = findChild(ticked, "rowLabel"), pl = findChild(padded, "rowLabel")
        compare(tl.mapToItem(m.contentItem, 0, 0).x, pl.mapToItem(m.contentItem, 0, 0).x)
        verify(findChild(ticked, "rowTick").visible)
        verify(!findChild(padded, "rowTick").visible)
        // The lit row shows its dot 7 px after the words and is 12 px wider than without it.
        var dot = findChild(lit, "rowDot")
        verify(dot.visible)
        var ll = findChild(lit, "rowLabel")
        compare(dot.x, ll.implicitWidth + 7)
        compare(lit.implicitWidth, ll.implicitWidth + Theme.s2 + 16 + 12)
    }

    function test_press_off_the_app_waits_300ms() {
        var m = createTemporaryObject(menuComp, testCase)
        open(m)
        wait(100)
        backend.pressedOffTheApp()
        verify(m.visible)
        m.openedAt = Date.now() - 400
        backend.pressedOffTheApp()
        tryCompare(m, "visible", false, 10000)
    }

    function test_tool_tip_never_counts() {
        var before = Theme.popupsOpen
        testCase.ToolTip.show("A note", -1)
        tryCompare(testCase.ToolTip.toolTip, "opened", true, 10000)
        compare(Theme.popupsOpen, before)
        testCase.ToolTip.hide()
        tryCompare(testCase.ToolTip.toolTip, "visible", false, 10000)
        compare(Theme.popupsOpen, before)
    }
}
