import QtQuick
import QtTest
import Sesquin
import "../../Sesquin/theme/logo_looks.js" as LogoLooks

// The Logo drafts window's controls and pages: what they show comes from the Theme and what
// they send goes out through the window's signals, in the order the stored look needs.
TestCase {
    id: testCase
    name: "LogoLabControls"
    when: windowShown
    width: 600
    visible: true
    height: 200

    property var lab: null

    Component { id: labComp; LogoLab {} }
    Component { id: pillsComp; Pills {} }
    Component { id: tuneComp; Tune { width: 400 } }
    Component { id: spyComp; SignalSpy {} }

    // One window for the whole file (it is slow to make); each test starts from the Theme's
    // defaults with the window closed.
    function initTestCase() {
        lab = labComp.createObject(testCase)
    }
    function cleanupTestCase() {
        lab.destroy()
    }
    // A spy outlives its test for a moment: it lets go of the window first.
    property var spies: []
    function cleanup() {
        for (var sp of spies)
            sp.target = null
        spies = []
        lab.close()
        lab.page = 0
        for (var r of LogoLooks.storedKeys)
            Theme[r.prop] = r.value
    }
    function spy(target, signalName) {
        var s = createTemporaryObject(spyComp, testCase, { target: target, signalName: signalName })
        spies.push(s)
        return s
    }
    function sent(s) {
        var out = []
        for (var i = 0; i < s.count; ++i)
            out.push(s.signalArguments[i][0] + "=" + s.signalArguments[i][1])
        return out
    }
    function openLab(page) {
        lab.page = page
        lab.open()
        tryVerify(function() { return lab.visible })
        tryVerify(function() {
            return !isPolishScheduled(lab.column) && lab.height === Math.floor(lab.wantH)
        }, 10000)
        wait(0)
    }
    function child(name) { return findChild(lab.contentItem, name) }

    // ---- Pills ----------------------------------------------------------------------------

    function test_pills_light_only_the_owner_s_current_data() {
        return [{ tag: "middle", current: 1, lit: [false, true, false] },
                { tag: "past the end", current: 3, lit: [false, false, false] },
                { tag: "negative", current: -1, lit: [false, false, false] }]
    }
    function test_pills_light_only_the_owner_s_current(row) {
        var pills = createTemporaryObject(pillsComp, testCase,
                                          { names: ["A", "Bb", "Ccc"], current: row.current })
        var chose = spy(pills, "chose")
        // Joined: each pill starts one pixel before the previous one ends; the lit one on top.
        tryCompare(pills.children[1], "x", pills.children[0].width - 1)
        compare(pills.children[1].z, row.current === 1 ? 1 : 0)
        for (var i = 0; i < 3; ++i) {
            compare(pills.children[i].lit, row.lit[i], "pill " + i)
            compare(pills.children[i].fill, row.lit[i] ? Theme.accentDim : Theme.clear(Theme.hover))
        }
        // A click reports its index, the lit one too, and lights nothing by itself.
        mouseClick(pills.children[1])
        mouseClick(pills.children[2])
        compare(chose.count, 2)
        compare(chose.signalArguments[0][0], 1)
        compare(chose.signalArguments[1][0], 2)
        compare(pills.current, row.current)
    }

    // ---- Tune readouts and reported values ------------------------------------------------

    function test_tune_readout_shows_the_owner_s_value_data() {
        return [{ tag: "0.615", value: 0.615, text: "62%" }, { tag: "-0.105", value: -0.105, text: "-10%" },
                { tag: "-0.004 has no minus", value: -0.004, text: "0%" },
                { tag: "0.004", value: 0.004, text: "0%" }, { tag: "outside the range", value: 1.5, text: "150%" }]
    }
    function test_tune_readout_shows_the_owner_s_value(row) {
        var t = createTemporaryObject(tuneComp, testCase, { from: 0, to: 1, step: 0.01, value: row.value })
        compare(findChild(t, "readout").text, row.text)
    }

    function test_tune_reports_three_decimals_and_its_readout_waits_for_the_owner() {
        var t = createTemporaryObject(tuneComp, testCase, { from: 0.25, to: 0.9, step: 0.01, value: 0.6 })
        var moved = spy(t, "moved")
        t.slider.forceActiveFocus()
        for (var i = 0; i < 5; ++i)
            keyClick(Qt.Key_Right)
        compare(moved.count, 5)
        var want = [0.61, 0.62, 0.63, 0.64, 0.65]
        for (var k = 0; k < 5; ++k) {
            var v = moved.signalArguments[k][0]
            compare(v, want[k])     // exactly: no 0.6100000000000001
            compare(Math.round(v * 1000) / 1000, v)
        }
        compare(findChild(t, "readout").text, "60%", "the owner kept the value")
        // Dragged past the end, the value reported stays within the range.
        t.slider.value = 0.9
        keyClick(Qt.Key_Right)
        verify(moved.count === 5 || moved.signalArguments[5][0] <= 0.9)
    }

    // ---- Logo page --------------------------------------------------------------------------

    function test_size_note_and_percent_texts_follow_the_theme_data() {
        return [{ tag: "first run", scale: 1.5, lockup: 2, note: "Top left 24 px, empty queue and About 66 px.", pct: "150%" },
                { tag: "beside", scale: 1.5, lockup: 1, note: "Top left 66 px, empty queue and About 66 px.", pct: "150%" },
                { tag: "smallest inline", scale: 0.75, lockup: 0, note: "Top left 12 px, empty queue and About 33 px.", pct: "75%" },
                { tag: "1.15 inline", scale: 1.15, lockup: 0, note: "Top left 18 px, empty queue and About 51 px.", pct: "115%" },
                { tag: "largest", scale: 2.0, lockup: 0, note: "Top left 32 px, empty queue and About 88 px.", pct: "200%" }]
    }
    function test_size_note_and_percent_texts_follow_the_theme(row) {
        Theme.logoScale = row.scale
        Theme.logoLockup = row.lockup
        compare(child("sizeNote").text, row.note)
        compare(child("scaleText").text, row.pct)
        compare(child("plateSizeText").text, "62%")
    }

    function test_hundred_percent_button() {
        openLab(0)
        var scaled = spy(lab, "scaled")
        var button = child("scaleReset")
        verify(button.enabled)
        mouseClick(button)
        compare(scaled.count, 1)
        compare(scaled.signalArguments[0][0], 1.0)
        Theme.logoScale = 1.0
        verify(!button.enabled)
        mouseClick(button)
        compare(scaled.count, 1)
    }

    function test_logo_page_tiles_send_their_choice_data() {
        return [
            { tag: "draft tile keeps no plate", row: "markRow", i: 1, plate: 0, draft: 3, signal: "picked", want: [2, 0] },
            { tag: "plate tile with draft 0 sends draft 1", row: "plateRow", i: 3, plate: 0, draft: 0, signal: "picked", want: [1, 3] },
            { tag: "None tile", row: "plateRow", i: 0, plate: 2, draft: 2, signal: "picked", want: [2, 0] },
            { tag: "shape", row: "shapeRow", i: 5, plate: 0, draft: 3, signal: "styled", want: ["shape", 5] },
            { tag: "finish", row: "finishRow", i: 0, plate: 0, draft: 3, signal: "styled", want: ["finish", 0] }
        ]
    }
    function test_logo_page_tiles_send_their_choice(row) {
        Theme.logoPlate = row.plate
        Theme.logoDraft = row.draft
        openLab(0)
        var s = spy(lab, row.signal)
        var t = findChild(lab.contentItem, row.row).children[row.i]
        mouseClick(t)
        compare(s.count, 1)
        compare(s.signalArguments[0][0], row.want[0])
        compare(s.signalArguments[0][1], row.want[1])
        // Shape and finish tiles draw on a plate even when none is chosen.
        if (row.row === "shapeRow" || row.row === "finishRow")
            compare(t.plate, 1)
    }

    function test_plate_size_slider_sends_grid_values_of_two_decimals() {
        openLab(0)
        var s = spy(lab, "styled")
        var slider = child("plateSizeSlider")
        slider.forceActiveFocus()
        Theme.logoPlateSize = 0.8
        keyClick(Qt.Key_Right)
        compare(sent(s), ["plateSize=0.85"])
    }

    // ---- Leaf page --------------------------------------------------------------------------

    function test_leaf_page_defaults() {
        openLab(1)
        verify(!child("leafWarning").visible)
        var row = child("leafRow")
        for (var i = 0; i < row.children.length; ++i)
            if (row.children[i].chosen !== undefined)
                verify(!row.children[i].chosen, "leaf tile " + i + " unlit")
        var want = { leafWidth: "61%", leafConcave: "71%", leafVein: "0%", leafTip: "6%",
                     plateSize: "62%", plateX: "-10%", plateY: "6%", plateRot: "0°" }
        for (var k in want)
            compare(findChild(child("tune_" + k), "readout").text, want[k], k)
        verify(!child("resetPlacement").enabled)
        Theme.logoShape = 0
        verify(child("leafWarning").visible)
    }

    function test_leaf_preset_tile_sends_four_and_lights_once_stored() {
        openLab(1)
        var s = spy(lab, "styled")
        var willow = child("leafRow").children[5]
        mouseClick(willow)
        compare(sent(s), ["leafStyle=1", "leafWidth=0.32", "leafConcave=0.85", "leafVein=0"])
        verify(!willow.chosen, "not before the owner stores it")
        Theme.logoLeafStyle = 1
        Theme.logoLeafWidth = 0.32
        Theme.logoLeafConcave = 0.85
        Theme.logoLeafVein = 0
        verify(willow.chosen)
        Theme.logoLeafTip = 0.15
        verify(willow.chosen, "soft tips are not compared")
        Theme.logoLeafWidth = 0.33
        verify(!willow.chosen)
        Theme.logoLeafWidth = 0.32
        Theme.logoLeafStyle = 0
        verify(!willow.chosen)
        verify(child("leafRow").children[0].chosen, "Classic")
    }

    function test_drawn_leaf_slider_first_switches_to_the_drawn_leaf() {
        openLab(1)
        var s = spy(lab, "styled")
        child("tune_leafConcave").slider.forceActiveFocus()
        keyClick(Qt.Key_Left)
        compare(sent(s), ["leafStyle=1", "leafConcave=0.7"])
        s.clear()
        child("tune_plateRot").slider.forceActiveFocus()
        keyClick(Qt.Key_Left)
        compare(sent(s), ["plateRot=-1"])
    }

    function test_reset_placement_data() {
        return [{ tag: "x", key: "logoPlateX", value: -0.1 }, { tag: "y", key: "logoPlateY", value: 0.0551 },
                { tag: "turn", key: "logoPlateRot", value: 1 }, { tag: "size", key: "logoPlateSize", value: 0.6201 }]
    }
    function test_reset_placement(row) {
        openLab(1)
        var button = child("resetPlacement")
        verify(!button.enabled)
        Theme[row.key] = row.value
        verify(button.enabled)
        var s = spy(lab, "styled")
        mouseClick(button)
        compare(sent(s), ["plateX=-0.105", "plateY=0.055", "plateRot=0", "plateSize=0.62"])
    }

    // ---- Outline page -----------------------------------------------------------------------

    function test_colour_tiles_carry_at_least_the_thin_ring_data() {
        return [{ tag: "none", outline: 0, w: 2 }, { tag: "hairline", outline: 1, w: 2 },
                { tag: "medium", outline: 3, w: 3 }, { tag: "bold", outline: 5, w: 5 }]
    }
    function test_colour_tiles_carry_at_least_the_thin_ring(row) {
        Theme.logoOutline = row.outline
        openLab(2)
        var colours = child("colorRow")
        compare(colours.children.length - 1, 7)     // the tiles and their Repeater
        for (var i = 0; i < 7; ++i)
            compare(colours.children[i].width_, row.w)
        verify(child("widthRow").children[row.outline].chosen)
        verify(colours.children[1].chosen, "Teal, the default colour")
        var s = spy(lab, "styled")
        mouseClick(colours.children[4])
        mouseClick(child("aroundPills").children[1])
        mouseClick(child("widthRow").children[2])
        compare(sent(s), ["outlineColor=4", "outlineMode=1", "outline=2"])
    }
}
