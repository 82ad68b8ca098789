import QtQuick
import QtQuick.Window
import QtTest
import Sesquin
import "mock"

// Which of the run bar's two layers is on screen, driven by a hand-run stand-in backend: the
// 320 ms delay and the 520 ms hold (each run out by the test or on a clock it moves), a
// media copy's stream of signals, a second run inside the hold, a hang that only Cancel ends,
// and the rule that the layers are never both showing.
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
        testRig.releaseClock()
        win.destroy()
        win = null
        bar = null
        testRig.useRealBackend()
        mock.destroy()
        mock = null
        compare(overlaps, 0, "the two layers were never both showing")
    }
    function settled() {
        tryCompare(bar.settingsLayer, "opacity", 1, 10000)
        compare(bar.progressLayer.opacity, 0)
    }
    // The test is the clock: a timer of the bar that is running runs out now, as it would
    // when its interval had passed.
    function runOut(timer) {
        verify(timer.running, "the timer was running")
        timer.stop()
        timer.triggered()
    }
    // A run shown: its delay runs out and the progress layer fades in completely.
    function shown() {
        runOut(bar.showDelay)
        compare(bar.showProgress, true)
        tryCompare(bar.progressLayer, "opacity", 1, 10000)
    }

    // On a clock the test moves: the progress layer comes 320 ms after the start, not a
    // millisecond before, and fades in whole; the run's last words stay 520 ms after its end,
    // then the settings layer comes back whole. Once each, for the delay and the hold both
    // run once.
    function test_the_layer_comes_320_ms_after_the_start_and_goes_520_ms_after_the_end() {
        testRig.holdClock()
        mock.convert()
        testRig.advanceClock(319)
        compare(bar.showProgress, false, "not before the delay has run out")
        compare(bar.settingsLayer.opacity, 1)
        compare(bar.progressLayer.opacity, 0)
        testRig.advanceClock(1)
        compare(bar.showProgress, true, "the layer comes as the delay runs out")
        testRig.advanceClock(3000)
        compare(bar.progressLayer.opacity, 1)
        compare(bar.settingsLayer.opacity, 0)
        testRig.advanceClock(10000)
        compare(bar.showProgress, true, "the layer stays while the run goes on")
        mock.finish(1, 0)
        testRig.advanceClock(519)
        compare(bar.showProgress, true, "the run's last words stay for the hold")
        compare(bar.progressLayer.opacity, 1)
        compare(bar.progressLayer.item.mainLine.text, mock.progressText)
        testRig.advanceClock(1)
        compare(bar.showProgress, false, "the hold ends after 520 ms")
        testRig.advanceClock(3000)
        compare(bar.progressLayer.opacity, 0)
        compare(bar.settingsLayer.opacity, 1)
        compare(progressHigh, 1)
        compare(settingsLow, 0)
        testRig.releaseClock()
    }

    // The layer is made while the run waits out its delay, between frames, so its coming only
    // shows it; the next run shows the same layer.
    function test_the_layer_is_made_inside_the_delay_and_kept() {
        compare(bar.progressLayer.item, null, "no layer before a run")
        testRig.holdClock()
        mock.convert()
        tryVerify(function() { return bar.progressLayer.status === Loader.Ready }, 10000)
        compare(bar.showProgress, false, "made before the delay has run out")
        compare(bar.progressLayer.opacity, 0)
        var layer = bar.progressLayer.item
        verify(layer, "the layer is made")
        compare(layer.runBar, bar)
        testRig.advanceClock(320)
        compare(bar.showProgress, true)
        testRig.advanceClock(3000)
        compare(bar.progressLayer.opacity, 1)
        compare(bar.progressLayer.item, layer)
        mock.finish(1, 0)
        testRig.advanceClock(4000)
        compare(bar.progressLayer.opacity, 0)
        mock.convert()
        testRig.advanceClock(4000)
        compare(bar.progressLayer.opacity, 1)
        compare(bar.progressLayer.item, layer, "the next run shows the same layer")
        compare(layer.mainLine.text, mock.progressText)
        testRig.releaseClock()
    }

    function test_run_shorter_than_320ms_leaves_the_settings_layer() {
        mock.convert()
        verify(bar.showDelay.running, "the delay runs from the start")
        compare(bar.showProgress, false)
        mock.finish(1, 0)
        verify(!bar.showDelay.running, "a run that ended inside the delay shows nothing")
        verify(!bar.endHold.running)
        compare(bar.showProgress, false)
        compare(settingsLow, 1, "the settings layer never faded")
        compare(progressHigh, 0)
    }

    function test_run_longer_than_320ms_shows_then_holds_520ms() {
        mock.convert()
        compare(bar.showProgress, false)
        compare(settingsLow, 1, "nothing moves inside the delay")
        shown()
        mock.finish(1, 0)
        verify(bar.endHold.running, "the hold runs from the end")
        compare(bar.showProgress, true, "the layer holds the run's last words")
        compare(bar.progressLayer.opacity, 1)
        runOut(bar.endHold)
        compare(bar.showProgress, false)
        settled()
        compare(progressHigh, 1, "the progress layer faded in completely")
        compare(settingsLow, 0, "the settings layer faded out completely")
    }

    // The copy's stream of signals neither starts the delay again nor ends it early.
    function test_copy_stream_does_not_push_the_layer_back() {
        var starts = 0
        var count = function() { if (bar.showDelay.running) ++starts }
        bar.showDelay.runningChanged.connect(count)
        mock.convert()
        mock.startCopy()
        for (var i = 0; i < 12; ++i)
            mock.copyTick(i / 12)
        bar.showDelay.runningChanged.disconnect(count)
        compare(starts, 1, "the delay started once")
        verify(bar.showDelay.running)
        compare(bar.showProgress, false)
        shown()
        tryCompare(bar.progressLayer.item.copyBar, "opacity", 1, 10000)
        mock.stopCopy()
        mock.finish(1, 0)
        runOut(bar.endHold)
        settled()
    }

    function test_second_run_inside_the_hold_keeps_the_layer_up() {
        mock.convert()
        shown()
        mock.finish(1, 0)
        verify(bar.endHold.running)
        var dips = 0
        var watch = function() { if (bar.progressLayer.opacity < 1) ++dips }
        bar.progressLayer.opacityChanged.connect(watch)
        mock.convert()
        verify(!bar.endHold.running, "a run started inside the hold ends it")
        verify(!bar.showDelay.running, "the layer already up waits for no delay")
        compare(bar.showProgress, true)
        compare(dips, 0, "no swap for a run started inside the hold")
        compare(bar.settingsLayer.opacity, 0)
        bar.progressLayer.opacityChanged.disconnect(watch)
        mock.finish(1, 0)
        runOut(bar.endHold)
        settled()
    }

    function test_hang_ends_with_cancel_and_the_layer_returns_after_the_hold() {
        mock.convert()
        shown()
        verify(mock.converting, "a hanging run keeps going")
        verify(!bar.endHold.running)
        mouseClick(bar.progressLayer.item.cancelKey)
        compare(mock.converting, false)
        compare(bar.showProgress, true)
        verify(bar.endHold.running, "the hold runs from the cancel")
        runOut(bar.endHold)
        compare(bar.showProgress, false)
        settled()
    }

    function test_cancel_during_a_copy_says_so_until_the_copy_stops() {
        mock.copyStopsLate = true
        mock.convert()
        mock.startCopy()
        shown()
        mouseClick(bar.progressLayer.item.cancelKey)
        compare(mock.cancelling, true)
        compare(bar.progressLayer.item.mainLine.text, "Cancelling\u2026")
        tryVerify(function() { return Qt.colorEqual(bar.progressLayer.item.mainLine.color, Theme.attention) }, 10000)
        verify(!bar.endHold.running, "no hold while the copy winds down")
        compare(bar.showProgress, true, "the layer stays while the copy winds down")
        mock.stopCopy()
        verify(bar.endHold.running, "the hold runs from the copy's stop")
        compare(bar.showProgress, true)
        runOut(bar.endHold)
        compare(bar.showProgress, false)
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
        tryCompare(col.doneText, "opacity", 1, 10000)
        compare(col.lit, false, "the key stays quiet while Done shows")
    }
}
