import QtQuick
import QtQuick.Window
import QtTest
import Sesquin
import "mock"

// Which of the run bar's two layers is on screen, driven by a hand-run stand-in backend: the
// 320 ms delay, the 520 ms hold, a media copy's stream of signals, a second run inside the
// hold, a hang that only Cancel ends, and the rule that the layers are never both showing.
TestCase {
    id: testCase
    name: "RunBarLayers"
    when: windowShown
    width: 1100
    height: 200

    property var mock: null
    property var bar: null
    property int overlaps: 0
    property real settingsLow: 1
    property real progressHigh: 0
    Component { id: mockComp; RunMock {} }
    property var win: null
    Component { id: winComp; BarWindow {} }

    function init() {
        Theme.motion = 1
        mock = mockComp.createObject(testCase)
        testRig.useBackend(mock)
        win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        win.width = 1100
        win.height = 200
        var b = win.bar
        bar = b
        overlaps = 0
        settingsLow = 1
        progressHigh = 0
        // Every change of either opacity looks at both.
        var look = function() {
            if (b.settingsLayer.opacity > 0 && b.progressLayer.opacity > 0)
                ++overlaps
            settingsLow = Math.min(settingsLow, b.settingsLayer.opacity)
            progressHigh = Math.max(progressHigh, b.progressLayer.opacity)
        }
        b.settingsLayer.opacityChanged.connect(look)
        b.progressLayer.opacityChanged.connect(look)
    }
    function cleanup() {
        win.destroy()
        win = null
        bar = null
        testRig.useRealBackend()
        mock.destroy()
        mock = null
        compare(overlaps, 0, "the two layers were never both showing")
    }
    function settled() {
        tryCompare(bar.settingsLayer, "opacity", 1, 3000)
        compare(bar.progressLayer.opacity, 0)
    }

    function test_run_shorter_than_320ms_leaves_the_settings_layer() {
        mock.convert()
        wait(290)
        mock.finish(1, 0)
        wait(800)
        compare(bar.showProgress, false)
        compare(settingsLow, 1, "the settings layer never faded")
        compare(progressHigh, 0)
    }

    function test_run_of_330ms_shows_then_holds_520ms() {
        var t0 = Date.now()
        mock.convert()
        tryCompare(bar, "showProgress", true, 1000)
        var on = Date.now() - t0
        verify(on >= 300, "came in after " + on + " ms")
        wait(Math.max(0, 330 - (Date.now() - t0)))
        mock.finish(1, 0)
        var end = Date.now()
        tryCompare(bar, "showProgress", false, 2000)
        var hold = Date.now() - end
        verify(hold >= 500, "held " + hold + " ms")
        settled()
        compare(progressHigh, 1, "the progress layer faded in completely")
        compare(settingsLow, 0, "the settings layer faded out completely")
    }

    function test_copy_stream_does_not_push_the_layer_back() {
        var t0 = Date.now()
        mock.convert()
        mock.startCopy()
        var shownAt = -1
        for (var i = 0; i < 12 && shownAt < 0; ++i) {
            wait(40)
            mock.copyTick(i / 12)
            if (bar.showProgress)
                shownAt = Date.now() - t0
        }
        tryCompare(bar, "showProgress", true, 1000)
        if (shownAt < 0)
            shownAt = Date.now() - t0
        verify(shownAt < 450, "shown after " + shownAt + " ms of copy signals")
        tryCompare(bar.progressLayer.copyBar, "opacity", 1, 1000)
        mock.stopCopy()
        mock.finish(1, 0)
        settled()
    }

    function test_second_run_inside_the_hold_keeps_the_layer_up() {
        mock.convert()
        tryCompare(bar.progressLayer, "opacity", 1, 2000)
        mock.finish(1, 0)
        wait(250)
        var dips = 0
        var watch = function() { if (bar.progressLayer.opacity < 1) ++dips }
        bar.progressLayer.opacityChanged.connect(watch)
        mock.convert()
        wait(900)
        compare(bar.showProgress, true)
        compare(dips, 0, "no swap for a run started inside the hold")
        compare(bar.settingsLayer.opacity, 0)
        mock.finish(1, 0)
        settled()
    }

    function test_hang_ends_with_cancel_and_the_layer_returns_after_the_hold() {
        mock.convert()
        tryCompare(bar.progressLayer, "opacity", 1, 2000)
        wait(300)
        verify(mock.converting, "a hanging run keeps going")
        mouseClick(bar.progressLayer.cancelKey)
        var t = Date.now()
        compare(mock.converting, false)
        compare(bar.showProgress, true)
        tryCompare(bar, "showProgress", false, 2000)
        verify(Date.now() - t >= 500)
        settled()
    }

    function test_cancel_during_a_copy_says_so_until_the_copy_stops() {
        mock.copyStopsLate = true
        mock.convert()
        mock.startCopy()
        tryCompare(bar.progressLayer, "opacity", 1, 2000)
        mouseClick(bar.progressLayer.cancelKey)
        compare(mock.cancelling, true)
        compare(bar.progressLayer.mainLine.text, "Cancelling\u2026")
        tryVerify(function() { return Qt.colorEqual(bar.progressLayer.mainLine.color, Theme.attention) }, 1000)
        wait(900)
        compare(bar.showProgress, true, "the layer stays while the copy winds down")
        mock.stopCopy()
        var t = Date.now()
        tryCompare(bar, "showProgress", false, 2000)
        verify(Date.now() - t >= 500)
        settled()
    }

    function test_all_failed_or_cancelled_shows_no_done() {
        var col = bar.settingsLayer.convertColumn
        mock.convert()
        mock.finish(0, 2)
        compare(col.justDone, false, "every conversion failed")
        mock.convert()
        mock.cancel()
        compare(col.justDone, false, "cancelled")
        mock.convert()
        mock.finish(1, 1)
        compare(col.justDone, true)
        tryCompare(col.doneText, "opacity", 1, 1000)
        compare(col.lit, false, "the key stays quiet while Done shows")
    }
}
