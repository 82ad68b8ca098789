import QtQuick
import QtQuick.Window
import QtTest
import Sesquin
import "rig"

// window.ini: the windowed geometry and the maximized flag written 600 ms after a change and
// read back by a fresh window; a garbled or unwritable file never stops the window; a resize
// after the first 1500 ms closes an open drawer at once.
TestCase {
    id: testCase
    name: "WindowIni"
    when: windowShown

    property var mock: null
    readonly property string ini: mock ? mock.appDataDir + "/window.ini" : ""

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
    }
    function openWindow() {
        var w = createTemporaryObject(mainComp, testCase)
        verify(w)
        tryVerify(function() { return w.visible })
        // The opening applies its size once more after 60 ms.
        wait(100)
        return w
    }
    // A window whose opening is over (sizeSettled comes well after the opening's second
    // application of its size): a size the test sets now stays.
    function settledWindow() {
        var w = openWindow()
        tryVerify(function() { return w.sizeSettled }, 10000, "the opening is over")
        return w
    }
    function iniValue(key) {
        var m = testRig.readFile(ini).match(new RegExp("^" + key + "=(.*)$", "m"))
        return m ? m[1] : undefined
    }

    function test_round_trip() {
        var w = settledWindow()
        compare([w.width, w.height], [1480, 900])
        w.x = 40
        w.y = 30
        w.width = 1500
        w.height = 820
        // The place is saved a moment after the last move.
        tryVerify(function() { return iniValue("w") === "1500" && iniValue("h") === "820" &&
                                      iniValue("x") === "40" && iniValue("y") === "30" }, 10000,
                  "the size and the place saved")
        verify(testRig.readFile(ini).indexOf("[General]") >= 0)
        compare(iniValue("maximized"), "false")

        w.showMaximized()
        tryCompare(w, "visibility", Window.Maximized)
        tryVerify(function() { return iniValue("maximized") === "true" }, 10000, "the maximized state saved")
        compare(iniValue("w"), "1500", "a maximized window keeps the windowed size")
        w.destroy()
        wait(0)

        var again = openWindow()
        compare(again.opening.maximized, true)
        compare([again.opening.w, again.opening.h], [1500, 820])
        verify(again.opening.keepPlace)
        tryCompare(again, "visibility", Window.Maximized)
    }

    function test_minimized_save_writes_not_maximized() {
        var w = settledWindow()
        w.width = 1400
        tryVerify(function() { return iniValue("w") === "1400" }, 10000, "the width saved")
        w.showMinimized()
        w.saveGeometry()
        compare(iniValue("maximized"), "false")
        compare(iniValue("w"), "1400")
    }

    function test_garbled_file_gives_the_first_size() {
        verify(testRig.writeFile(ini, "[General]\nw=wide\nh=\u00ff\u00fe\nx=oops\nmaximized=perhaps\n"))
        var w = openWindow()
        compare([w.width, w.height], [1480, 900])
        verify(!w.opening.keepPlace)
        verify(!w.opening.maximized)
    }

    function test_unwritable_file_never_stops_the_window() {
        testRig.makeFolder("x")
        // A folder where the file should be: nothing can be written there.
        verify(testRig.writeFile(ini + "/blocked", ""))
        var w = settledWindow()
        w.width = 1410
        w.saveGeometry()
        verify(w.visible)
        compare(w.width, 1410)
    }

    function test_no_monitor_area_keeps_the_minimum() {
        mock.area = ({})
        var w = openWindow()
        compare([w.minW, w.minH], [1280, 680])
    }

    // The test is the clock of the window's first 1500 ms and of the drawer's 400 ms snap:
    // each runs out when the test says.
    function runOut(timer) {
        verify(timer.running, "the timer was running")
        timer.stop()
        timer.triggered()
    }

    function test_resize_closes_the_drawer_at_once() {
        var w = createTemporaryObject(mainComp, testCase)
        verify(w)
        compare(w.sizeSettleTimer.interval, 1500)
        verify(w.sizeSettleTimer.running)
        w.sizeSettleTimer.interval = 0x7fffffff
        tryVerify(function() { return w.visible })
        // The opening size is set once more a moment after the window shows: that moment is
        // the test's too, so it cannot undo the resize below.
        if (w.sizeAgainTimer.running)
            runOut(w.sizeAgainTimer)
        var drawer = w.settingsDrawer
        drawer.open = true
        // The window takes its new width when the resize comes back from the system.
        var resized = false
        var seen = function() { if (w.width === 1460) resized = true }
        w.widthChanged.connect(seen)
        w.width = 1460
        tryVerify(function() { return resized }, 10000)
        w.widthChanged.disconnect(seen)
        verify(!w.sizeSettled)
        verify(drawer.open, "in the first 1500 ms a resize leaves the drawer alone")
        runOut(w.sizeSettleTimer)
        verify(w.sizeSettled)
        w.width = 1440
        tryVerify(function() { return !drawer.open })
        verify(drawer.snap)
        compare(drawer.height, drawer.headerHeight)
        compare(w.unsnapTimer.interval, 400)
        verify(w.unsnapTimer.running)
        var starts = 0
        var count = function() { if (w.unsnapTimer.running) ++starts }
        w.unsnapTimer.runningChanged.connect(count)
        // The window takes its new width when the resize comes back from the system.
        w.width = 1420
        tryVerify(function() { return starts === 1 }, 10000, "the snap lasts 400 ms after the last change")
        w.unsnapTimer.runningChanged.disconnect(count)
        verify(drawer.snap)
        runOut(w.unsnapTimer)
        verify(!drawer.snap)
    }
    // Each text size keeps its own size and place: 100 -> 125 -> 100 % finds the window as it
    // was, and the size left at 125 % is there again at 125 %.
    function test_text_size_round_trip_restores_the_size() {
        var w = openWindow()
        compare([w.width, w.height], [1480, 900])
        w.saveGeometry()
        w.destroy()
        wait(0)
        // The same monitor in 125 % units.
        mock.textScaleNow = 125
        mock.area = ({ w: 1536, h: 832 })
        var big = openWindow()
        compare([big.width, big.height], [1370, 760], "the first size that fits at 125 %")
        big.width = 1280
        big.height = 680
        tryCompare(big, "height", 680)
        big.saveGeometry()
        compare([iniValue("w125"), iniValue("h125")], ["1280", "680"])
        compare([iniValue("w"), iniValue("h")], ["1480", "900"], "the 100 % size is kept")
        big.destroy()
        wait(0)
        mock.textScaleNow = 100
        mock.area = ({ w: 1920, h: 1040 })
        var again = openWindow()
        compare([again.width, again.height], [1480, 900])
        again.destroy()
        wait(0)
        mock.textScaleNow = 125
        mock.area = ({ w: 1536, h: 832 })
        var back = openWindow()
        compare([back.width, back.height], [1280, 680])
    }
}
