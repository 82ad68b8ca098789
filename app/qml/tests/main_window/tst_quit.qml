import QtQuick
import QtTest
import Sesquin
import "rig"

// Closing during a run asks first: "Keep converting" keeps it, "Stop and quit" cancels and
// closes; with no run the window closes at once.
TestCase {
    id: testCase
    name: "QuitDuringRun"
    when: windowShown

    property var mock: null
    Component { id: mockComp; WindowMock {} }
    Component { id: mainComp; Main {} }

    function init() {
        mock = mockComp.createObject(testCase, { appDataDir: testRig.makeFolder("data") })
        testRig.useBackend(mock)
    }
    function cleanup() {
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
        Theme.popupsOpen = 0
    }
    function openWindow() {
        var w = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return w.visible })
        wait(100)
        return w
    }

    function test_keep_converting_then_stop_and_quit() {
        var w = openWindow()
        mock.converting = true
        w.close()
        verify(w.visible, "the close is refused")
        tryCompare(w.quitDialog.get(), "opened", true)
        compare(Theme.popupsOpen, 1)
        var body = findChild(w.quitDialog.get().contentItem, "quitBody").text
        verify(body.indexOf("stops the conversion in hand") >= 0, body)
        verify(body.indexOf("finishes first") < 0)

        w.close()
        compare(Theme.popupsOpen, 1, "opening it again changes nothing")

        mouseClick(findChild(w.quitDialog.get().contentItem, "keepConverting"))
        tryCompare(w.quitDialog.get(), "opened", false)
        compare(Theme.popupsOpen, 0)
        verify(mock.converting)
        compare(mock.called("cancel"), 0)
        verify(w.visible)

        w.close()
        tryCompare(w.quitDialog.get(), "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(w.quitDialog.get(), "opened", false)
        verify(mock.converting, "Escape keeps the run going")

        w.close()
        tryCompare(w.quitDialog.get(), "opened", true)
        compare(mock.called("saveBeforeQuit"), 0, "a refused close saves nothing early")
        mouseClick(findChild(w.quitDialog.get().contentItem, "stopAndQuit"))
        compare(mock.called("cancel"), 1)
        verify(w.quitConfirmed)
        tryCompare(w, "visible", false)
        compare(mock.called("saveBeforeQuit"), 1, "the quit saves what waits for its autosave")
    }

    // The run ends while its question is up: the question goes, the window stays, and the
    // next close quits at once.
    function test_question_goes_when_the_run_ends() {
        var w = openWindow()
        mock.converting = true
        w.close()
        tryCompare(w.quitDialog.get(), "opened", true)
        mock.converting = false
        tryCompare(w.quitDialog.get(), "visible", false)
        compare(Theme.popupsOpen, 0)
        verify(w.visible)
        compare(mock.called("cancel"), 0)
        w.close()
        tryCompare(w, "visible", false)
        verify(!w.quitDialog.get().opened)
    }

    function test_no_run_closes_at_once() {
        var w = openWindow()
        w.close()
        tryCompare(w, "visible", false)
        verify(!w.quitDialog.get().opened)
        verify(testRig.exists(mock.appDataDir + "/window.ini"), "the close saves the geometry")
        compare(mock.called("saveBeforeQuit"), 1, "and what waits for its autosave")
    }
}
