import QtQuick
import QtTest
import Qt.labs.settings
import Sesquin

// The columns through the real Backend: a switch shows its setting, a click stores the
// opposite in the setting and in vantrel.cfg, dots reset (Output's switches have none), switch 15
// is inverted, and the three-way choices and the Pro Tools theme store their values.
TestCase {
    id: tc
    name: "DrawerSwitches"
    width: 1500
    height: 900
    visible: true
    when: windowShown

    Component {
        id: drawerComp
        AdvancedDrawer { width: tc.width; snap: true; open: true }
    }

    function cleanup() { backend.restoreDefaults() }

    function makeDrawer() {
        var d = createTemporaryObject(drawerComp, tc)
        verify(d !== null)
        waitForRendering(d)
        return d
    }

    // vantrel.cfg as written: "key = value" lines, read afresh each time (never written).
    Component {
        id: cfgComp
        Settings { fileName: backend.appDataDir + "/vantrel.cfg" }
    }
    function cfgValue(key) {
        var cfg = createTemporaryObject(cfgComp, tc)
        var v = cfg.value(key, "(none)")
        cfg.destroy()
        return String(v)
    }

    function track(toggle) { return toggle.children[toggle.children.length - 2].children[0] }
    function dot(item) { return findChild(item, "changedDot") }

    function test_a_click_flips_the_setting_and_the_file() {
        var d = makeDrawer()
        var rows = [
            // switch, property, config key, value after the click
            ["noClick", "noClick", "content.no_click", true],
            ["plainMaster", "plainMaster", "master.plain", true],
            ["noClipColors", "noClipColors", "color.no_clip", true],
            ["shareAudio", "shareAudio", "media.share_audio", false],
            ["standIns", "noStandIns", "fx.no_stand_ins", true],
        ]
        for (var r of rows) {
            var t = findChild(d.grid, r[0])
            verify(t !== null, r[0])
            var before = backend[r[1]]
            mouseClick(t, 17, 10)               // on the track
            compare(backend[r[1]], r[3], r[0])
            compare(t.checked, r[0] === "standIns" ? !r[3] : r[3], r[0])
            compare(cfgValue(r[2]), r[3] ? "true" : "false", r[2] + " saved")
            mouseClick(t, 17, 10)
            compare(backend[r[1]], before, r[0] + " back")
        }
    }

    function test_a_click_on_the_label_flips_too() {
        var d = makeDrawer()
        var t = findChild(d.grid, "tempoRamps")
        mouseClick(t, 80, 10)
        compare(backend.tempoRamps, true)
    }

    function shownDots(d) {
        var shown = []
        var work = [d.grid]
        while (work.length) {
            var it = work.pop()
            if (it.objectName === "changedDot" && it.visible) {
                var owner = it
                while (owner && owner.flashWanted === undefined && owner.dotResets === undefined)
                    owner = owner.parent
                shown.push(owner ? owner.objectName : "?")
            }
            for (var i = 0; i < it.children.length; ++i)
                work.push(it.children[i])
        }
        return shown.sort()
    }

    // The tour says a dot marks a setting changed from the default: untouched, none shows.
    function test_defaults_show_no_dot() {
        var d = makeDrawer()
        compare(shownDots(d), [])
        compare(backend.flaggedCount, 0)
        compare(findChild(d.grid, "standIns").checked, true)
        for (var name of ["revealFolder", "notifyFinish", "shareAudio"])
            compare(findChild(d.grid, name).checked, true, name + " is on by default")
    }

    // Each switch moved off its default: it shows a dot exactly when the run bar counts it as
    // a changed setting, so the dots, the count, its reset and the flash walk agree.
    function test_a_dot_shows_exactly_for_a_counted_change_data() {
        return [
            { tag: "Open folder when done", name: "revealFolder", counted: false },
            { tag: "Notify when finished", name: "notifyFinish", counted: false },
            { tag: "Share one copy of audio", name: "shareAudio", counted: false },
            { tag: "Leave out Click tracks", name: "noClick", counted: true },
            { tag: "Keep the master fader", name: "plainMaster", counted: true },
            { tag: "Replace Avid plug-ins", name: "standIns", counted: true },
            { tag: "Prefer CLAP builds", name: "preferClap", counted: true },
            { tag: "Leave out clip colors", name: "noClipColors", counted: true }
        ]
    }
    function test_a_dot_shows_exactly_for_a_counted_change(row) {
        var d = makeDrawer()
        var t = findChild(d.grid, row.name)
        verify(t !== null)
        mouseClick(t, 17, 10)
        compare(backend.flaggedCount, row.counted ? 1 : 0)
        compare(shownDots(d), row.counted ? [row.name] : [])
        compare(t.flashWanted, row.counted)
        if (!row.counted)
            return
        backend.resetFlagged()
        compare(shownDots(d), [])
    }

    function test_switch_15_and_its_dot_store_inverted_values() {
        var d = makeDrawer()
        var t = findChild(d.grid, "standIns")
        verify(!dot(t).visible)
        mouseClick(t, 17, 10)
        compare(backend.noStandIns, true)
        compare(t.checked, false)
        verify(dot(t).visible)
        compare(t.flashWanted, true)
        mouseClick(dot(t))
        compare(backend.noStandIns, false)
        compare(t.checked, true)
        verify(!dot(t).visible)
    }

    function test_a_reset_dot_sets_false() {
        var d = makeDrawer()
        var t = findChild(d.grid, "truncateMidi")
        backend.truncateMidi = true
        verify(dot(t).visible)
        mouseClick(dot(t), -5, -5)   // within 6 px of the dot
        compare(backend.truncateMidi, false)
    }

    function test_switch_1_reads_for_the_platform() {
        var d = makeDrawer()
        var t = findChild(d.grid, "revealFolder")
        compare(t.label, Theme.isMac ? "Show in Finder when done" : "Open folder when done")
        verify(t.line.indexOf(Theme.isMac ? "Shows the destination in Finder" : "Opens the destination folder") === 0)
    }

    function test_no_notes_without_missing_flags() {
        var d = makeDrawer()
        compare(backend.missingFlags, [], "the converter beside the tests lists every switch")
        var work = [d.grid]
        while (work.length) {
            var it = work.pop()
            if (it.line !== undefined && typeof it.line === "string")
                verify(it.line.indexOf("Needs converter") < 0, it.objectName)
            for (var i = 0; i < it.children.length; ++i)
                work.push(it.children[i])
        }
    }

    function choiceRow(group) {
        var out = []
        var work = [group]
        while (work.length) {
            var it = work.shift()
            if (it.value !== undefined && it.picked !== undefined && it.on !== undefined)
                out.push(it)
            for (var i = 0; i < it.children.length; ++i)
                work.push(it.children[i])
        }
        return out
    }

    function test_three_way_choice() {
        var d = makeDrawer()
        var g = findChild(d.grid, "commentsMode")
        var line = findChild(g, "consequence")
        var choices = choiceRow(g)
        compare(choices.length, 3)
        compare(choices.map(function(c) { return c.label }), ["Project notes", "Item", "Nowhere"])
        compare(choices[0].on, true)
        compare(line.text, "One line per track in REAPER's project notes window.")
        mouseClick(choices[2])
        compare(backend.commentsMode, 2)
        compare(choices[2].on, true)
        compare(line.text, "Named in the report only.")
        verify(dot(g).visible)
        compare(g.flashWanted, true)
        mouseClick(dot(g))
        compare(backend.commentsMode, 0)
        verify(!dot(g).visible)
        compare(choices[0].on, true)
        // A value outside 0 to 2 lights nothing and says nothing, but is not the default.
        backend.commentsMode = 7
        compare(choices.filter(function(c) { return c.on }).length, 0)
        compare(line.text, "")
        verify(dot(g).visible)
        compare(g.flashWanted, true)
        // Choices fit their column, also where the labels are long.
        var row = choices[0].parent
        verify(row.width <= 250, "row " + row.width)
    }

    function test_pro_tools_theme() {
        var d = makeDrawer()
        var block = findChild(d.grid, "ptTheme")
        var line = findChild(block, "ptThemeLine")
        var choices = choiceRow(block)
        compare(choices.map(function(c) { return c.label }), ["Version default", "Dark mode", "Light mode"])
        compare(choices.map(function(c) { return c.value }), [0, 2, 1])
        verify(choices[0].parent.width <= 250, "row " + choices[0].parent.width)
        var rows = [
            [1, "Dark colors for every session.", 2],
            [2, "Light colors for every session.", 1],
            [0, "Dark colors for sessions from Pro Tools 2020.11 on, light for older ones.", 0],
        ]
        for (var r of rows) {
            mouseClick(choices[r[0]])
            compare(backend.ptTheme, r[2])
            compare(line.text, r[1])
            compare(choices[r[0]].on, true)
        }
        verify(!dot(block) || !dot(block).visible)
        backend.ptTheme = 5
        compare(line.text, "Dark colors for sessions from Pro Tools 2020.11 on, light for older ones.")
        compare(choices.filter(function(c) { return c.on }).length, 0)
        backend.ptTheme = 0
    }
}
