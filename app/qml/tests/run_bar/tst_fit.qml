import QtQuick
import QtTest
import Sesquin
import "mock"

// The bar's least width and how the destination chips give way to the room the window
// leaves (the real Backend), and the layout at the window's least width: every slot shown,
// nothing overlapping.
TestCase {
    id: testCase
    name: "RunBarFit"
    when: windowShown

    property var win: null
    property var bar: null
    Component { id: winComp; BarWindow {} }

    function init() {
        win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        win.width = 1100
        bar = win.bar
        tryVerify(function() { return bar.fixedPart > 0 })
    }
    function cleanup() {
        win.destroy()
        win = null
    }
    function widths() { return bar.settingsLayer.chipTextW }
    function labels(cap) {
        var w = widths()
        return Math.min(w[0], cap) + Math.min(w[1], cap) + Math.min(w[2], cap)
    }

    function test_room_never_set_never_shrinks() {
        compare(bar.room, 1e9)
        compare(bar.chipFit, [12, 160])
        compare(bar.neededWidth, 554 + bar.settingsLayer.chipsWidth)
    }

    function test_fit_data() {
        return [
            { tag: "full edge", extra: 72, pad: 12, cap: 160 },
            { tag: "a pixel short of 12", extra: 71, pad: 10, cap: 160 },
            { tag: "padding 10 edge", extra: 60, pad: 10, cap: 160 },
            { tag: "padding 8 edge", extra: 48, pad: 8, cap: 160 },
            { tag: "a pixel short of 8", extra: 47, pad: 8, capBelow: 160 },
        ]
    }
    function test_fit(data) {
        var full = labels(160)
        var fixed = bar.fixedPart
        bar.room = fixed + full + data.extra
        bar.width = bar.room
        compare(bar.chipPad, data.pad)
        if (data.cap)
            compare(bar.chipCap, data.cap)
        else
            verify(bar.chipCap < data.capBelow)
        compare(bar.fixedPart, fixed, "fitting never moves fixedPart")
        tryVerify(function() { return bar.neededWidth <= bar.room }, 10000, "the bar fits its room")
    }

    function test_cap_steps_down_by_two_to_ninety() {
        var fixed = bar.fixedPart
        var w = widths()
        var widest = Math.max(w[0], w[1], w[2])
        verify(widest > 92, "a label long enough to be cut")
        // Each cap that cuts the widest label is the answer exactly at its own edge.
        for (var cap = Math.min(158, Math.ceil(widest / 2) * 2 - 2); cap > 90; cap -= 2) {
            bar.room = fixed + 48 + labels(cap)
            compare(bar.chipFit, [8, cap])
            bar.room = fixed + 48 + labels(cap) - 0.5
            verify(bar.chipCap < cap)
        }
        bar.room = fixed + 48 + labels(92) - 1
        compare(bar.chipFit, [8, 90])
        tryVerify(function() { return bar.neededWidth > bar.room }, 10000, "past the floor the bar may exceed its room")
        compare(bar.fixedPart, fixed)
        var chip = bar.settingsLayer.destinations.chip0
        if (chip.textW > 90)
            compare(chip.width, 90 + 2 * 8)
    }

    function test_before_the_first_measurement() {
        bar.room = 100
        bar.fixedPart = 0
        compare(bar.chipFit, [12, 160])
    }

    function test_least_window_shows_every_slot_without_overlap() {
        bar.room = 1280 - 246
        bar.width = 1280 - 246
        var s = bar.settingsLayer
        // The row and the chips are laid out before the next frame: read once they are.
        waitForItemPolished(s.copyItem.parent, 10000)
        waitForItemPolished(s.destinations.chips, 10000)
        function box(item) { var p = item.mapToItem(bar, 0, 0); return { l: p.x, r: p.x + item.width } }
        var copy = box(s.copyItem), dest = box(s.destinations), key = box(s.convertItem)
        var chips = box(s.destinations.chips)
        verify(copy.r <= dest.l, "switch " + copy.r + " | destinations " + dest.l)
        verify(chips.l >= dest.l - 0.5 && chips.r <= dest.r + 0.5, "the chips inside their column")
        verify(dest.r <= key.l, "destinations " + dest.r + " | key " + key.l)
        verify(key.r <= bar.width - Theme.s5 - Theme.s3 + 0.5, "the key inside the bar")
        verify(bar.neededWidth <= bar.width)
    }
    // The bar at the widths the window gives it over the table of window sizes (the least,
    // 1280 x 680, 1480 x 900 and 1920 x 1200 at 100 %, and their 125 % logical widths, 1280 and
    // 1536), with the rail beside it at its narrowest (246 px taken) or folded away (6 px),
    // in both looks. Convert ends on the layer's right edge, the reason line ends over the
    // key, the chips' block is centred in its column, and where the labels have their room
    // none is cut.
    function test_convert_on_the_bar_edge_data() {
        var rows = []
        var windows = [1280, 1480, 1536, 1920]
        var looks = ["dark", "light"]
        for (var l = 0; l < looks.length; ++l)
            for (var w = 0; w < windows.length; ++w)
                for (var taken = 6; taken <= 246; taken += 240)
                    rows.push({ tag: looks[l] + " " + windows[w] + " less " + taken,
                                look: looks[l], bar: windows[w] - taken })
        return rows
    }
    function test_convert_on_the_bar_edge(data) {
        Theme.mode = data.look
        backend.clearQueue()
        var dir = testRig.makeFolder("edge")
        verify(testRig.writeFile(dir + "/Edge/Edge.ptx", "\u000301010101ok\n"))
        backend.addPaths([dir + "/Edge/Edge.ptx"])
        tryCompare(backend, "queueCount", 1)
        backend.setAllChecked(false)
        bar.room = data.bar
        bar.width = data.bar
        var s = bar.settingsLayer
        var reason = s.statusRow.reasonLine
        tryCompare(s.statusRow, "heldBrief", "Nothing selected")
        tryVerify(function() { return reason.opacity === 1 })
        function box(item) { var p = item.mapToItem(bar, 0, 0); return { l: p.x, r: p.x + item.width } }
        var edge = bar.width - Theme.s5 - Theme.s3
        tryVerify(function() { return Math.abs(box(s.convertItem).r - edge) <= 0.5 }, 10000,
                  "Convert ends at " + box(s.convertItem).r + ", the edge is " + edge)
        var key = box(s.convertItem), line = box(reason), dest = box(s.destinations)
        var chips = box(s.destinations.chips), copy = box(s.copyItem)
        verify(Math.abs(line.r - key.r) <= 0.5, "the reason ends at " + line.r + " over the key's " + key.r)
        verify(line.l >= key.l - 200, "the reason line stays over the Convert column")
        verify(copy.r <= dest.l && dest.r <= key.l, "the columns in their order without overlap")
        verify(chips.l >= dest.l - 0.5 && chips.r <= dest.r + 0.5, "the chips inside their column")
        verify(Math.abs((chips.l - dest.l) - (dest.r - chips.r)) <= 1, "the chips' block centred")
        if (data.bar >= bar.fixedPart + labels(160) + 72) {
            compare(bar.chipFit, [12, 160])
            for (var c = 0; c < 3; ++c) {
                var chip = s.destinations["chip" + c]
                verify(chip.textW <= chip.cap, chip.label + " whole")
            }
        }
        backend.clearQueue()
        Theme.mode = "dark"
    }
}
