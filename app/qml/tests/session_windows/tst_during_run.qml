import QtQuick
import QtTest
import Sesquin

// The per-session windows while a real run converts and is not paused: the queue makes no
// copies, and a session the run left waiting reads as not checked.
TestCase {
    id: tc
    name: "DuringARun"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: dupComp; DuplicateDialog {} }
    Component { id: detailsComp; SessionDetailsDialog {} }

    // Row 0, "Idle", is left out of the run; the ticked rows after it wait on a converter that
    // holds the run's first conversion, so the run is on for as long as the tests look.
    function initTestCase() {
        verify(backend.converterFound, "the converter beside the test program")
        // The next test file starts from the saved queue: leave it empty.
        backend.clearQueue()
        backend.saveQueue()
        backend.nameSuffix = ""
        backend.destMode = 2
        backend.destPath = testRig.makeFolder("out")
        var dir = testRig.makeFolder("sessions")
        var demo = testRig.makeDemoSession(dir)
        verify(demo !== "")
        var paths = []
        for (var i = 0; i <= 20; ++i) {
            var p = dir + "/" + (i === 0 ? "Idle" : "Run " + i) + ".ptx"
            verify(testRig.copyFile(demo, p))
            paths.push(p)
        }
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", 21)
        backend.setAllChecked(true)
        backend.setChecked(0, false)
        tryCompare(backend, "checkedCount", 20)
        backend.setRowOverride(0, "fades.plain", "1")
        backend.copyRowSettings(0)
        verify(backend.hasCopiedSettings)
        verify(testRig.holdConversions(), "a converter that waits")
        backend.convert()
        verify(backend.queueLocked, "a run is on and not paused")
    }
    function cleanupTestCase() {
        testRig.releaseConversions()
        if (!backend.converting)
            return
        backend.cancel()
        tryCompare(backend, "converting", false, 30000)
        // The next test file starts from the saved queue: leave it empty.
        backend.clearQueue()
        backend.saveQueue()
    }
    function init() {
        Theme.popupsOpen = 0
        verify(backend.queueLocked, "the run is still going")
        compare(backend.rowDetails(0).session, "Idle")
    }
    function idleRows() {
        var n = 0
        for (var i = 0; i < backend.queueCount; ++i)
            n += backend.rowDetails(i).session === "Idle" ? 1 : 0
        return n
    }

    function test_duplicate_window_makes_no_copies() {
        var undoable = backend.canUndo
        compare(backend.duplicatePlan([0, 0], ["Idle 2", "Idle 3"], ["", ""]), [])
        var dlg = createTemporaryObject(dupComp, tc)
        dlg.openFor(0, backend.rowDisplayName(0))
        tryCompare(dlg, "opened", true)
        compare(dlg.rows, [])
        compare(dlg.lineList.count, 0)
        compare(findChild(dlg.contentItem, "duplicateStatus").text, "0 copies \u00b7 up to 50 each")
        var paste = findChild(dlg.contentItem, "pasteAll")
        compare(paste.label, "Paste settings onto all 0")
        compare(paste.enabled, false, "nothing to paste onto, though settings were copied")
        // A larger count plans nothing either.
        dlg.setCount(4)
        compare(dlg.madeCount, 0)
        compare(paste.enabled, false)
        compare(findChild(dlg.contentItem, "makeCopies").label, "Make copies")
        mouseClick(findChild(dlg.contentItem, "makeCopies"))
        tryCompare(dlg, "visible", false)
        compare(idleRows(), 1, "no copy came into the queue")
        compare(backend.canUndo, undoable)
        compare(Theme.popupsOpen, 0)
    }

    function test_details_of_a_session_the_run_left_waiting() {
        var dlg = createTemporaryObject(detailsComp, tc)
        dlg.openFor(0)
        tryCompare(dlg, "opened", true)
        compare(findChild(findChild(dlg.contentItem, "checkField"), "value").text, "Not checked yet")
        compare(findChild(findChild(dlg.contentItem, "convertsField"), "value").text, "No, not selected")
        dlg.close()
    }
}
