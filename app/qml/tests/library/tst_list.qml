import QtQuick
import QtTest
import Sesquin
import "rig/library.js" as Lib

// The library list in the main window, with the real Backend: a click puts a session into
// the queue or takes it out (or shows its copies), the cursor ring, the drag payload that the
// queue pane takes, and the exact-height scroll bar.
TestCase {
    id: tc
    name: "RailList"
    when: windowShown

    Component { id: mainComp; Main {} }

    property var win: null
    property var rail: null
    property var lib: null

    SignalSpy { id: nudged; target: backend; signalName: "rowNudged" }
    SignalSpy { id: copies; target: backend; signalName: "copiesShown" }

    function initTestCase() {
        Lib.corpus = testRig.corpus()
        lib = Lib.small(testRig)
        verify(lib !== null)
        backend.tourSeen = true
        win = mainComp.createObject(tc)
        tryVerify(function() { return win.visible })
        rail = win.libraryRail
    }
    function cleanupTestCase() {
        if (win)
            win.destroy()
    }

    function useRoot(root) {
        backend.libraryRoot = root
        backend.scanLibrary()
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
        waitForRendering(rail)
    }
    function rowFor(path) {
        var kids = rail.list.contentItem.children
        for (var i = 0; i < kids.length; ++i)
            if (kids[i].rowIndex !== undefined && kids[i].path === path && rail.list.itemAtIndex(kids[i].rowIndex) === kids[i])
                return kids[i]
        return null
    }

    function test_1_click_toggle_data() {
        return [
            { tag: "not queued: queued, Queue tab", before: 0, renamed: false,
              after: 1, view: 0, touched: true, signal: "" },
            { tag: "queued once: taken out, tab kept", before: 1, renamed: false,
              after: 0, view: 1, touched: false, signal: "" },
            { tag: "queued twice: copies shown", before: 2, renamed: false,
              after: 2, view: 0, touched: false, signal: "copies" },
            { tag: "queued once and renamed: row nudged", before: 1, renamed: true,
              after: 1, view: 0, touched: false, signal: "nudged" }
        ]
    }
    function test_1_click_toggle(data) {
        useRoot(lib.root)
        backend.clearQueue()
        var path = lib.paths.gamma
        if (data.before > 0)
            backend.addPaths([path])
        if (data.before > 1)
            backend.duplicateRow(0)
        if (data.renamed)
            backend.setRowName(0, "Gamma for the mix")
        compare(backend.queueCount, data.before)
        var row = rowFor(path)
        verify(row, "the row is in view")
        compare(row.queueCount, data.before)
        win.mainView = 1
        win.pane = 2
        var touched = 0
        var count = function() { ++touched }
        rail.queueTouched.connect(count)
        nudged.clear()
        copies.clear()
        mouseClick(row)
        rail.queueTouched.disconnect(count)

        compare(backend.queueCount, data.after)
        tryCompare(win, "mainView", data.view)
        compare(touched, data.touched ? 1 : 0)
        compare(nudged.count, data.signal === "nudged" ? 1 : 0)
        compare(copies.count, data.signal === "copies" ? 1 : 0)
        compare(win.pane, 1, "a click in the list gives the library the keyboard")
        compare(backend.libraryCurrent, row.rowIndex)
        verify(rail.list.activeFocus)
        // The session's row as the list shows it now: the list may have made it again since.
        tryVerify(function() {
            var shown = rowFor(path)
            return shown !== null && findChild(shown, "cursorRing").opacity === 0.75
        }, 5000, "the cursor ring on the session's row")
        var shown = rowFor(path)
        compare(shown.rowIndex, backend.libraryCurrent)
        compare(findChild(shown, "queuedDot").opacity > 0, data.after > 0)
        compare(findChild(shown, "sessionCopies").visible, data.after > 1)
    }

    function test_2_rows_of_the_all_view() {
        useRoot(lib.root)
        var alpha = rowFor(lib.paths.alpha)
        var mix = rowFor(lib.paths.mix)
        compare(alpha.height, 24, "a session named like its folder is one line")
        compare(mix.height, 32, "any other names its folder under its own")
        verify(findChild(mix, "sessionFolder").visible)
        compare(findChild(mix, "sessionFolder").text, "Beta")
        verify(!findChild(alpha, "sessionFolder").visible)
        compare(backend.libraryCount, 3, "the backup and the older session are not listed")
    }

    function test_3_drag_carries_one_entry_and_the_queue_refuses_a_queued_one() {
        useRoot(lib.root)
        backend.clearQueue()
        var row = rowFor(lib.paths.mix)
        var data = row.Drag.mimeData
        compare(Object.keys(data), ["application/x-sesquin-session"])
        compare(data["application/x-sesquin-session"], lib.paths.mix)
        compare(row.Drag.supportedActions, Qt.CopyAction)
        compare(row.Drag.dragType, Drag.Automatic)

        // The drop area hands the pane what the drag carries.
        var pane = win.queuePane
        var drag = function() {
            return {
                formats: Object.keys(data), hasUrls: false, urls: [], accepted: true, action: 0,
                getDataAsString: function(f) { return data[f] },
                acceptProposedAction: function() { this.action = 1 }
            }
        }
        var d = drag()
        pane.dragEntered(d)
        verify(d.accepted, "a session not yet queued is taken")
        pane.dropped(d)
        compare(backend.queueCount, 1)
        d = drag()
        pane.dragEntered(d)
        verify(!d.accepted, "a queued session is refused on entry")
    }

    function test_4_bar_at_half_shows_half_of_the_exact_height() {
        useRoot(Lib.many(testRig, 40))
        compare(backend.libraryCount, 40)
        var list = rail.list
        var bar = list.bar
        verify(bar.exactH > 2 * list.height, "the list is long enough to scroll")
        fuzzyCompare(bar.size, list.height / bar.exactH, 1e-6)
        mousePress(bar, bar.width / 2, bar.height * (0.5 + bar.size / 2))
        mouseMove(bar, bar.width / 2, bar.height * (0.5 + bar.size / 2) + 1)
        verify(bar.pressed)
        verify(Math.abs(bar.position - 0.5) < 0.05, "the bar is near the middle: " + bar.position)
        fuzzyCompare(list.exactTop(), bar.position * bar.exactH, 1)
        var p = bar.position
        mouseRelease(bar, bar.width / 2, bar.height * (0.5 + bar.size / 2) + 1)
        wait(50)
        fuzzyCompare(bar.position, p, 0.002)
        // The ends: the very top and the last row whole.
        list.jumpTo(1)
        // The rows made at the end correct the list's estimate of its height: the end is read
        // once they stand (to a fraction of a pixel: the estimate averages the rows made, so
        // which rows were made moves its last digits).
        tryVerify(function() { return Math.abs(list.contentY + list.height - list.contentHeight - list.originY) < 0.5 },
                  10000, "the last row whole at the bottom")
        list.jumpTo(0)
        compare(list.contentY, list.originY)
        tryCompare(bar, "position", 0)
    }

    // The bar taken to its end from anywhere shows the last row whole at the bottom: the view
    // places its end by an estimate of its length that depends on the rows it has made, and
    // is placed again once the rows made there have corrected it.
    function test_4_bar_at_the_end_shows_the_last_row_whole_data() {
        return [
            { tag: "from the top", from: 0 },
            { tag: "from a quarter", from: 0.25 },
            { tag: "from a third", from: 0.35 }
        ]
    }
    function test_4_bar_at_the_end_shows_the_last_row_whole(data) {
        useRoot(Lib.many(testRig, 40))
        var list = rail.list
        list.jumpTo(0)
        list.jumpTo(data.from)
        list.jumpTo(1)
        tryVerify(function() { return Math.abs(list.contentY + list.height - list.contentHeight - list.originY) < 0.5 },
                  10000, "the last row whole at the bottom: " + (list.contentY + list.height) + " of "
                  + (list.contentHeight + list.originY))
        var last = list.itemAtIndex(list.count - 1)
        verify(last, "the last row is made")
        fuzzyCompare(last.y + last.height, list.contentY + list.height, 0.5)
    }

    function test_5_empty_space_tap_and_keys() {
        backend.clearLibrary()
        win.pane = 2
        mouseClick(findChild(rail, "listSpace"), 20, 20)
        compare(win.pane, 1)
        verify(rail.list.activeFocus)
        compare(rail.list.bar.size, 1, "an empty list shows no handle")
    }

    // In the window, a press on Scan ends an edit of the field before the click arrives.
    function test_6_scan_press_ends_the_edit_first_data() {
        return [
            { tag: "a typed folder is the one scanned", text: "typed", root: true, asks: false },
            { tag: "an emptied box: cleared, then the prompt", text: "", root: false, asks: true }
        ]
    }
    function test_6_scan_press_ends_the_edit_first(data) {
        useRoot(lib.root)
        var input = findChild(rail, "rootField")
        mouseClick(input, 4, input.height / 2)
        verify(input.activeFocus)
        var typed = data.text === "typed" ? lib.root + "/Songs" : data.text
        input.text = typed
        // The application's event filter reports the press before the button sees it.
        var scan = findChild(rail, "scanButton")
        var p = scan.mapToItem(null, scan.width / 2, scan.height / 2)
        backend.pointerPressed(p.x, p.y, Qt.LeftButton, Qt.NoModifier)
        mouseClick(scan)
        verify(!input.activeFocus)
        compare(backend.libraryRoot, typed)
        compare(input.text, typed)
        compare(rail.needFolder, data.asks)
        compare(findChild(rail, "scanLabel").text, data.asks ? "Scan folder" : "Scanning\u2026")
        tryVerify(function() { return !rail.scanBusy }, 10000)
        if (data.root)
            compare(backend.libraryCount, 1, "the typed folder's one session")
        rail.releaseFolderAsk()
    }
}
