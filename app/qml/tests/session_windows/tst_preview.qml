import QtQuick
import QtTest
import Sesquin
import "rig.js" as Rig

// The report preview of a queued sample session through the in-tree converter, and what the
// window hands to the save and the clipboard.
TestCase {
    id: tc
    name: "Preview"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: previewComp; PreviewReportDialog {} }
    Component {
        id: mockComp
        QtObject {
            property var saved: []
            property string copied: "-"
            function saveReportAs(t, b) { saved = [t, b]; return "" }
            function copyText(t) { copied = t }
        }
    }

    function init() { Theme.popupsOpen = 0 }

    function test_preview_of_a_sample_session() {
        verify(Rig.queue(backend, testRig, ["Preview Me"]) !== "")
        backend.destMode = 2
        var out = testRig.makeFolder("dest")
        backend.destPath = out
        var dlg = createTemporaryObject(previewComp, tc)
        var got = null
        var conn = Qt.createQmlObject("import QtQuick; Connections { function onReportReady(r, t, d, x) { f(t, d, x) } property var f }", tc)
        conn.f = function(t, d, x) { got = [t, d, x]; dlg.show(t, d, x) }
        conn.target = backend
        tryVerify(function() { return !backend.reportBusy }, 30000)
        backend.previewReport(0)
        tryVerify(function() { return got !== null }, 60000)
        tryCompare(dlg, "opened", true)
        compare(dlg.title, "Preview Me")
        compare(findChild(dlg.contentItem, "reportTitle").text, "Preview Me")
        compare(findChild(dlg.contentItem, "reportSubtitle").text, "Preview \u00b7 nothing has been converted")
        verify(dlg.body.indexOf("PREVIEW. Nothing has been converted.\n") === 0, dlg.body.substring(0, 80))
        compare(findChild(dlg.contentItem, "reportPath").text, "File will be written to  " + got[1])
        var shown = dlg.inner.bodyText.getText(0, dlg.inner.bodyText.length)
        verify(shown.indexOf("PREVIEW. Nothing has been converted.") === 0)
        verify(dlg.inner.bodyText.activeFocus, "the text holds the keys")
        compare(Theme.popupsOpen, 1)
        // A second show replaces the text, stays open and counts once.
        dlg.show("Other", "", "a <b> & c")
        compare(Theme.popupsOpen, 1)
        compare(findChild(dlg.contentItem, "reportPath").text, "")
        compare(dlg.inner.bodyText.getText(0, dlg.inner.bodyText.length), "a <b> & c")
        keyClick(Qt.Key_Escape)
        tryCompare(dlg, "visible", false)
        compare(Theme.popupsOpen, 0)
        conn.destroy()
    }

    function test_copy_and_save_hand_over_the_plain_text() {
        var mock = mockComp.createObject(tc)
        testRig.useBackend(mock)
        var dlg = createTemporaryObject(previewComp, tc)
        dlg.show("A:B", "/out", "PREVIEW. Nothing has been converted.\nline")
        tryCompare(dlg, "opened", true)
        var copy = findChild(dlg.contentItem, "copyAll")
        mouseClick(copy)
        compare(mock.copied, "PREVIEW. Nothing has been converted.\nline")
        compare(copy.label, "Copied")
        tryCompare(copy, "label", "Copy all", 10000)
        mouseClick(findChild(dlg.contentItem, "saveReport"))
        compare(mock.saved, ["A:B", "PREVIEW. Nothing has been converted.\nline"])
        verify(dlg.visible, "the window stays open after the save")
        dlg.close()
        testRig.useRealBackend()
        mock.destroy()
    }
}
