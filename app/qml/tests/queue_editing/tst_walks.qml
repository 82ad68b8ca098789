import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// The warnings line's walks, clicked with the pointer on the real Backend.
TestCase {
    id: testCase
    name: "Walks"
    when: windowShown

    property var win: null
    property var pane: null

    Component { id: paneWin; PaneWindow {} }

    function initTestCase() {
        Q.reset(backend)
        verify(Q.add(testRig, backend, ["A", "B", "C", "D", "E", "F"]))
        tryCompare(backend, "queueCount", 6)
        win = paneWin.createObject(testCase)
        pane = win.pane
        tryVerify(function() { return pane.list.count === 6 })
    }
    function cleanupTestCase() { win.destroy() }
    function init() {
        for (var i = 0; i < backend.queueCount; ++i)
            backend.setRowName(i, "")
        backend.clearAllCustom()
        backend.clearQueueMarks()
        backend.queueCurrent = -1
        tryCompare(backend, "collisionRowCount", 0)
        // A walk keeps its place while the row count holds: each case starts afresh.
        line("collisionWarning").lastShown = -1
        line("customWarning").lastShown = -1
    }

    function line(name) { return findChild(pane.warnings, name) }
    function click(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }
    // Clicks the line `times` times and gives the rows each click landed on.
    function walk(item, times) {
        var out = []
        for (var k = 0; k < times; ++k) {
            click(item)
            compare(Q.marked(backend), [backend.queueCurrent], "each step highlights its row alone")
            out.push(backend.queueCurrent)
        }
        return out
    }

    function test_red_walk_table_data() {
        return [
            // Two separate pairs are four sessions, not three.
            { tag: "two pairs", names: [[2, "A"], [3, "B"]], text: "4 duplicates", rows: 4,
              walk: [0, 1, 2, 3, 0] },
            { tag: "a group of three", names: [[2, "A"], [4, "A"]], text: "3 duplicates", rows: 3,
              walk: [0, 2, 4, 0] },
            { tag: "one pair", names: [[5, "B"]], text: "2 duplicates", rows: 2, walk: [1, 5, 1] },
        ]
    }
    function test_red_walk_table(data) {
        for (var i = 0; i < data.names.length; ++i)
            backend.setRowName(data.names[i][0], data.names[i][1])
        tryCompare(backend, "collisionRowCount", data.rows)
        var red = line("collisionWarning")
        tryCompare(red, "opacity", 1)
        compare(red.text, data.text)
        compare(red.tip, data.rows + " sessions would write the same file. Rename, move or remove one.")
        compare(walk(red, data.walk.length), data.walk)
        verify(findChild(pane.warnings, "clearDuplicates").visible)
    }

    function test_rows_coming_or_going_restart_the_red_walk() {
        backend.setRowName(2, "A")
        backend.setRowName(4, "A")
        var red = line("collisionWarning")
        tryCompare(red, "opacity", 1)
        compare(walk(red, 2), [0, 2])
        verify(Q.add(testRig, backend, ["G"]))
        tryCompare(backend, "queueCount", 7)
        compare(walk(red, 1), [0], "an added row starts the walk again")
        compare(walk(red, 1), [2])
        backend.removeRow(6)
        tryCompare(backend, "queueCount", 6)
        compare(walk(red, 1), [0], "a removed row starts it again too")
        // The bottom bar's duplicates line carries on the same walk.
        pane.walkCollisions()
        compare(backend.queueCurrent, 2)
        compare(walk(red, 1), [4])
    }

    function test_custom_walk_carries_on_after_its_last_row() {
        var dir = testRig.makeFolder("own")
        backend.setRowDestination(1, dir)
        backend.setRowDestination(4, dir)
        tryCompare(backend, "customRowCount", 2)
        var accent = line("customWarning")
        tryCompare(accent, "opacity", 1)
        compare(accent.text, "2 sessions have custom settings")
        compare(walk(accent, 1), [1])
        verify(Q.add(testRig, backend, ["H"]))
        tryCompare(backend, "queueCount", 7)
        compare(walk(accent, 3), [4, 1, 4], "a change of the queue does not restart it")
        backend.removeRow(6)
        tryCompare(backend, "queueCount", 6)
        backend.clearRowDestination(1)
        tryCompare(backend, "customRowCount", 1)
        compare(accent.text, "1 session has custom settings")
        compare(walk(accent, 2), [4, 4], "a single row is found again on every click")
    }

    function test_yellow_walk_carries_on_after_the_row_it_last_showed() {
        // Sessions whose audio is missing: the real check says each needs a look.
        verify(Q.addLost(testRig, backend, ["Lost 1", "Lost 2", "Lost 3"]))
        tryCompare(backend, "queueCount", 9)
        tryCompare(backend, "attentionRowCount", 3, 60000)
        var yellow = line("lookWarning")
        tryCompare(yellow, "opacity", 1)
        compare(yellow.text, "3 need a look")
        compare(yellow.tip, "The report for a yellow marked session lists items that will not transfer.")
        compare(walk(yellow, 1), [6])
        tryVerify(function() { return pane.list.itemAtIndex(6) !== null })
        compare(pane.list.itemAtIndex(6).model.note, "1 audio file not found", "the check's own verdict")
        // A row coming does not send it back to the first (the red walk would start again).
        verify(Q.add(testRig, backend, ["G"]))
        tryCompare(backend, "queueCount", 10)
        compare(walk(yellow, 3), [7, 8, 6], "on past the last and round to the first")
        // Nor does a row going: it goes on from the number it last showed.
        backend.removeRow(9)
        backend.removeRow(0)
        tryCompare(backend, "queueCount", 8)
        compare(walk(yellow, 1), [7])
        // One row left needing a look: every click finds it again.
        backend.removeRow(6)
        backend.removeRow(6)
        tryCompare(backend, "attentionRowCount", 1)
        compare(yellow.text, "1 needs a look")
        compare(walk(yellow, 2), [5, 5])
        backend.removeRow(5)
        tryCompare(backend, "attentionRowCount", 0)
        compare(yellow.text, "1 needs a look", "the fading line keeps its count")
        tryCompare(yellow, "visible", false)
        // Back to the six sessions the other cases walk.
        Q.reset(backend)
        verify(Q.add(testRig, backend, ["A", "B", "C", "D", "E", "F"]))
        tryCompare(backend, "queueCount", 6)
    }

    function test_a_fading_line_keeps_its_last_count() {
        backend.setRowName(2, "A")
        var red = line("collisionWarning")
        tryCompare(red, "opacity", 1)
        backend.setRowName(2, "")
        tryCompare(backend, "collisionRowCount", 0)
        compare(red.text, "2 duplicates", "never a count of 0")
        tryCompare(red, "visible", false)
    }

    function test_while_filtered_the_lines_dim_and_take_no_clicks() {
        backend.setRowName(2, "A")
        var red = line("collisionWarning")
        tryCompare(red, "opacity", 1)
        pane.list.setFind("a")
        tryCompare(red, "opacity", 0.4)
        click(red)
        compare(backend.queueCurrent, -1, "no walk while filtered")
        // The link still works.
        click(findChild(pane.warnings, "clearDuplicates"))
        tryCompare(backend, "queueCount", 5)
        pane.list.setFind("")
        backend.undo()
        tryCompare(backend, "queueCount", 6)
    }
}
