import QtQuick
import QtTest
import Sesquin
import "rig/library.js" as Lib

// The rail in the main window while a real conversion runs: the queue is held, so "Queue all"
// and clicks on session rows change nothing, yet the Queue tab still shows where the rail
// would have put a session; Escape in the source folder field never pauses the run; once the
// run is paused, a click on a queued session points at its queue row instead of removing it;
// "Stop and quit" right after a row converted leaves the saved queue without that row.
TestCase {
    id: tc
    name: "RailDuringRun"
    when: windowShown

    Component { id: mainComp; Main {} }

    property var win: null
    property var rail: null
    property var lib: null
    property bool running: false

    SignalSpy { id: nudged; target: backend; signalName: "rowNudged" }
    SignalSpy { id: copies; target: backend; signalName: "copiesShown" }

    function initTestCase() {
        Lib.corpus = testRig.corpus()
        lib = Lib.small(testRig)
        verify(lib !== null)
        backend.tourSeen = true
        backend.clearQueueMarks()
        backend.queueCurrent = -1
        backend.clearQueue()
        win = mainComp.createObject(tc)
        tryVerify(function() { return win.visible })
        rail = win.libraryRail
        backend.libraryRoot = lib.root
        backend.scanLibrary()
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
        waitForRendering(rail)
        verify(backend.converterFound, "the converter beside the test program")
        // Gamma queued once and Alpha twice, held out of the run; then demo sessions for a run
        // whose first conversion waits for a go, so it is on for as long as the tests look.
        backend.addPaths([lib.paths.gamma, lib.paths.alpha])
        backend.duplicateRow(1)
        compare(backend.queueCount, 3)
        var dir = testRig.makeFolder("run-sessions")
        var demo = testRig.makeDemoSession(dir)
        verify(demo !== "", "the demo session was written")
        var paths = []
        for (var i = 0; i < 30; ++i) {
            var p = dir + "/Run " + i + ".ptx"
            verify(testRig.copyFile(demo, p))
            paths.push(p)
        }
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", 33)
        backend.setAllChecked(true)
        for (var k = 0; k < 3; ++k)
            backend.setChecked(k, false)
        tryCompare(backend, "checkedCount", 30)
        verify(testRig.holdConversions(), "a converter that waits")
        backend.convert()
        verify(backend.queueLocked, "a run is on and not paused")
        running = true
    }
    function cleanupTestCase() {
        testRig.releaseConversions()
        if (running) {
            backend.cancel()
            tryCompare(backend, "converting", false, 30000)
        }
        backend.clearQueueMarks()
        backend.clearQueue()
        if (win)
            win.destroy()
    }
    function init() {
        verify(running, "the run is on")
        nudged.clear()
        copies.clear()
    }

    function rowFor(path) {
        var kids = rail.list.contentItem.children
        for (var i = 0; i < kids.length; ++i)
            if (kids[i].rowIndex !== undefined && kids[i].path === path && rail.list.itemAtIndex(kids[i].rowIndex) === kids[i])
                return kids[i]
        return null
    }
    function queueSnapshot() {
        var out = []
        for (var i = 0; i < backend.queueCount; ++i)
            out.push(backend.rowBaseName(i))
        return JSON.stringify(out)
    }

    function test_1_queue_all_changes_nothing_but_shows_the_queue() {
        verify(backend.queueLocked)
        var before = queueSnapshot()
        win.mainView = 1
        var touched = 0
        var count = function() { ++touched }
        rail.queueTouched.connect(count)
        var link = findChild(rail, "queueAll")
        verify(link.visible)
        mouseClick(link)
        rail.queueTouched.disconnect(count)
        verify(backend.queueLocked, "the run is still going")
        compare(queueSnapshot(), before, "nothing was added")
        compare(touched, 1)
        tryCompare(win, "mainView", 0)
        compare(rowFor(lib.paths.mix).queueCount, 0, "the unqueued session stays unqueued")
    }

    function test_2_row_click_changes_nothing_data() {
        return [
            { tag: "not queued: the Queue tab shows", path: "mix", queued: 0, view: 0, touched: 1 },
            { tag: "queued once: not taken out", path: "gamma", queued: 1, view: 1, touched: 0 },
            { tag: "queued twice: no copies shown", path: "alpha", queued: 2, view: 1, touched: 0 }
        ]
    }
    function test_2_row_click_changes_nothing(data) {
        verify(backend.queueLocked)
        var before = queueSnapshot()
        var marks = backend.queueMarkedCount
        var row = rowFor(lib.paths[data.path])
        verify(row, "the row is in view")
        compare(row.queueCount, data.queued)
        win.mainView = 1
        var touched = 0
        var count = function() { ++touched }
        rail.queueTouched.connect(count)
        mouseClick(row)
        rail.queueTouched.disconnect(count)
        verify(backend.queueLocked, "the run is still going")
        compare(queueSnapshot(), before)
        compare(backend.queueMarkedCount, marks, "the highlight is untouched")
        compare(row.queueCount, data.queued)
        compare(nudged.count, 0)
        compare(copies.count, 0)
        compare(touched, data.touched)
        tryCompare(win, "mainView", data.view)
        compare(win.pane, 1)
    }

    function test_3_escape_in_the_field_never_pauses() {
        verify(backend.queueLocked)
        var input = findChild(rail, "rootField")
        mouseClick(input, 4, input.height / 2)
        verify(input.activeFocus)
        input.text = "/ho"
        keyClick(Qt.Key_Escape)
        compare(backend.paused, false, "the field took the key")
        verify(backend.converting)
        verify(!input.activeFocus)
        compare(input.text, backend.libraryRoot)
        compare(backend.libraryRoot, lib.root)
        // With the field at rest the same key reaches the window and holds the run.
        rail.list.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(backend, "paused", true, 20000)
    }

    // Paused, the queue may change again, but a click never drops a row the run has reached:
    // the backend points at the row instead.
    function test_4_paused_click_on_a_queued_session_nudges() {
        if (!backend.paused) {
            backend.togglePause()
            tryCompare(backend, "paused", true, 20000)
        }
        verify(backend.converting && !backend.queueLocked)
        var before = queueSnapshot()
        var row = rowFor(lib.paths.gamma)
        win.mainView = 1
        mouseClick(row)
        compare(nudged.count, 1)
        compare(nudged.signalArguments[0][0], 0, "the queue row of the session")
        compare(queueSnapshot(), before, "nothing was removed")
        tryCompare(win, "mainView", 0)
    }

    function sessions() {
        var out = []
        for (var i = 0; i < backend.queueCount; ++i)
            out.push(backend.rowDetails(i).path)
        return out
    }

    // The window is closed in the same turn as a row leaves the queue, and "Stop and quit"
    // follows at once: the saved queue holds exactly the rows still queued.
    function test_5_stop_and_quit_right_after_a_row_converted() {
        var before = sessions()
        var closed = false
        var onLeave = function() {
            if (closed || backend.queueCount >= before.length)
                return
            closed = true
            win.close()
        }
        backend.queueChanged.connect(onLeave)
        // The held conversions may go on now: the next row that converts ends the test.
        testRig.releaseConversions()
        if (backend.paused)
            backend.togglePause()
        tryVerify(function() { return closed }, 60000)
        backend.queueChanged.disconnect(onLeave)
        tryCompare(win.quitDialog.get(), "opened", true)
        mouseClick(findChild(win.quitDialog.get().contentItem, "stopAndQuit"))
        tryCompare(win, "visible", false)
        verify(!backend.converting)
        running = false

        var left = sessions()
        var saved = testRig.readFile(backend.appDataDir + "/queue.tsv")
        for (var i = 0; i < before.length; ++i) {
            var inQueue = left.indexOf(before[i]) >= 0
            compare(saved.indexOf(before[i] + "\t") >= 0, inQueue, before[i])
        }
        verify(left.length < before.length, "a row converted")
    }
}
