import QtQuick
import QtQuick.Controls
import QtTest
import Sesquin

// Every window and popup drawn inside the main window keeps its buttons inside the window, at
// the window sizes users meet (the least, 1280 x 680, 1480 x 900 and 1920 x 1200, or the whole
// screen where that is smaller), in both looks. The screen is 1920 x 1200, so a window sized
// from the screen instead of from the main window shows here; the same file runs again at the
// 125 % text size.
TestCase {
    id: testCase
    name: "PopupsFit"
    when: windowShown

    Component { id: mainComp; Main {} }
    property var win: null

    function initTestCase() {
        backend.clearQueue()
        var dir = testRig.makeFolder("fit")
        var paths = []
        for (var i = 0; i < 3; ++i) {
            var p = dir + "/S" + i + "/Session number " + i + ".ptx"
            verify(testRig.writeFile(p, "\u000301010101ok\n"))
            paths.push(p)
        }
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", 3)
        win = mainComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        // Whatever the start-up sequence opened is closed before the sizes are tried.
        tryVerify(function() { return win.sizeSettled }, 10000)
    }
    function cleanupTestCase() {
        Theme.mode = "dark"
        win.quitConfirmed = true
        win.destroy()
        backend.clearQueue()
    }

    // The items a user presses (anything with a clicked signal) and the scrolling bodies; what
    // lies inside a scrolling body is reached by scrolling, so only the body itself counts.
    function pressables(item, out, inBody) {
        if (!item || !item.visible || item.opacity === 0)
            return
        var body = item.contentY !== undefined && item.flickableDirection !== undefined
        if (!inBody && item.width > 0 && item.height > 0 && (typeof item.clicked === "function" || body))
            out.push(item)
        var kids = item.children
        for (var i = 0; i < kids.length; ++i)
            pressables(kids[i], out, inBody || body)
    }
    function cutOff(popup) {
        var found = []
        pressables(popup.contentItem, found, false)
        verify(found.length > 0, "something to press")
        var bad = []
        for (var i = 0; i < found.length; ++i) {
            var it = found[i]
            var p = it.mapToItem(win.contentItem, 0, 0)
            if (p.x < -0.5 || p.y < -0.5 || p.x + it.width > win.width + 0.5
                    || p.y + it.height > win.height + 0.5)
                bad.push((it.objectName || it.label || it.text || String(it).split("(")[0])
                         + " at " + Math.round(p.x) + "," + Math.round(p.y) + " "
                         + Math.round(it.width) + "x" + Math.round(it.height))
        }
        return bad
    }

    function openers() {
        var list = win.queuePane.list
        return [
            ["per-session settings", function() { list.rowSettings(0, "Session number 0"); return findChild(win, "rowSettingsDialog") }],
            ["duplicate", function() { list.duplicateRow(0, "Session number 0"); return findChild(win, "duplicateDialog") }],
            ["session details", function() { list.rowDetails(0); return findChild(win, "sessionDetailsDialog") }],
            ["presets", function() { var d = win.dialog("presetDialog"); d.openFor(0, "Session number 0"); return d }],
            ["about", function() { var d = win.dialog("aboutDialog"); d.open(); return d }],
            ["legal", function() { var d = win.dialog("legalDialog"); d.open(); return d }],
            ["shortcuts", function() { var d = win.dialog("shortcutsDialog"); d.open(); return d }],
            ["app settings", function() { win.appSettings.get().open(); return win.appSettings.get() }],
            ["what's new", function() { win.whatsNewDialog.get().openAll(); return win.whatsNewDialog.get() }],
            ["usage question", function() { win.startup.usageDialog.get().open(); return win.startup.usageDialog.get() }],
            ["usage summary", function() { win.usageSummaryDialog.get().open(); return win.usageSummaryDialog.get() }],
            ["crash offer", function() { win.startup.crashOffer.get().open(); return win.startup.crashOffer.get() }],
            ["older sessions", function() { win.startup.olderDialog.get().open(); return win.startup.olderDialog.get() }],
            ["update", function() { win.updateDialog.get().open(); return win.updateDialog.get() }],
            ["feedback", function() { var d = win.dialog("reportDialog"); d.feedback = true; d.open(); return d }],
            ["problem report", function() { var d = win.dialog("problemDialog"); d.open(); return d }],
            ["quit", function() { win.quitDialog.get().open(); return win.quitDialog.get() }],
            ["help menu", function() { var b = findChild(win, "helpBtn"); win.helpMenu.get().popup(b, 0, b.height + 4); return win.helpMenu.get() }]
        ]
    }

    function test_every_button_inside_the_window_data() {
        var rows = []
        var sizes = [["least", 0, 0], ["1280x680", 1280, 680], ["1480x900", 1480, 900],
                     ["1920x1200", 1920, 1200]]
        var looks = ["dark", "light"]
        for (var l = 0; l < looks.length; ++l)
            for (var s = 0; s < sizes.length; ++s)
                rows.push({ tag: looks[l] + " " + sizes[s][0], look: looks[l], w: sizes[s][1], h: sizes[s][2] })
        return rows
    }
    function test_every_button_inside_the_window(data) {
        Theme.mode = data.look
        var w = data.w === 0 ? win.minimumWidth : Math.min(data.w, Screen.desktopAvailableWidth)
        var h = data.h === 0 ? win.minimumHeight : Math.min(data.h, Screen.desktopAvailableHeight)
        win.width = w
        win.height = h
        tryCompare(win.contentItem, "width", w)
        tryCompare(win.contentItem, "height", h)
        var all = openers()
        for (var o = 0; o < all.length; ++o) {
            var name = all[o][0]
            var d = all[o][1]()
            tryVerify(function() { return d.opened }, 10000, name + " opens")
            // What is measured beside the window (the session details' files) is in first.
            if (d.measured !== undefined)
                tryVerify(function() { return d.measured }, 10000, name + " measured")
            // The card's layout settles over a frame or two after it opens.
            tryVerify(function() { return cutOff(d).length === 0 }, 10000)
            var bad = cutOff(d)
            compare(bad.join("; "), "", name + " at " + w + "x" + h)
            d.close()
            tryVerify(function() { return !d.visible }, 10000, name + " closes")
        }
        tryCompare(Theme, "popupsOpen", 0)
    }
}
