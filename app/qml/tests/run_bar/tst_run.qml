import QtQuick
import QtTest
import Sesquin
import "mock"

// A real run through the real Backend and the in-tree converter: two ticked demo sessions,
// Convert, the progress layer, Pause → "Resume" → resume, the end, and "Done" for 3.5 s.
TestCase {
    id: testCase
    name: "RunBarRealRun"
    when: windowShown

    Component { id: winComp; BarWindow {} }

    function test_two_sessions_pause_resume_and_done() {
        verify(backend.converterFound, "the converter beside the test program")
        backend.clearQueue()
        var paths = []
        for (var i = 0; i < 2; ++i) {
            var dir = testRig.makeFolder("take")
            var demo = testRig.makeDemoSession(dir)
            verify(demo !== "", "make_demo_session wrote Demo.ptx")
            paths.push(demo)
        }
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", 2, 10000)
        backend.setAllChecked(true)
        var win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        win.width = 1100
        var bar = win.bar
        var col = bar.settingsLayer.convertColumn
        var layer = bar.progressLayer
        compare(col.convertLabel.text, "CONVERT  2")
        tryVerify(function() { return col.ready }, 10000)
        mouseClick(bar.convertItem)
        verify(backend.converting, "the run started")
        mouseClick(bar.convertItem)
        bar.requestConvert()
        verify(backend.converting, "a second press starts nothing new")
        // Held straight away, so the first session is the only one written before Resume.
        backend.togglePause()
        tryCompare(layer, "opacity", 1, 10000)
        var pl = layer.item
        compare(pl.pauseKey.label, "Resume")
        tryCompare(pl.sweeps, "visible", false, 10000)
        tryCompare(pl.mainLine, "text", "Paused", 60000)
        verify(backend.converting)
        mouseClick(pl.pauseKey)
        compare(backend.paused, false)
        compare(pl.pauseKey.label, "Pause")
        tryVerify(function() { return !backend.converting }, 60000)
        compare(backend.lastRunMade(), 2)
        compare(col.justDone, true)
        // "Done" stays for 3.5 s from the end; the test runs that time out itself.
        verify(col.doneTimer.running, "Done's time runs from the end")
        compare(col.doneTimer.interval, 3500)
        // The layer holds the run's last words, without Pause and Cancel from the end on; a
        // click where they stood changes nothing.
        compare(pl.pauseKey.opacity, 0)
        compare(pl.cancelKey.opacity, 0)
        mouseClick(pl.cancelKey)
        mouseClick(pl.pauseKey)
        compare(backend.converting, false)
        compare(backend.paused, false)
        tryCompare(bar.settingsLayer, "opacity", 1, 10000)
        tryCompare(col.doneText, "opacity", 1, 10000)
        verify(Qt.colorEqual(col.doneText.color, Theme.ok))
        compare(col.lit, false)
        compare(col.justDone, true, "Done stays until its time runs out")
        col.doneTimer.stop()
        col.doneTimer.triggered()
        compare(col.justDone, false)
        tryCompare(col.doneText, "opacity", 0, 10000)
        win.destroy()
        backend.clearQueue()
    }
}
