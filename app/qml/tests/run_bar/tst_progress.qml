import QtQuick
import QtTest
import Sesquin
import "mock"

// The progress layer's drawing from a hand-run stand-in backend: fills clamped to 0..1, the
// band's width and ink, the band stopping for a pause and starting again off the left end,
// the estimate's fade and the step line's height.
TestCase {
    id: testCase
    name: "RunBarProgress"
    when: windowShown

    property var mock: null
    property var win: null
    property var pl: null
    Component { id: mockComp; RunMock {} }
    Component { id: winComp; BarWindow {} }

    function init() {
        Theme.motion = 1
        Theme.mode = "dark"
        mock = mockComp.createObject(testCase)
        testRig.useBackend(mock)
        win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        win.width = 1100
        mock.convert()
        tryCompare(win.bar.progressLayer, "opacity", 1, 10000)
        pl = win.bar.progressLayer.item
    }
    function cleanup() {
        win.destroy()
        win = null
        testRig.useRealBackend()
        mock.destroy()
        mock = null
        Theme.mode = "dark"
    }

    // The run's value and the media copy's differ in every row, so a bar drawn from the other's
    // value shows.
    function test_fill_is_clamped_data() {
        return [
            { tag: "run below 0", value: -0.5, frac: 0, copy: 0.25, copyFrac: 0.25 },
            { tag: "copy below 0", value: 0.75, frac: 0.75, copy: -0.5, copyFrac: 0 },
            { tag: "both inside", value: 0.5, frac: 0.5, copy: 0.2, copyFrac: 0.2 },
            { tag: "run above 1", value: 1.7, frac: 1, copy: 0.4, copyFrac: 0.4 },
            { tag: "copy above 1", value: 0.3, frac: 0.3, copy: 1.7, copyFrac: 1 },
            { tag: "run not a number", value: NaN, frac: 0, copy: 0.6, copyFrac: 0.6 },
            { tag: "copy not a number", value: 0.6, frac: 0.6, copy: NaN, copyFrac: 0 },
        ]
    }
    function test_fill_is_clamped(data) {
        mock.progress = data.value
        mock.copying = true
        mock.copyProgress = data.copy
        mock.convertChanged()
        tryCompare(pl.fill, "width", pl.runTrack.width * data.frac, 10000)
        tryCompare(pl.copyFill, "width", pl.copyBar.width * data.copyFrac, 10000)
    }

    function test_band_width_follows_the_bar_data() {
        return [
            { tag: "narrow", bar: 300, band: 90 },
            { tag: "at the lower edge", bar: 409, band: 90 },
            { tag: "between", bar: 600, band: 132 },
            { tag: "wide", bar: 1100, band: 190 },
        ]
    }
    function test_band_width_follows_the_bar(data) {
        win.bar.width = data.bar + 2 * Theme.s5
        tryCompare(pl.runTrack, "width", data.bar)
        compare(Math.round(pl.sweeps.bandW), data.band)
    }

    function test_band_ink_by_look() {
        compare(pl.sweeps.bandPeak, 0.26)
        verify(Qt.colorEqual(pl.sweeps.bandInk, Qt.rgba(0.86, 0.86, 0.90, 1)))
        Theme.mode = "light"
        compare(pl.sweeps.bandPeak, 0.15)
        verify(Qt.colorEqual(pl.sweeps.bandInk, Qt.rgba(0.42, 0.44, 0.50, 1)))
    }

    function test_pause_hides_the_band_and_resume_starts_it_from_the_left() {
        verify(pl.sweep.running)
        tryVerify(function() { return pl.sweeps.phase > 0.4 && pl.sweeps.phase < 0.95 }, 10000)
        mouseClick(pl.pauseKey)
        compare(mock.paused, true)
        compare(pl.pauseKey.label, "Resume")
        compare(pl.sweep.running, false)
        var stood = pl.sweeps.phase
        tryCompare(pl.sweeps, "opacity", 0, 10000)
        compare(pl.sweeps.visible, false)
        compare(pl.sweeps.phase, stood, "the band stopped where it stood")
        mouseClick(pl.pauseKey)
        compare(mock.paused, false)
        compare(pl.pauseKey.label, "Pause")
        tryVerify(function() { return pl.sweep.running }, 10000)
        verify(pl.sweeps.phase < 0.2, "started again off the left end: " + pl.sweeps.phase)
        verify(pl.band.x < 0)
    }

    function test_estimate_fades_in_and_the_step_line_keeps_its_height() {
        var h = pl.stepLine.height
        verify(h > 0)
        compare(pl.etaLine.opacity, 0)
        mock.progressSub = ""
        mock.etaText = "about 2 minutes left"
        mock.convertChanged()
        compare(pl.stepLine.height, h, "an empty step keeps the line's height")
        verify(pl.etaLine.opacity < 1, "fading in, not there at once")
        tryCompare(pl.etaLine, "opacity", 1, 10000)
        mock.etaText = ""
        mock.convertChanged()
        tryCompare(pl.etaLine, "opacity", 0, 10000)
        compare(pl.etaLine.text, "about 2 minutes left", "faded out on its last words")
    }

    function test_the_band_goes_when_the_hold_ends() {
        mock.finish(1, 0)
        compare(pl.sweeps.visible, true)
        tryCompare(win.bar, "showProgress", false, 10000)
        compare(pl.sweeps.visible, false)
        compare(pl.sweep.running, false)
    }
}
