import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// "Save reports" with the pointer: the highlighted rows it names; a report whose name is taken
// (by the report of another session of the same name) gets a numbered name, and the notice
// says which.
TestCase {
    id: testCase
    name: "Reports"
    when: windowShown

    property var win: null
    property var pane: null

    Component { id: paneWin; PaneWindow {} }
    SignalSpy { id: finished; target: backend; signalName: "reportsFinished" }

    function initTestCase() {
        Q.reset(backend)
        verify(Q.add(testRig, backend, ["one/Mix", "two/Mix", "Solo"]))
        tryCompare(backend, "queueCount", 3)
        win = paneWin.createObject(testCase)
        pane = win.pane
        tryVerify(function() { return pane.list.count === 3 && pane.list.itemAtIndex(2) !== null })
    }
    function cleanupTestCase() { win.destroy() }

    function test_save_two_reports_of_the_two_highlighted_rows() {
        backend.setAllChecked(true)
        backend.clearQueueMarks()
        backend.setQueueMarked(0, true)
        backend.setQueueMarked(1, true)
        var link = pane.header.saveReportsLink
        tryCompare(link, "text", "Save 2 reports")
        // The press on the link goes through the list's observer first: it keeps the highlight.
        var p = link.mapToItem(null, link.width / 2, link.height / 2)
        backend.pointerPressed(p.x, p.y, Qt.LeftButton, Qt.NoModifier)
        backend.pointerReleased()
        compare(backend.queueMarkedCount, 2)
        var asked = 0
        pane.header.saveReportsRequested.connect(function() { ++asked })
        mouseClick(link)
        compare(asked, 1)
        compare(backend.queueMarkedCount, 2)
        var dlg = findChild(pane, "reportFolder")
        if (dlg)
            dlg.close()
        var folder = testRig.makeFolder("reports")
        pane.saveReportsTo(backend.fileUrl(folder))
        tryVerify(function() { return backend.reportBusy || finished.count > 0 })
        tryCompare(finished, "count", 1, 60000)
        compare(finished.signalArguments[0][0], 2)
        var files = testRig.findFiles(folder, ".txt").map(function(f) { return f.substring(folder.length + 1) }).sort()
        compare(files, ["Mix (1)-vantrel-report.txt", "Mix-vantrel-report.txt"])
        verify(testRig.readFile(folder + "/Mix-vantrel-report.txt").indexOf("/one/Mix") >= 0,
               "the first row's report under the plain name")
        verify(testRig.readFile(folder + "/Mix (1)-vantrel-report.txt").indexOf("/two/Mix") >= 0,
               "the second row's report under the numbered name")
        verify(backend.saveNotice.indexOf("Mix (1)-vantrel-report.txt") > 0, backend.saveNotice)
        backend.dismissSaveNotice()
        compare(link.text, "Save 2 reports")
    }
}
