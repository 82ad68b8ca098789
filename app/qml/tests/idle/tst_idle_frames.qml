import QtQuick
import QtTest
import Sesquin

// An idle window draws nothing: once what moved has come to rest, the window swaps no frame
// until something changes, in each area and state where nothing moves on screen.
TestCase {
    id: testCase
    name: "IdleFrames"
    when: windowShown

    Component { id: mainComp; Main {} }

    property var win: null
    property int frames: 0
    property double lastFrame: Date.now()

    Connections {
        target: testCase.win
        function onFrameSwapped() {
            testCase.frames += 1
            testCase.lastFrame = Date.now()
        }
    }

    // A change was drawn, then the window falls quiet for 1.5 s.
    function settles(what, since) {
        tryVerify(function() { return testCase.frames > since }, 20000, what + ": a frame is drawn")
        tryVerify(function() { return Date.now() - testCase.lastFrame >= 1500 }, 60000,
                  what + ": the window stops drawing")
    }

    function initTestCase() {
        backend.clearQueue()
        win = mainComp.createObject(testCase)
        tryVerify(function() { return win.visible })
    }

    function test_1_empty_queue() {
        settles("the empty queue", 0)
    }

    function test_2_checked_rows() {
        var dir = testRig.makeFolder("idle")
        var demo = testRig.makeDemoSession(dir)
        verify(demo !== "")
        var paths = []
        for (var i = 0; i < 3; ++i) {
            var p = dir + "/Idle " + i + ".ptx"
            verify(testRig.copyFile(demo, p))
            paths.push(p)
        }
        var since = frames
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", 3)
        settles("three checked rows", since)
    }

    function test_3_conversions_area() {
        var since = frames
        win.mainView = 1
        settles("the Conversions area", since)
        since = frames
        win.mainView = 0
        settles("back on the queue", since)
    }

    function test_4_settings_drawer() {
        var since = frames
        win.settingsDrawer.open = true
        settles("the settings drawer open", since)
        since = frames
        win.settingsDrawer.open = false
        settles("the settings drawer closed", since)
    }

    function test_5_library_scanned() {
        var lib = testRig.makeFolder("idle-library")
        verify(testRig.makeDemoSession(lib) !== "")
        var since = frames
        backend.libraryRoot = lib
        tryVerify(function() { return !backend.scanning }, 20000)
        settles("a scanned library", since)
    }

    function cleanupTestCase() {
        backend.clearQueue()
        if (win)
            win.destroy()
    }
}
