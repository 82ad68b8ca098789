import QtQuick
import QtTest
import Sesquin
import "mock"

// The destination chips after the bar is squeezed below its least width and grown back, as a
// window manager that ignores the window's least size allows: in one jump or dragged a step at
// a time, each step laid out before the next. Once the bar has its room again every chip is
// where and as wide as at a fresh start, with its label whole inside its outline; while
// squeezed, each label, cut or not, stays inside its outline too.
TestCase {
    id: testCase
    name: "RunBarRegrow"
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

    function chip(c) { return bar.settingsLayer.destinations["chip" + c] }
    // The bar as the window gives it: its room and its width move together, and the layout
    // runs before the window moves on.
    function resize(w) {
        bar.room = w
        bar.width = w
        waitForItemPolished(bar.settingsLayer.copyItem.parent, 10000)
        waitForItemPolished(bar.settingsLayer.destinations.chips, 10000)
    }
    function moveTo(from, to, step) {
        if (step === 0) {
            resize(to)
            return
        }
        var d = to < from ? -step : step
        for (var w = from + d; (d < 0 ? w > to : w < to); w += d)
            resize(w)
        resize(to)
    }
    // The drawn label from its first pixel to its last, in its chip.
    function labelInside(c) {
        var t = chip(c).labelItem
        return t.x >= 0 && t.x + t.paintedWidth <= chip(c).width
    }
    function geometry() {
        var g = []
        for (var c = 0; c < 3; ++c) {
            var p = chip(c).mapToItem(bar, 0, 0)
            g.push([Math.round(p.x), chip(c).width])
        }
        return g
    }

    // narrow: the squeezed width (400 is far below the floor of the chips' fit, 860 just below
    // it); down, up: the drag's step each way in px, 0 for one jump. A window dragged by hand
    // passes every pixel between, and so every step of the padding and the cap.
    function test_chips_after_a_squeeze_data() {
        return [
            { tag: "a jump down and back", narrow: 400, down: 0, up: 0 },
            { tag: "dragged a pixel at a time across the fit", narrow: 860, down: 1, up: 1 },
            { tag: "dragged 2 px at a time across the fit", narrow: 860, down: 2, up: 2 },
            { tag: "a jump down, dragged back", narrow: 860, down: 0, up: 1 },
            { tag: "dragged down, a jump back", narrow: 860, down: 1, up: 0 },
        ]
    }
    function test_chips_after_a_squeeze(data) {
        var wide = 1034
        resize(wide)
        tryCompare(bar, "chipFit", [12, 160])
        var fresh = JSON.stringify(geometry())
        var freshChips = bar.settingsLayer.chipsWidth
        for (var c = 0; c < 3; ++c)
            verify(labelInside(c) && !chip(c).labelItem.truncated, chip(c).label + " whole at the start")

        moveTo(wide, data.narrow, data.down)
        compare(bar.chipFit, [8, 90], "squeezed to the fit's floor")
        for (c = 0; c < 3; ++c)
            tryVerify(function() { return labelInside(c) }, 10000, chip(c).label + " inside its outline, squeezed")

        moveTo(data.narrow, wide, data.up)
        tryCompare(bar, "chipFit", [12, 160])
        for (c = 0; c < 3; ++c)
            tryVerify(function() { return labelInside(c) && !chip(c).labelItem.truncated }, 10000,
                      chip(c).label + " whole inside its outline")
        tryCompare(bar.settingsLayer, "chipsWidth", freshChips, 10000, "the chips' row as wide as at the start")
        tryVerify(function() { return JSON.stringify(geometry()) === fresh }, 10000,
                  "every chip where and as wide as at the start: " + fresh + " now "
                  + JSON.stringify(geometry()))
    }
}
