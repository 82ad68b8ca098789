import QtQuick
import QtTest
import Sesquin
import "mock"

// Pictures of the run bar at the window's least width (and once at the first window size), in both looks, from a stand-in backend
// held in each state: idle, each reason Convert is grey, a run mid-sweep, paused, copying
// media, and Done; the long duplicates line also at the least bar the window leaves (the rail
// at its widest) and at the bar of a 1480 px window. Saved as run-bar-<state>-<look>.png when
// shotsDir is set, with the text size added at another than 100 % (run-bar-<state>-<look>-150.png).
TestCase {
    id: testCase
    name: "RunBarShots"
    when: windowShown

    property var mock: null
    property var win: null
    Component { id: mockComp; RunMock {} }
    Component { id: winComp; BarWindow {} }

    function init() {
        Theme.motion = 1
        mock = mockComp.createObject(testCase, {
            destMode: 2, destPath: "/home/ana/Projects/Converted sessions",
            destDisplay: "Each project gets its own folder inside /home/ana/Projects/Converted sessions, holding the project, its report and a copy of its media.",
            copyMedia: true, queueBytesText: "2.4 GB", flaggedCount: 3, flaggedText: "a · b · c",
            copyMediaLine: "Stays working if the Pro Tools folder\nis moved or archived. Adds 2.4 GB.",
            preflightTotal: 557, preflightPending: 551 })
        testRig.useBackend(mock)
    }
    function cleanup() {
        if (win)
            win.destroy()
        win = null
        testRig.useRealBackend()
        mock.destroy()
        mock = null
        Theme.queueFilter = ""
        Theme.mode = "dark"
    }
    // "-150" at the 150 % text size (QT_SCALE_FACTOR), nothing at 100 %.
    readonly property real textScale: Qt.application.screens[0].devicePixelRatio
    readonly property string sizeTag: textScale === 1 ? "" : "-" + Math.round(textScale * 100)

    function open(wide) {
        var w = wide === undefined ? 1034 : wide
        win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        win.width = w
        win.height = 180
        win.bar.y = 20
        win.bar.width = w
        win.bar.room = w
        wait(400)
    }
    function shoot(state, ready) {
        for (var look = 0; look < 2; ++look) {
            Theme.mode = look === 0 ? "dark" : "light"
            wait(400)
            if (ready)
                ready()
            var file = shotsDir + "/run-bar-" + state + "-" + (look === 0 ? "dark" : "light") + sizeTag + ".png"
            if (textScale === 1) {
                var img = grabImage(win.contentItem)
                if (shotsDir !== "")
                    img.save(file)
            } else if (shotsDir !== "") {
                // The test's grab keeps the item's logical size out of the window's larger
                // picture at another scale: the item draws itself whole, at the screen's scale.
                var saved = false
                var c = win.contentItem
                c.grabToImage(function(result) { saved = result.saveToFile(file) },
                              Qt.size(Math.round(c.width * textScale), Math.round(c.height * textScale)))
                tryVerify(function() { return saved }, 10000, file)
            }
        }
        Theme.mode = "dark"
    }

    function test_idle() { open(); shoot("idle") }
    function test_reason_filter() { Theme.queueFilter = "mix"; open(); shoot("filter") }
    function test_reason_duplicates() {
        mock.collisionCount = 2
        mock.collisionRowCount = 4
        open()
        shoot("duplicates")
    }
    // The least bar: as wide as the bar needs beside the rail dragged to its widest.
    function test_reason_duplicates_least() {
        mock.collisionCount = 2
        mock.collisionRowCount = 4
        open()
        win.bar.width = win.bar.neededWidth
        win.width = win.bar.width
        wait(400)
        shoot("duplicates-least")
    }
    function test_reason_duplicates_1480() {
        mock.collisionCount = 2
        mock.collisionRowCount = 4
        open(1480 - 246)
        shoot("duplicates-1480")
    }
    function test_reason_no_folder() {
        mock.destPath = ""
        mock.destinationUnset = true
        mock.destDisplay = "Pick a folder. Each project will get its own folder inside that folder, holding the project, its report and a copy of its media."
        open()
        shoot("no-folder")
    }
    function test_reason_nothing_selected() { mock.checkedCount = 0; open(); shoot("nothing") }
    // The bar of the first window size (1480 px less the rail): Convert and the reason line
    // at the right edge, the chips whole and centred in their column.
    function test_wide() { mock.checkedCount = 0; open(1224); shoot("wide") }
    function running() {
        open()
        mock.convert()
        mock.step(0.42, "Writing track 12 of 40")
        mock.etaText = "about 2 minutes left"
        mock.convertChanged()
        tryCompare(win.bar.progressLayer, "opacity", 1, 10000)
    }
    function test_running() {
        running()
        var pl = win.bar.progressLayer.item
        shoot("running", function() {
            tryVerify(function() { return pl.sweeps.phase > 0.55 && pl.sweeps.phase < 0.8 }, 10000)
        })
    }
    function test_paused() {
        running()
        mock.togglePause()
        wait(400)
        shoot("paused")
    }
    function test_copying() {
        running()
        mock.startCopy()
        mock.copyTick(0.35)
        mock.progressSub = "840 MB of 2.4 GB copied"
        mock.convertChanged()
        shoot("copying")
    }
    function test_done() {
        running()
        mock.finish(2, 0)
        tryCompare(win.bar.settingsLayer, "opacity", 1, 10000)
        wait(300)
        shoot("done")
    }
}
