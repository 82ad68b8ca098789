import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// Reordering by the grip, with the real Backend; the pointer the edge scroll reads is put
// where the test wants it (the offscreen screen has no pointer of its own).
TestCase {
    id: testCase
    name: "Drag"
    when: windowShown

    property var win: null
    property var list: null
    property var driver: null
    readonly property var start: ["R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15"]

    Component { id: paneWin; PaneWindow {} }

    function initTestCase() {
        Q.reset(backend)
        verify(Q.add(testRig, backend, start))
        tryCompare(backend, "queueCount", start.length)
        win = paneWin.createObject(testCase)
        list = win.pane.list
        driver = findChild(list, "dragDriver")
        tryVerify(function() { return list.count === start.length && list.itemAtIndex(0) !== null })
        // The rows' arrival transitions end first: each shown row stands in its place, whole.
        tryVerify(function() {
            for (var i = 0; i < start.length; ++i) {
                var item = list.itemAtIndex(i)
                if (item && (item.x !== 0 || item.opacity !== 1))
                    return false
            }
            return true
        }, 10000, "the rows have arrived")
    }
    function cleanupTestCase() { win.destroy() }
    function init() {
        // The pointer rests in the middle of the list (no edge pull) and the last test's drag
        // has ended before the list goes back to its top.
        var mid = list.mapToGlobal(list.width / 2, list.height / 2)
        driver.pointer = Qt.point(mid.x, mid.y)
        tryCompare(list, "dragRow", null)
        backend.clearQueueMarks()
        backend.queueCurrent = -1
        list.jumpToRow(0)
        // On a busy machine a move the last test left (a row sliding to its place) may still
        // shift the view: the top is asked for again until its rows stand there.
        tryVerify(function() {
            if (list.itemAtIndex(0) === null)
                list.jumpToRow(0)
            return list.itemAtIndex(0) !== null && list.itemAtIndex(6) !== null
        }, 10000, "the list's top rows are shown")
    }

    function gripArea(row) {
        var item = list.itemAtIndex(row)
        var kids = []
        function walk(o) {
            for (var i = 0; i < o.children.length; ++i) {
                var c = o.children[i]
                if (c.drag !== undefined && c.drag.axis === Drag.YAxis)
                    kids.push(c)
                walk(c)
            }
        }
        walk(item)
        return kids[0]
    }
    // Presses the grip of `row` (as the application's filter reports it, then the mouse),
    // moves by dy in steps and lets go.
    function drag(row, dy) {
        var g = gripArea(row)
        verify(g, "grip of row " + row)
        // Window coordinates: the grip travels with the card it drags.
        var root = win.contentItem
        var p = g.mapToItem(root, g.width / 2, g.height / 2)
        backend.pointerPressed(p.x, p.y, Qt.LeftButton, Qt.NoModifier)
        mousePress(root, p.x, p.y)
        var steps = 12
        for (var k = 1; k <= steps; ++k) {
            mouseMove(root, p.x, p.y + dy * k / steps, -1, Qt.LeftButton)
            wait(20)
        }
        wait(60)
        mouseRelease(root, p.x, p.y + dy, Qt.LeftButton)
        backend.pointerReleased()
    }

    function test_a_three_row_drag_is_one_undo_step() {
        drag(1, 3 * 54)
        tryCompare(list, "dragRow", null)
        compare(Q.names(backend).slice(0, 6), ["R0", "R2", "R3", "R4", "R1", "R5"])
        compare(list.dragFramed, false)
        backend.undo()
        compare(Q.names(backend), start, "one undo puts the row back")
    }

    function test_a_highlighted_current_row_travels_and_the_release_clears_no_other_highlight() {
        backend.setQueueMarked(2, true)
        backend.setQueueMarked(6, true)
        backend.queueCurrent = 2
        drag(2, 2 * 54)
        tryCompare(list, "dragRow", null)
        compare(Q.names(backend).slice(0, 5), ["R0", "R1", "R3", "R4", "R2"])
        compare(backend.queueCurrent, 4)
        compare(Q.marked(backend), [4, 6], "both highlights stay")
        backend.undo()
        compare(Q.names(backend), start)
    }

    function test_the_card_stays_inside_the_list_and_an_edge_drop_lands_flush() {
        var bottom = list.mapToGlobal(list.width / 2, list.height - 22)
        driver.pointer = Qt.point(bottom.x, bottom.y)
        compare(driver.speedFor(22, 1000), -13)
        compare(driver.speedFor(-5, 1000), -26)
        compare(driver.speedFor(1000, 22), 13)
        compare(driver.speedFor(100, 100), 0)
        var root = win.contentItem
        var g = gripArea(0)
        var p = g.mapToItem(root, g.width / 2, g.height / 2)
        mousePress(root, p.x, p.y)
        for (var k = 1; k <= 20; ++k) {
            mouseMove(root, p.x, p.y + k * 60, -1, Qt.LeftButton)
            wait(16)
        }
        tryVerify(function() { return list.dragCard !== null })
        var card = list.dragCard
        tryVerify(function() { return list.contentY > list.originY }, 10000, "the edge scrolls the list")
        verify(card.y <= list.height - 50 && card.y >= 4, "card y " + card.y)
        compare(list.dragEdge, 1)
        mouseRelease(root, p.x, p.y + 1200, Qt.LeftButton)
        tryCompare(list, "dragRow", null)
        // A move of the last tick that the list had not laid out yet when the row was let go
        // slides the row into its place: the place is read once it stands.
        var landed = Q.names(backend).indexOf("R0")
        function landedBottom() {
            var item = list.itemAtIndex(landed)
            return item ? item.y + item.height - list.contentY : NaN
        }
        tryVerify(function() { return landedBottom() === list.height }, 10000, "flush with the bottom edge")
        backend.undo()
        compare(Q.names(backend), start)
    }

    function test_moves_of_one_drag_share_one_undo_step() {
        var canBefore = backend.canUndo
        list.dragRow = list.itemAtIndex(0)
        driver.move(0, 3)
        driver.move(3, 5)
        compare(list.dragFramed, true)
        list.dragRow = null
        driver.end(5)
        compare(Q.names(backend).slice(0, 6), ["R1", "R2", "R3", "R4", "R5", "R0"])
        backend.undo()
        compare(Q.names(backend), start)
        compare(backend.canUndo, canBefore)
    }

    function test_zz_during_a_run_nothing_moves() {
        // The run's first conversion waits for a go: the run is still on when the row is let go.
        verify(testRig.holdConversions(), "a converter that waits")
        backend.convert()
        verify(backend.queueLocked, "a run is on and not paused")
        drag(1, 3 * 54)
        tryCompare(list, "dragRow", null)
        compare(list.dragFramed, false, "no undo step is opened")
        verify(backend.queueLocked, "still locked when let go")
        compare(Q.names(backend), start, "no row moved")
        testRig.releaseConversions()
        backend.cancel()
        tryCompare(backend, "converting", false)
    }
}
