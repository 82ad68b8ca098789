import QtQuick
import QtTest
import Sesquin

// The queue list through a run of 500 quick sessions (the real Backend and the in-tree
// converter behind a stand-in that holds each conversion until the test lets it go): while
// converted rows leave the top of the queue one right after another, the rows still queued
// stay drawn in the list's view. The test lets one more conversion go at every sixth sample
// of the drawn list (a frame each), so the run has as many samples in a fast build as in a
// slow one.
TestCase {
    id: testCase
    name: "RunRows"
    when: windowShown

    Component { id: mainComp; Main {} }

    // How many rows are drawn inside the list's view: built, visible, mostly opaque and at
    // least half inside the viewport.
    function drawnRows(list) {
        var n = 0
        var kids = list.contentItem.children
        for (var i = 0; i < kids.length; ++i) {
            var it = kids[i]
            if (it.rowIndex === undefined || !it.visible || it.opacity < 0.5)
                continue
            var top = it.y - list.contentY
            if (top + it.height / 2 >= 0 && top + it.height / 2 <= list.height)
                ++n
        }
        return n
    }

    function test_rows_stay_drawn_through_a_run() {
        verify(backend.converterFound, "the converter beside the test program")
        var total = 500
        backend.clearQueue()
        var dir = testRig.makeFolder("quick")
        var demo = testRig.makeDemoSession(dir)
        verify(demo !== "")
        var paths = []
        for (var i = 0; i < total; ++i) {
            var p = dir + "/Quick " + i + ".ptx"
            verify(testRig.copyFile(demo, p))
            paths.push(p)
        }
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", total, 60000)
        backend.setAllChecked(true)
        verify(testRig.holdConversions(), "a converter that waits")
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        tryVerify(function() { return win.sizeSettled }, 10000)
        var list = findChild(win.queuePane, "queueList")
        var button = findChild(win.bottomBar, "convertButton")
        tryVerify(function() { return button.enabled }, 60000)
        mouseClick(button)
        tryVerify(function() { return backend.converting }, 20000)
        var samples = 0, blank = 0, least = 1e9, worst = ""
        // A frame is asked for each sample: a list that did not change draws none by itself.
        var sample = function() {
            wait(0)
            win.update()
            waitForRendering(list)
            var queued = backend.queueCount
            var want = Math.min(queued, Math.floor(list.height / 54))
            var drawn = drawnRows(list)
            ++samples
            if (want >= 2 && drawn < want - 1) {
                ++blank
                if (worst === "" || drawn < least) {
                    least = drawn
                    worst = drawn + " rows drawn of " + want + " with " + queued + " queued"
                    var kids = list.contentItem.children, ys = []
                    for (var k = 0; k < kids.length; ++k)
                        if (kids[k].rowIndex !== undefined)
                            ys.push(kids[k].rowIndex + "@" + Math.round(kids[k].y) + "/" + kids[k].opacity.toFixed(2) + (kids[k].visible ? "" : "h"))
                    worst += " contentY " + list.contentY + " originY " + list.originY + " h " + list.contentHeight + " : " + ys.join(" ")
                }
            }
        }
        // Held, the run moves no row.
        tryVerify(function() { return testRig.conversionsStarted() >= 1 }, 20000, "the first conversion waits")
        sample()
        compare(backend.queueCount, total)
        // One more conversion may go at every sixth sample: at a frame each, rows leave about
        // ten times a second, and the test has six samples for each; then to the run's end.
        var t0 = Date.now()
        for (var n = 1; n <= total && backend.converting; ++n) {
            testRig.letConversionsGo(n)
            for (var f = 0; f < 6; ++f)
                sample()
        }
        while (backend.converting)
            sample()
        testRig.releaseConversions()
        console.log("RUN " + total + " rows in " + (Date.now() - t0) + " ms, " + samples + " samples, " + blank + " short: " + worst)
        compare(backend.queueCount, 0, "every row was converted and left")
        verify(samples > 6 * total, samples + " samples")
        compare(blank, 0, worst)
    }
}
