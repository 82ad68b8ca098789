import QtQuick
import QtTest
import Sesquin

// The queue list decides the highlight and the current row from the backend's press and
// release signals (the real Backend, ten queued sessions).
TestCase {
    id: testCase
    name: "Selection"
    when: windowShown

    property var win: null
    property var list: null

    Component { id: mainComp; Main {} }

    function initTestCase() {
        // Rows left by the other test files of this binary go first.
        backend.clearQueue()
        tryCompare(backend, "queueCount", 0)
        var dir = testRig.makeFolder("sessions")
        var demo = testRig.makeDemoSession(dir)
        verify(demo !== "", "make_demo_session wrote Demo.ptx")
        var paths = []
        for (var i = 0; i < 10; ++i) {
            var p = dir + "/Take " + i + ".ptx"
            verify(testRig.copyFile(demo, p))
            paths.push(p)
        }
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", 10)
        win = mainComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        // The offscreen screen is 800 px wide, narrower than any desktop the window is laid
        // out for: give it the size it declares.
        // It sizes itself once more while it opens, so wait for the opening to be over first.
        tryVerify(function() { return win.sizeSettled }, 10000, "the opening is over")
        win.width = 1370
        win.height = 760
        tryCompare(win, "width", 1370)
        list = findChild(win.queuePane, "queueList")
        tryVerify(function() { return list.count === 10 && list.itemAtIndex(9) !== null }, 10000)
    }
    function cleanupTestCase() {
        if (win)
            win.destroy()
    }
    function init() {
        backend.clearQueueMarks()
        backend.queueCurrent = -1
    }

    // A press and its release as the application's event filter reports them, before any
    // item sees them.
    function press(row, mods, button, where) {
        list.positionViewAtIndex(row, ListView.Contain)
        var item = list.itemAtIndex(row)
        verify(item, "row " + row + " is built")
        var target = where ? findChild(item, where) : item
        var p = target.mapToItem(null, where ? target.width / 2 : 200, target.height / 2)
        backend.pointerPressed(p.x, p.y, button || Qt.LeftButton, mods || Qt.NoModifier)
        backend.pointerReleased()
    }
    function marked() {
        var out = []
        for (var i = 0; i < backend.queueCount; ++i)
            if (backend.queueMarked(i))
                out.push(i)
        return out
    }

    function test_click_shift_and_ctrl_shift() {
        press(3)
        compare(marked(), [3])
        compare(backend.queueCurrent, 3)
        press(8, Qt.ShiftModifier)
        compare(marked(), [3, 4, 5, 6, 7, 8])
        press(5, Qt.ShiftModifier)
        compare(marked(), [3, 4, 5], "successive Shift-clicks measure from the same anchor")
        compare(backend.queueCurrent, 5)
        press(9, Qt.ShiftModifier | Qt.ControlModifier)
        compare(marked(), [3, 4, 5, 6, 7, 8, 9])
        compare(backend.queueCurrent, 9)
    }

    function test_ctrl_toggles_and_moves_the_anchor() {
        press(2)
        press(6, Qt.ControlModifier)
        compare(marked(), [2, 6])
        press(8, Qt.ShiftModifier)
        compare(marked(), [6, 7, 8])
        press(6, Qt.ControlModifier)
        compare(marked(), [7, 8])
    }

    function test_click_on_a_highlighted_row_lets_go_on_release() {
        press(1)
        press(4, Qt.ControlModifier)
        press(4)
        compare(marked(), [1], "the others stay")
        press(1)
        compare(marked(), [])
        compare(backend.queueCurrent, -1)
    }

    function test_tick_and_remove_keep_the_highlight_armed() {
        press(1)
        press(2, Qt.ShiftModifier)
        press(2, Qt.NoModifier, Qt.LeftButton, "tick")
        compare(marked(), [1, 2], "a press on the tick box keeps the highlight")
    }

    function test_plain_press_on_an_unhighlighted_remove_changes_nothing() {
        press(5)
        press(7, Qt.NoModifier, Qt.LeftButton, "removeBtn")
        compare(marked(), [5])
        compare(backend.queueCurrent, 5)
    }

    function test_press_off_the_list_clears() {
        press(4)
        var bar = win.bottomBar
        var p = bar.mapToItem(null, 10, 10)
        backend.pointerPressed(p.x, p.y, Qt.LeftButton, Qt.NoModifier)
        backend.pointerReleased()
        compare(marked(), [])
        compare(backend.queueCurrent, -1)
    }

    function test_press_while_a_popup_is_open_changes_nothing() {
        press(4)
        Theme.popupsOpen += 1
        press(6)
        Theme.popupsOpen -= 1
        compare(marked(), [4])
        compare(backend.queueCurrent, 4)
    }

    function test_keys() {
        press(0)
        list.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(backend.queueCurrent, 9, "Up on row 0 goes to the last row")
        compare(marked(), [9])
        keyClick(Qt.Key_Down)
        compare(backend.queueCurrent, 0)
        keyClick(Qt.Key_Down, Qt.ShiftModifier)
        compare(marked(), [0, 1])

        backend.setChecked(0, true)
        backend.setChecked(1, false)
        keyClick(Qt.Key_Enter)
        verify(backend.rowChecked(0) && backend.rowChecked(1), "a mixed highlight is ticked whole")
        keyClick(Qt.Key_Return)
        verify(!backend.rowChecked(0) && !backend.rowChecked(1))
        backend.setAllChecked(true)

        var before = backend.checkedCount
        keyClick(Qt.Key_Space)
        compare(backend.checkedCount, before, "Space does nothing in the list")
        compare(marked(), [0, 1])
    }

    function test_remove_tool_tip_names_the_highlight() {
        press(2)
        var btn = findChild(list.itemAtIndex(2), "removeBtn")
        compare(btn.tip, "Remove from queue (session stays in the library)")
        press(4, Qt.ShiftModifier)
        compare(btn.tip, "Remove (3): sessions stay in the library")
        compare(findChild(list.itemAtIndex(7), "removeBtn").tip,
                "Remove from queue (session stays in the library)")
    }

    function test_glide_and_view_report() {
        list.glideToRow(0)
        tryCompare(list, "contentY", list.originY, 10000)
        var followed = list.followedRow
        list.followedRow = -7
        list.glideToRow(0)
        compare(list.followedRow, -7, "a glide to where the view is claims nothing")
        list.followedRow = followed
        tryVerify(function() { return list.height < 10 * 54 })
        list.glideToRow(100)
        tryVerify(function() { return !list.flicking && Math.abs(list.contentY - (list.originY + list.contentHeight - list.height)) < 1 }, 10000)
        list.jumpToRow(0)
        compare(list.contentY, list.originY)
    }
    // A move of the view alone stays where the user put it: the next queue change (a row
    // unticked) does not pull the view back to the current row, and the back-to-top circle
    // neither highlights the row under it nor makes it current.
    function test_a_view_move_stays_through_a_queue_change_data() {
        return [
            { tag: "PgDown", current: 0, key: Qt.Key_PageDown },
            { tag: "End", current: 0, key: Qt.Key_End },
            { tag: "Home", current: 9, from: 100, key: Qt.Key_Home },
            { tag: "back to top", current: 9, from: 100, circle: true }
        ]
    }
    function test_a_view_move_stays_through_a_queue_change(data) {
        backend.setAllChecked(true)
        list.jumpToRow(data.from === undefined ? 0 : data.from)
        press(data.current)
        compare(backend.queueCurrent, data.current)
        var start = list.contentY
        if (data.circle) {
            var toTop = win.queuePane.toTop
            tryCompare(toTop, "visible", true)
            var p = toTop.mapToItem(null, toTop.width / 2, toTop.height / 2)
            backend.pointerPressed(p.x, p.y, Qt.LeftButton, Qt.NoModifier)
            backend.pointerReleased()
            mouseClick(toTop)
        } else {
            keyClick(data.key)
        }
        var maxY = list.originY + list.contentHeight - list.height
        var target = data.key === Qt.Key_PageDown ? Math.min(maxY, start + win.queuePane.pageRows * 54)
                   : data.key === Qt.Key_End ? maxY : list.originY
        verify(Math.abs(target - start) > 54, "a move to make")
        // The glide ends exactly on its target (on its way it only comes near it).
        tryVerify(function() { return list.contentY === target }, 10000, "the view glides to " + target)
        var settled = list.contentY
        compare(backend.queueCurrent, data.current, "the current row stays")
        compare(marked(), [data.current], "the highlight stays")
        backend.setChecked(data.current === 0 ? 3 : 5, false)
        compare(list.contentY, settled, "a queue change leaves the view where it was")
        backend.setChecked(data.current === 0 ? 3 : 5, true)
        compare(list.contentY, settled)
    }
}
