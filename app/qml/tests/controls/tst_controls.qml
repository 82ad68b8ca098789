import QtQuick
import QtTest
import Sesquin

TestCase {
    id: testCase
    name: "Controls"
    width: 480
    height: 320
    visible: true
    when: windowShown

    function cleanup() {
        Theme.mode = "dark"
        Theme.motion = 1.0
    }

    Component { id: toggleComp; Toggle { width: 320 } }
    Component {
        id: ownedToggle
        Toggle {
            property bool setting: false
            width: 320
            label: "Copy media"
            checked: setting
            onToggled: function(on) { setting = on }
        }
    }
    Component { id: checkboxComp; Checkbox {} }
    Component { id: buttonComp; TextButton { label: "Save" } }
    Component { id: dotComp; Dot {} }
    Component { id: arrowComp; ArrowGlyph {} }
    Component { id: spyComp; SignalSpy {} }

    function spy(target, signalName) {
        return createTemporaryObject(spyComp, testCase, { target: target, signalName: signalName })
    }

    function test_toggle_click_changes_nothing_until_the_owner_writes() {
        var t = createTemporaryObject(toggleComp, testCase, { label: "Copy media" })
        var toggled = spy(t, "toggled")
        mouseClick(t, 17, 10)            // the track
        compare(toggled.count, 1)
        compare(toggled.signalArguments[0][0], true)
        compare(t.checked, false)
        mouseClick(t, 60, 10)            // the label
        compare(toggled.count, 2)
        compare(t.checked, false)

        var owned = createTemporaryObject(ownedToggle, testCase, { y: 100 })
        mouseClick(owned, 17, 10)
        compare(owned.checked, true)
        mouseClick(owned, 17, 10)
        compare(owned.checked, false)
    }

    function test_toggle_disabled_emits_nothing() {
        var t = createTemporaryObject(toggleComp, testCase, { label: "Off", enabled: false })
        var toggled = spy(t, "toggled")
        mouseClick(t, 17, 10)
        compare(toggled.count, 0)
    }

    function test_toggle_dot_data() {
        return [
            { tag: "away from default, resets", flagged: true, defaultOn: false, checked: true, dotResets: true, shown: true, resets: 1, flash: true },
            { tag: "indicator only", flagged: true, defaultOn: false, checked: true, dotResets: false, shown: true, resets: 0, flash: false },
            { tag: "at default", flagged: true, defaultOn: true, checked: true, dotResets: true, shown: false, resets: 0, flash: false },
            { tag: "not flagged", flagged: false, defaultOn: false, checked: true, dotResets: true, shown: false, resets: 0, flash: false }
        ]
    }
    function test_toggle_dot(row) {
        var t = createTemporaryObject(toggleComp, testCase, {
            label: "Short", flagged: row.flagged, defaultOn: row.defaultOn,
            checked: row.checked, dotResets: row.dotResets })
        compare(t.flashWanted, row.flash)
        var toggled = spy(t, "toggled")
        var resets = spy(t, "resetRequested")
        var dotItem = findChild(t, "changedDot")
        verify(dotItem !== null)
        compare(dotItem.visible, row.shown)
        if (!row.shown)
            return
        var p = dotItem.mapToItem(t, dotItem.width / 2, dotItem.height / 2)
        mouseClick(t, p.x + 5, p.y)      // inside the 6 px reach around the dot
        compare(resets.count, row.resets)
        compare(toggled.count, 0)
    }

    function test_toggle_without_line_has_no_consequence_area() {
        var t = createTemporaryObject(toggleComp, testCase, { label: "Plain" })
        compare(t.implicitHeight, 20)
        var withLine = createTemporaryObject(toggleComp, testCase, { label: "Plain", line: "Does a thing." })
        compare(withLine.implicitHeight, 20 + 2 + 2 * 1.35 * 12)
    }

    // The area grows with a long sentence up to max(lines, 4) + 6 lines, then cuts its end.
    function test_toggle_consequence_cap_data() {
        return [
            { tag: "default floor", lines: 2, sentences: 40, cap: 10 },
            { tag: "floor of 5", lines: 5, sentences: 40, cap: 11 },
            { tag: "short text keeps the floor", lines: 5, sentences: 1, cap: 11 }
        ]
    }
    function test_toggle_consequence_cap(row) {
        var words = []
        for (var i = 0; i < row.sentences; ++i)
            words.push("Every fade is written as an ordinary fade.")
        var t = createTemporaryObject(toggleComp, testCase, {
            label: "Long", line: words.join(" "), lines: row.lines })
        var text = findChild(t, "consequenceText")
        verify(text !== null)
        tryCompare(text, "text", t.line)
        var floor = row.lines * 1.35 * 12
        if (row.sentences === 1) {
            compare(text.truncated, false)
            compare(t.implicitHeight, 20 + 2 + floor)
            return
        }
        compare(text.lineCount, row.cap)
        verify(text.truncated)
        // The area holds the capped lines and no more.
        fuzzyCompare(t.implicitHeight, 20 + 2 + Math.max(floor, text.implicitHeight), 0.5)
        verify(text.implicitHeight < (row.cap + 1) * 1.35 * 12 * 1.2, String(text.implicitHeight))
    }

    function test_toggle_swap_goes_straight_to_the_final_words() {
        var t = createTemporaryObject(toggleComp, testCase, {
            label: "Copy media", line: "Copies the media.", lineOff: "Reads in place." })
        compare(t.shownLine, "Reads in place.")
        var shown = spy(t, "shownLineChanged")
        // The switch flips and, in the same pass, the on-sentence changes.
        t.checked = true
        t.line = "Copies 2 GB of media."
        tryCompare(t, "shownLine", "Copies 2 GB of media.", 10000)
        tryCompare(t, "swapRunning", false, 10000)
        wait(50)
        compare(shown.count, 1)

        // lineOff empty: the line stays in both states and no swap starts.
        var same = createTemporaryObject(toggleComp, testCase, { label: "x", line: "Always this." })
        var sameSpy = spy(same, "shownLineChanged")
        same.checked = true
        wait(50)
        compare(same.swapRunning, false)
        compare(sameSpy.count, 0)
    }

    function test_toggle_text_arriving_while_fading_in_gets_one_more_swap() {
        var t = createTemporaryObject(toggleComp, testCase, {
            label: "Copy media", line: "On.", lineOff: "Off." })
        var shown = spy(t, "shownLineChanged")
        t.checked = true
        tryCompare(t, "swapReplaced", true, 10000)    // now fading in
        t.line = "On, with more."
        tryCompare(t, "shownLine", "On, with more.", 10000)
        tryCompare(t, "swapRunning", false, 10000)
        compare(shown.count, 2)
    }

    function test_checkbox_data() {
        return [
            { tag: "14", size: 14, leg: 2, lift: 1 },
            { tag: "18", size: 18, leg: 2.34, lift: 1 },
            { tag: "30", size: 30, leg: 3.9, lift: 2 }
        ]
    }
    function test_checkbox(row) {
        var c = createTemporaryObject(checkboxComp, testCase, { x: 20, y: 20, size: row.size })
        fuzzyCompare(c.legWidth, row.leg, 0.001)
        compare(c.lift, row.lift)
        var toggled = spy(c, "toggled")
        mouseClick(c, -4, -4)            // within the 6 px margin
        compare(toggled.count, 1)
        compare(toggled.signalArguments[0][0], true)
        compare(c.checked, false)
        mouseClick(c, -9, -9)            // beyond it
        compare(toggled.count, 1)
    }

    function test_text_button_disabled_ignores_clicks() {
        var b = createTemporaryObject(buttonComp, testCase)
        var clicked = spy(b, "clicked")
        mouseClick(b)
        compare(clicked.count, 1)
        b.enabled = false
        compare(b.opacity, 0.4)
        mouseClick(b)
        compare(clicked.count, 1)
        compare(b.implicitHeight, 28)
    }

    function test_dot_tone_map_data() {
        return [
            { tag: "attention", tone: "attention", dark: "#f0c24b", light: "#e8b100" },
            { tag: "ok", tone: "ok", dark: "#7cc48c", light: "#43b866" },
            { tag: "danger", tone: "danger", dark: "#dd7676", light: "#e05252" },
            { tag: "accent", tone: "accent", dark: "#6db8a7", light: "#3aa88d" },
            { tag: "faint keeps its own colour", tone: "textFaint", dark: "#9494a0", light: "#6f6f7a" }
        ]
    }
    function test_dot_tone_map(row) {
        var d = createTemporaryObject(dotComp, testCase)
        d.tone = Qt.binding(function() { return Theme[row.tone] })
        verify(Qt.colorEqual(d.fill, row.dark), String(d.fill))
        tryVerify(function() { return Qt.colorEqual(d.color, row.dark) }, 10000)
        Theme.beginSwitch()
        Theme.mode = "light"
        verify(Qt.colorEqual(d.fill, row.light), String(d.fill))
        wait(20)
        verify(Qt.colorEqual(d.color, row.light), String(d.color))
    }

    function test_dot_pulse_stops_fully_opaque() {
        var d = createTemporaryObject(dotComp, testCase, { pulsing: true })
        tryVerify(function() { return d.opacity < 0.8 }, 10000)
        d.pulsing = false
        compare(d.opacity, 1.0)
        wait(50)
        compare(d.opacity, 1.0)
    }

    // Every breathing dot steps on the Theme's one clock, which runs only while some dot
    // breathes: each way a dot stops breathing gives its share back and leaves it opaque.
    function test_dot_breath_clock_data() {
        return [
            { tag: "pulsing turned off", stop: function(d) { d.pulsing = false } },
            { tag: "hidden", stop: function(d) { d.visible = false } },
            { tag: "destroyed", stop: function(d) { d.destroy() } }
        ]
    }
    function test_dot_breath_clock(row) {
        compare(Theme.breathers, 0)
        var dots = [createTemporaryObject(dotComp, testCase, { pulsing: true }),
                    createTemporaryObject(dotComp, testCase, { pulsing: true, x: 20 })]
        var still = createTemporaryObject(dotComp, testCase, { x: 40 })
        compare(Theme.breathers, 2)
        verify(Theme.breathClock.running)
        tryVerify(function() { return dots[0].opacity < 0.8 && dots[1].opacity < 0.8 }, 10000)
        compare(still.opacity, 1.0)
        row.stop(dots[0])
        tryCompare(Theme, "breathers", 1)
        verify(Theme.breathClock.running, "the other dot still breathes")
        row.stop(dots[1])
        tryCompare(Theme, "breathers", 0)
        verify(!Theme.breathClock.running)
        if (row.tag !== "destroyed") {
            compare(dots[0].opacity, 1.0)
            compare(dots[1].opacity, 1.0)
        }
    }

    // Two breathing dots cost the window one frame a step of the clock, not one each, and
    // not one for every frame the display could show.
    function test_dot_breath_draws_once_a_step() {
        var win = testCase.Window.window
        var dots = [createTemporaryObject(dotComp, testCase, { pulsing: true }),
                    createTemporaryObject(dotComp, testCase, { pulsing: true, x: 20 })]
        var frames = 0
        var steps = 0
        var onFrame = function() { frames += 1 }
        var onStep = function() { steps += 1 }
        win.frameSwapped.connect(onFrame)
        Theme.breathTickChanged.connect(onStep)
        tryVerify(function() { return steps >= 20 }, 10000)
        win.frameSwapped.disconnect(onFrame)
        Theme.breathTickChanged.disconnect(onStep)
        verify(frames > 0, "the breath is drawn")
        verify(frames <= steps + 2, frames + " frames in " + steps + " steps")
    }

    function test_arrow_head_data() {
        return [
            { tag: "implicit 30x14", w: 0, h: 0, head: 11.2 },
            { tag: "40x14, bound by the height", w: 40, h: 14, head: 11.2 },
            { tag: "20x14, bound by the width", w: 20, h: 14, head: 9 }
        ]
    }
    function test_arrow_head(row) {
        var a = createTemporaryObject(arrowComp, testCase)
        if (row.w > 0) { a.width = row.w; a.height = row.h }
        fuzzyCompare(a.head, row.head, 0.0001)
    }
}
