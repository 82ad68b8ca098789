import QtQuick
import QtTest
import Sesquin
import "rig.js" as Rig

// The per-session settings window on the real backend: what each pill writes, one step for a
// whole highlight, the suffix field's keys, and × or Escape putting the queue back as found,
// also while a run converts a row and the window's session moves up.
TestCase {
    id: tc
    name: "RowSettings"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: dialogComp; RowSettingsDialog {} }

    function init() {
        Theme.popupsOpen = 0
        backend.nameSuffix = ""
        backend.destMode = 2
        backend.destPath = testRig.makeFolder("out")
    }

    function openOn(row) {
        var dlg = createTemporaryObject(dialogComp, tc)
        dlg.openFor(row, backend.rowDisplayName(row))
        tryCompare(dlg, "opened", true)
        return dlg
    }
    // The item scrolled into the body's view, so a click lands on it.
    function reveal(dlg, item) {
        var body = dlg.body
        var y = item.mapToItem(body.contentItem, 0, 0).y
        body.contentY = Math.max(0, Math.min(body.contentHeight - body.height, y - body.height / 2))
        return item
    }
    function pill(dlg, lineName, pillName) {
        var line = findChild(dlg.contentItem, lineName)
        verify(line, lineName)
        var p = findChild(line, pillName)
        verify(p, lineName + "/" + pillName)
        return reveal(dlg, p)
    }

    function test_pill_values_data() {
        return [
            { tag: "switch on", key: "content.no_click", pill: "on", want: "1" },
            { tag: "switch off", key: "content.no_click", pill: "off", want: "0" },
            { tag: "inverted on", key: "fx.no_stand_ins", pill: "on", want: "0" },
            { tag: "inverted off", key: "fx.no_stand_ins", pill: "off", want: "1" },
            { tag: "mode item", key: "comments.mode", pill: "mode1", want: "1" },
            { tag: "mode left out", key: "fx.bypassed", pill: "mode2", want: "2" },
            { tag: "follow again", key: "content.no_click", pill: "follow", want: "", first: "on" }
        ]
    }
    function test_pill_values(data) {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        var line = data.key.indexOf("mode") >= 0 || data.key === "fx.bypassed" ? "modeLine_" : "switchLine_"
        if (data.first)
            mouseClick(pill(dlg, line + data.key, data.first))
        mouseClick(pill(dlg, line + data.key, data.pill))
        compare(backend.rowOverride(0, data.key), data.want)
        // Exactly the clicked pill is lit, and the label and dot say whether it is pinned.
        compare(pill(dlg, line + data.key, data.pill).on, true)
        compare(dlg.changed, data.want === "" ? 0 : 1)
        dlg.done()
    }

    function test_inverted_follow_pill_reads_the_label_way() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        // The strip stores "0" for the inverted switch: its label reads on.
        compare(backend.globalSetting("fx.no_stand_ins"), "0")
        compare(pill(dlg, "switchLine_fx.no_stand_ins", "follow").label, "Follows strip \u00b7 on")
        compare(pill(dlg, "switchLine_content.no_click", "follow").label, "Follows strip \u00b7 off")
        compare(findChild(dlg, "rowSettingsSummary").text,
                "All settings follow the settings strip. Choose On or Off to pin a setting for this session.")
        verify(!findChild(dlg, "restoreDefaults").enabled)
        dlg.done()
    }

    function test_three_highlighted_rows_one_click_one_step() {
        verify(Rig.queue(backend, testRig, ["A", "B", "C", "D"]) !== "")
        backend.clearQueueMarks()
        for (var i = 0; i < 3; ++i)
            backend.setQueueMarked(i, true)
        var dlg = openOn(1)
        compare(findChild(dlg, "rowSettingsTitle").text, "Customize settings for 3 sessions")
        mouseClick(pill(dlg, "switchLine_fades.plain", "on"))
        for (i = 0; i < 3; ++i)
            compare(backend.rowOverride(i, "fades.plain"), "1")
        compare(backend.rowOverride(3, "fades.plain"), "")
        compare(findChild(dlg, "rowSettingsSummary").text, "1 setting is pinned for this session; the rest follow the strip.")
        dlg.done()
        tryCompare(dlg, "visible", false)
        backend.undo()  // one step takes all three back
        for (i = 0; i < 3; ++i)
            compare(backend.rowOverride(i, "fades.plain"), "")
        // Not highlighted while others are: the title names the session, changes reach it alone.
        var one = openOn(3)
        compare(findChild(one, "rowSettingsTitle").text, "Customize settings for D")
        mouseClick(pill(one, "switchLine_fades.plain", "off"))
        compare(backend.rowOverride(3, "fades.plain"), "0")
        compare(backend.rowOverride(0, "fades.plain"), "")
        one.done()
    }

    function test_title_cuts_long_names() {
        verify(Rig.queue(backend, testRig, ["S"]) !== "")
        var dlg = createTemporaryObject(dialogComp, tc)
        var sixty = "x".repeat(60)
        dlg.openFor(0, sixty + "y")
        compare(findChild(dlg, "rowSettingsTitle").text, "Customize settings for " + "x".repeat(59) + "\u2026")
        dlg.cancel()
        dlg.openFor(0, sixty)
        compare(findChild(dlg, "rowSettingsTitle").text, "Customize settings for " + sixty)
        dlg.cancel()
    }

    function test_suffix_return_commits_then_closes() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        var before = backend.canUndo
        var field = reveal(dlg, dlg.suffixField)
        mouseClick(field)
        verify(field.activeFocus)
        keyClick("_")
        keyClick("a")
        keyClick(";")
        keyClick("b")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return !field.activeFocus })
        verify(dlg.visible, "the first Return only commits")
        compare(backend.rowOverride(0, "output.suffix"), "_ab")
        compare(field.text, "_ab")
        compare(findChild(dlg, "projectFile").text, "Song_ab.rpp")
        keyClick(Qt.Key_Return)
        tryCompare(dlg, "visible", false)
        compare(backend.rowOverride(0, "output.suffix"), "_ab")
        verify(backend.canUndo)
        // A 41st character cannot be typed.
        var again = openOn(0)
        again.suffixField.text = "y".repeat(45)
        compare(again.suffixField.text.length, 40)
        again.cancel()
        compare(backend.rowOverride(0, "output.suffix"), "_ab")
    }

    function test_escape_in_the_suffix_field_pins_nothing() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        mouseClick(reveal(dlg, dlg.suffixField))
        keyClick("z")
        keyClick(Qt.Key_Escape)
        tryCompare(dlg, "visible", false)
        compare(backend.rowSuffixPinned(0), false)
        compare(Theme.popupsOpen, 0)
    }

    function test_open_and_done_makes_no_step() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        backend.setRowName(0, "Named")
        backend.undo()
        verify(backend.canRedo)
        var dlg = openOn(0)
        keyClick(Qt.Key_Return)  // nothing has the focus: Done at once
        tryCompare(dlg, "visible", false)
        verify(backend.canRedo, "no undo step was taken")
        compare(backend.rowOverrideCount(0), 0)
    }

    // Pins, a folder and a paste, then × or Escape: the queue and the undo history as before.
    function test_discard_puts_everything_back_data() {
        return [ { tag: "close cross", how: "x" }, { tag: "escape", how: "esc" } ]
    }
    function test_discard_puts_everything_back(data) {
        verify(Rig.queue(backend, testRig, ["A", "B"]) !== "")
        backend.setRowOverride(1, "content.skip_hidden", "1")
        backend.copyRowSettings(1)
        backend.setRowName(0, "Kept")  // the step before the window
        var dlg = openOn(0)
        mouseClick(pill(dlg, "switchLine_content.no_click", "on"))
        backend.setRowDestination(0, testRig.makeFolder("own"))  // as the folder picker does
        mouseClick(findChild(dlg, "pasteSettings"))
        compare(backend.rowOverride(0, "content.skip_hidden"), "1")
        if (data.how === "x")
            mouseClick(findChild(dlg, "rowSettingsClose"))
        else
            keyClick(Qt.Key_Escape)
        tryCompare(dlg, "visible", false)
        compare(backend.rowOverrideCount(0), 0)
        compare(backend.rowDestOverridden(0), false)
        compare(backend.rowOverride(1, "content.skip_hidden"), "1")
        backend.undo()  // the rename before the window is the next step back
        compare(backend.rowDisplayName(0), "A")
    }

    function test_discard_while_a_run_converts_a_row() {
        var dir = Rig.queue(backend, testRig, ["First", "Second"])
        verify(dir !== "")
        backend.setChecked(1, false)
        var dlg = openOn(1)
        mouseClick(pill(dlg, "switchLine_content.no_click", "on"))
        backend.convert()
        tryVerify(function() { return !backend.converting }, 60000)
        compare(backend.queueCount, 1)
        // The window kept its session, now the first row, and pins land on it.
        compare(dlg.forRow, 0)
        compare(backend.rowDisplayName(0), "Second")
        mouseClick(pill(dlg, "switchLine_fades.plain", "on"))
        compare(backend.rowOverride(0, "fades.plain"), "1")
        keyClick(Qt.Key_Escape)
        tryCompare(dlg, "visible", false)
        compare(backend.queueCount, 1, "the converted row never comes back")
        compare(Rig.rowNames(backend), ["Second"])
        compare(backend.rowOverrideCount(0), 0)
    }

    function test_window_closes_when_its_session_converts() {
        verify(Rig.queue(backend, testRig, ["Only"]) !== "")
        var dlg = openOn(0)
        backend.convert()
        tryCompare(dlg, "visible", false, 60000)
        tryVerify(function() { return !backend.converting }, 60000)
        compare(Theme.popupsOpen, 0)
    }
}
