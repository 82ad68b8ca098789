import QtQuick
import QtTest
import Sesquin

// The queue list through a run of many quick sessions (the real Backend and the in-tree
// converter): while converted rows leave the top of the queue several times a second, the
// rows still queued stay drawn in the list's view. Each turn of the event loop during the run
// is a sample. (Forty sessions keep the test to seconds in the sanitized build; the rows leave
// about five times a second there, faster than the gap-closing pause used to allow.)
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
        if (!backend.converterFound)
            skip("no converter run in this build yet")
        var total = 40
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
        tryCompare(backend, "queueCount", total, 20000)
        backend.setAllChecked(true)
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        tryVerify(function() { return win.sizeSettled }, 5000)
        var list = findChild(win.queuePane, "queueList")
        var button = findChild(win.bottomBar, "convertButton")
        tryVerify(function() { return button.enabled }, 60000)
        var t0 = Date.now()
        mouseClick(button)
        tryVerify(function() { return backend.converting }, 20000)
        var samples = 0, blank = 0, least = 1e9, worst = ""
        while (backend.converting) {
            wait(0)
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
        console.log("RUN " + total + " rows in " + (Date.now() - t0) + " ms, " + samples + " samples, " + blank + " short: " + worst)
        verify(samples > 20, "the run was sampled")
        compare(blank, 0, worst)
    }
}
