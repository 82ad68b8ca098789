import QtQuick
import QtTest
import Sesquin
import "../library/rig/library.js" as Lib

// Titles and chips whole wherever the window has room for them, over the window sizes users
// meet, in both looks (the same file runs again at the 125 % text size): "Library" beside its
// count and the destination chips.
TestCase {
    id: testCase
    name: "TitlesFit"
    when: windowShown

    Component { id: mainComp; Main {} }
    property var win: null

    function initTestCase() {
        Lib.corpus = testRig.corpus()
        backend.clearQueue()
        var root = Lib.many(testRig, 128)
        verify(root !== "")
        backend.libraryRoot = root
        backend.scanLibrary()
        tryVerify(function() { return backend.scanned && !backend.scanning }, 20000)
        compare(backend.libraryCount, 128)
        win = mainComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        tryVerify(function() { return win.sizeSettled }, 10000)
    }
    function cleanupTestCase() {
        Theme.mode = "dark"
        win.destroy()
    }

    function test_whole_where_there_is_room_data() {
        var rows = []
        var sizes = [["least", 0, 0], ["1280x680", 1280, 680], ["1480x900", 1480, 900],
                     ["1920x1200", 1920, 1200]]
        var looks = ["dark", "light"]
        for (var l = 0; l < looks.length; ++l)
            for (var s = 0; s < sizes.length; ++s)
                rows.push({ tag: looks[l] + " " + sizes[s][0], look: looks[l], w: sizes[s][1], h: sizes[s][2] })
        return rows
    }
    function test_whole_where_there_is_room(data) {
        Theme.mode = data.look
        var w = data.w === 0 ? win.minimumWidth : Math.min(data.w, Screen.desktopAvailableWidth)
        var h = data.h === 0 ? win.minimumHeight : Math.min(data.h, Screen.desktopAvailableHeight)
        win.width = w
        win.height = h
        tryCompare(win.contentItem, "width", w)
        waitForRendering(win.contentItem)

        var word = findChild(win.libraryRail, "libraryWord")
        var count = findChild(win.libraryRail, "libraryCount")
        verify(!word.truncated, "“Library” whole in a rail of " + win.libraryRail.width)
        compare(word.width >= word.implicitWidth - 0.5, true)
        verify(!count.truncated, "the count whole: " + count.text)
        compare(count.text, "128 sessions")

        var bar = win.bottomBar
        var s = bar.settingsLayer
        var labels = 0
        for (var c = 0; c < 3; ++c)
            labels += Math.min(s.chipTextW[c], 160)
        if (bar.room >= bar.fixedPart + labels + 72) {
            for (c = 0; c < 3; ++c) {
                var chip = s.destinations["chip" + c]
                verify(chip.textW <= chip.cap, chip.label + " whole at " + w)
            }
        }

    }
}
