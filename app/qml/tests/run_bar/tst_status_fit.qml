import QtQuick
import QtTest
import Sesquin
import "mock"

// The settings layer's top line with long words in it, from a stand-in backend: "Projects go",
// the changed-settings count with "· reset" and the reason Convert is grey, at the widths the
// window gives the bar (the least the rail leaves at the window's least width up to a wide
// window). No two of the line's texts meet, each stays inside the line and draws inside its
// own width, "· reset" stays whole and takes its click, and a cut reason keeps its whole
// sentence in its tooltip. Run at each text size (QT_SCALE_FACTOR) by its own ctest entry.
TestCase {
    id: testCase
    name: "RunBarStatusFit"
    when: windowShown

    property var mock: null
    property var win: null
    property var bar: null
    Component { id: mockComp; RunMock { property string unwritableWhy: "" } }
    Component { id: winComp; BarWindow {} }

    function init() {
        Theme.motion = 1
        mock = mockComp.createObject(testCase, {
            destMode: 2, destPath: "/home/ana/Projects/Converted sessions",
            destDisplay: "Each project gets its own folder inside /home/ana/Projects/Converted sessions, holding the project, its report and a copy of its media." })
        testRig.useBackend(mock)
        win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        win.width = 1940
        bar = win.bar
        tryVerify(function() { return bar.fixedPart > 0 })
    }
    function cleanup() {
        win.destroy()
        win = null
        testRig.useRealBackend()
        mock.destroy()
        mock = null
    }

    function box(item) {
        var p = item.mapToItem(bar, 0, 0)
        return { l: p.x, r: p.x + item.width, t: p.y, b: p.y + item.height }
    }
    function meets(a, b) { return a.l < b.r - 0.5 && b.l < a.r - 0.5 && a.t < b.b - 0.5 && b.t < a.b - 0.5 }

    // Window widths with the rail at its narrowest (the bar's room); "least" is the bar as
    // narrow as the window lets it be there (the rail dragged to its widest).
    function test_line_fits_data() {
        var reasons = [
            { name: "duplicates", rows: 4, groups: 2, flagged: 3,
              full: "4 sessions would write the same files. Rename, move or remove one." },
            { name: "many duplicates", rows: 128, groups: 61, flagged: 12,
              full: "128 sessions would write the same files. Rename, move or remove one." },
            { name: "write-protected", flagged: 12,
              why: "The folder /home/ana/Projects/Converted sessions/Archive 2026 is write-protected. Choose another folder beside \u201cProjects go\u201d." },
            { name: "nothing selected", unchecked: true, flagged: 1, full: "Nothing selected" },
            { name: "duplicates, no count", rows: 4, groups: 2, flagged: 0,
              full: "4 sessions would write the same files. Rename, move or remove one." },
        ]
        var sizes = [
            { tag: "least", room: 1280 - 246, least: true },
            { tag: "1280", room: 1280 - 246 },
            { tag: "1370", room: 1370 - 246 },
            { tag: "1480", room: 1480 - 246 },
            { tag: "1920", room: 1920 - 246 },
        ]
        var rows = []
        for (var s = 0; s < sizes.length; ++s)
            for (var r = 0; r < reasons.length; ++r) {
                var row = Object.assign({}, reasons[r], sizes[s])
                row.tag = reasons[r].name + " at " + sizes[s].tag
                rows.push(row)
            }
        return rows
    }
    function test_line_fits(data) {
        mock.flaggedCount = data.flagged
        mock.flaggedText = "Sample rate · Bit depth · Fades"
        if (data.rows) {
            mock.collisionCount = data.groups
            mock.collisionRowCount = data.rows
        }
        if (data.why)
            mock.unwritableWhy = data.why
        if (data.unchecked)
            mock.checkedCount = 0
        bar.room = data.room
        bar.width = data.room
        if (data.least) {
            tryVerify(function() { return bar.neededWidth <= bar.room })
            bar.width = bar.neededWidth
        }
        var s = bar.settingsLayer
        var st = s.statusRow
        var full = data.full || data.why
        tryCompare(st, "heldBrief", full)
        waitForItemPolished(s.destinations.chips, 10000)
        waitForItemPolished(findChild(s, "settingsRow"), 10000)
        // Settled: the reason and the count faded in, the count's slot at its place.
        tryCompare(st.reasonLine, "opacity", 1, 10000)
        if (data.flagged > 0)
            tryCompare(st.changedContent, "opacity", 1, 10000)
        tryVerify(function() { return Math.abs(st.changedSlot.reasonRoom - (st.reasonLine.width + Theme.s4)) < 0.01 },
                  10000, "the count's slot at its place")

        var go = findChild(s, "goLabel")
        var reset = findChild(st, "resetLink")
        var texts = [go, st.reasonText]
        if (data.flagged > 0)
            texts.push(st.countLabel, reset)
        var line = box(st), layer = box(s)
        verify(box(go).l >= layer.l - 0.5, "\u201cProjects go\u201d starts inside the bar")
        for (var i = 0; i < texts.length; ++i) {
            var t = texts[i], b = box(t)
            var name = t.objectName + " [" + Math.round(b.l) + ", " + Math.round(b.r) + "]"
            verify(t.contentWidth <= t.width + 0.5, name + " draws " + t.contentWidth + " px in " + t.width)
            verify(t.width > 0, name + " is shown")
            if (t !== go)
                verify(b.l >= line.l - 0.5 && b.r <= line.r + 0.5,
                       name + " inside the line [" + Math.round(line.l) + ", " + Math.round(line.r) + "]")
            for (var j = 0; j < i; ++j) {
                var u = texts[j], c = box(u)
                verify(!meets(b, c), name + " meets " + u.objectName + " [" + Math.round(c.l) + ", " + Math.round(c.r) + "]")
            }
        }
        if (st.reasonText.truncated)
            compare(st.reasonTip, full, "a cut reason says all of it in its tooltip")
        else
            compare(st.reasonText.text, full)
        if (data.flagged > 0) {
            compare(reset.truncated, false, "\u00b7 reset whole")
            compare(reset.width, reset.implicitWidth)
            mouseClick(reset)
            compare(mock.flaggedCount, 0, "\u00b7 reset takes its click")
        }
    }
}
