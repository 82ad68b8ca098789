import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// The header line on the real Backend: its counts and labels, links that fade in place, and
// the lock notice of a real run.
TestCase {
    id: testCase
    name: "Header"
    when: windowShown

    property var win: null
    property var pane: null
    property var header: null

    Component { id: paneWin; PaneWindow {} }

    function initTestCase() {
        Q.reset(backend)
        verify(Q.add(testRig, backend, ["A", "B", "C", "D", "E", "F"]))
        tryCompare(backend, "queueCount", 6)
        win = paneWin.createObject(testCase)
        pane = win.pane
        header = pane.header
        tryVerify(function() { return pane.list.count === 6 })
    }
    function cleanupTestCase() { win.destroy() }
    function init() {
        backend.clearQueueMarks()
        backend.queueCurrent = -1
    }

    function part(name) { return findChild(header, name) }
    // Where each part of the line sits, in the header's own coordinates.
    readonly property var parts: ["countText", "tickSlot", "deselectAll", "selectAll", "refreshLink",
                                  "saveReportsLink", "sortLink", "clearQueueLink"]
    function places() {
        var out = {}
        for (var i = 0; i < parts.length; ++i) {
            var it = part(parts[i])
            out[parts[i]] = it.mapToItem(header, 0, 0).x + "/" + it.width
        }
        // The right-hand links are placed by their left edges only: their own widths may change.
        out["saveReportsLink"] = part("saveReportsLink").mapToItem(header, 0, 0).x
        return JSON.stringify(out)
    }
    // The line is laid out (no layout above it waits for its pass) and every fade of it has
    // ended: each part stands at full or no opacity. (A fade that has just been asked for
    // still reads its first value until its first step: a test that wants a part to fade
    // waits for that part's opacity itself.)
    function settled() {
        tryVerify(function() {
            for (var item = header; item; item = item.parent)
                if (isPolishScheduled(item))
                    return false
            for (var i = 0; i < parts.length; ++i) {
                var o = part(parts[i]).opacity
                if (o !== 0 && o !== 1)
                    return false
            }
            return true
        }, 10000, "the fades of the line ended")
    }
    function ticks(n) {
        for (var i = 0; i < backend.queueCount; ++i)
            backend.setChecked(i, i < n)
        tryCompare(backend, "checkedCount", n)
    }

    function test_counts_and_the_tick_links_table_data() {
        return [
            { tag: "none ticked", ticked: 0, text: "0 of 6 selected", deselect: false, select: true },
            { tag: "one ticked", ticked: 1, text: "1 of 6 selected", deselect: true, select: true },
            { tag: "some ticked", ticked: 4, text: "4 of 6 selected", deselect: true, select: true },
            // Faded and disabled, but in its place: "Deselect all" beside it does not move.
            { tag: "all ticked", ticked: 6, text: "6 of 6 selected", deselect: true, select: false },
        ]
    }
    function test_counts_and_the_tick_links_table(data) {
        ticks(3)
        settled()
        var before = places()
        ticks(data.ticked)
        compare(part("countText").text, data.text)
        settled()
        compare(places(), before, "nothing on the line moved")
        var cases = [["deselectAll", data.deselect], ["selectAll", data.select]]
        for (var i = 0; i < cases.length; ++i) {
            var link = part(cases[i][0])
            tryCompare(link, "opacity", cases[i][1] ? 1 : 0, 10000, cases[i][0])
            compare(link.enabled, cases[i][1], cases[i][0])
            // (The line's own fade-in after an earlier test may still be on its way.)
            tryVerify(function() { return link.visible }, 10000, cases[i][0] + " keeps its room")
        }
        // A faded link takes no click.
        var select = part("selectAll")
        mouseClick(select, select.width / 2, select.height / 2)
        compare(backend.checkedCount, data.select ? 6 : data.ticked)
        ticks(6)
    }

    function test_four_digit_counts_keep_the_line_still() {
        // The reserved width: the count line is as wide with a one-digit count as with a
        // four-digit one, so the links after it never slide.
        var count = part("countText")
        var probe = Qt.createQmlObject("import QtQuick; TextMetrics {}", testCase)
        probe.font = count.font
        probe.text = "9999 of 9999 selected"
        verify(count.width >= probe.advanceWidth, "room for four-digit counts")
        probe.destroy()
    }

    function test_save_reports_label_table_data() {
        return [
            { tag: "nothing highlighted", marked: [], text: "Save reports" },
            { tag: "one highlighted", marked: [2], text: "Save reports" },
            { tag: "two highlighted", marked: [0, 3], text: "Save 2 reports" },
            { tag: "five highlighted", marked: [0, 1, 2, 3, 4], text: "Save 5 reports" },
        ]
    }
    function test_save_reports_label_table(data) {
        for (var i = 0; i < data.marked.length; ++i)
            backend.setQueueMarked(data.marked[i], true)
        compare(backend.queueMarkedCount, data.marked.length)
        compare(header.saveReportsLink.text, data.text)
    }

    function test_one_row_keeps_the_room_of_sort() {
        var two = places()
        backend.clearQueueMarks()
        backend.markQueueRange(1, 5)
        backend.removeRowOrMarked(1)
        tryCompare(backend, "queueCount", 1)
        var sort = part("sortLink")
        tryCompare(sort, "opacity", 0, 10000)
        settled()
        compare(sort.enabled, false)
        verify(sort.visible, "its room is kept")
        compare(places(), two, "nothing moved when the rows went")
        mouseClick(sort, sort.width / 2, sort.height / 2)
        verify(!header.sortMenu || !header.sortMenu.visible, "an unlit Sort opens nothing")
        // A second row lights it in place.
        backend.undo()
        tryCompare(backend, "queueCount", 6)
        // The undo brings the highlight back too; "Save 5 reports" would be a wider label.
        backend.clearQueueMarks()
        tryCompare(sort, "opacity", 1)
        verify(sort.enabled)
        compare(places(), two)
    }

    function test_clearing_ticked_rows_fades_the_last_count() {
        // Many ticked rows, cleared by the link: the fading count says what the user last saw.
        var names = []
        for (var i = 0; i < 534; ++i)
            names.push("M" + i)
        verify(Q.add(testRig, backend, names))
        tryCompare(backend, "queueCount", 540, 20000)
        backend.setAllChecked(true)
        tryCompare(backend, "checkedCount", 540)
        var count = part("countText")
        compare(count.text, "540 of 540 selected")
        settled()
        var before = places()
        var clear = part("clearQueueLink")
        mouseClick(clear, clear.width / 2, clear.height / 2)
        compare(backend.queueCount, 0)
        // The queue is empty and the count is still there, fading: a count that vanished would
        // be gone in this same turn.
        verify(count.visible && count.opacity > 0, "the count fades rather than vanishes")
        // During the fade every part keeps its place and the count keeps its words.
        var samples = 0
        while (count.visible && samples < 100) {
            compare(count.text, "540 of 540 selected")
            compare(places(), before, "no slide while fading")
            ++samples
            wait(10)
        }
        tryCompare(count, "visible", false)
        backend.undo()
        tryCompare(backend, "queueCount", 540, 20000)
        tryCompare(count, "text", "540 of 540 selected")
        backend.clearQueueMarks()
        backend.markQueueRange(6, 539)
        backend.removeRowOrMarked(6)
        tryCompare(backend, "queueCount", 6, 20000)
    }

    function test_zz_a_run_locks_the_queue_with_a_notice() {
        verify(backend.converterFound, "the converter beside the test program")
        var more = []
        for (var i = 0; i < 14; ++i)
            more.push("Run" + i)
        verify(Q.add(testRig, backend, more))
        tryCompare(backend, "queueCount", 20)
        backend.setAllChecked(true)
        tryCompare(backend, "checkedCount", 20)
        var notice = part("lockNotice")
        var refresh = part("refreshLink")
        tryCompare(notice, "opacity", 0)
        tryCompare(refresh, "opacity", 1)
        // The run's first conversion waits for a go: the run is on for as long as the test looks.
        verify(testRig.holdConversions(), "a converter that waits")
        backend.convert()
        verify(backend.queueLocked, "a run is on and not paused")
        tryCompare(notice, "opacity", 1)
        compare(notice.text, "Locked while converting. Pause to make changes.")
        tryCompare(refresh, "visible", false)
        // The links stay on the line and the backend refuses them: nothing is half-applied.
        var deselect = part("deselectAll")
        mouseClick(deselect, deselect.width / 2, deselect.height / 2)
        compare(backend.checkedCount, backend.queueCount, "ticks unchanged")
        var clear = part("clearQueueLink")
        verify(clear.visible)
        backend.togglePause()
        tryCompare(backend, "paused", true, 20000)
        tryCompare(notice, "opacity", 0)
        compare(refresh.visible, false, "Refresh stays hidden for the whole run")
        backend.cancel()
        testRig.releaseConversions()
        tryCompare(backend, "converting", false, 30000)
        tryCompare(refresh, "opacity", 1)
        compare(notice.visible, false)
    }
}
