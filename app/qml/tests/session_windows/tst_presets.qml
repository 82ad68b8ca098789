import QtQuick
import QtTest
import Sesquin
import "rig.js" as Rig

// The presets window on the real backend: the highlight follows the strip's settings, Replace
// for a name that exists, a two-click delete that disarms, and the session kind following its
// session when rows before it leave.
TestCase {
    id: tc
    name: "Presets"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: presetComp; PresetDialog {} }

    function init() {
        Theme.popupsOpen = 0
        backend.restoreDefaults()
        var names = backend.presetNames(false)
        for (var i = 0; i < names.length; ++i)
            backend.deletePreset(names[i], false)
        names = backend.presetNames(true)
        for (i = 0; i < names.length; ++i)
            backend.deletePreset(names[i], true)
    }
    function openStrip() {
        var dlg = createTemporaryObject(presetComp, tc)
        dlg.openFor(-1, "")
        tryCompare(dlg, "opened", true)
        return dlg
    }
    function presetRow(dlg, name) {
        var r = null
        tryVerify(function() {
            r = findChild(dlg.contentItem, "presetRow_" + name)
            return r !== null && dlg.presetList.height >= r.y + r.height
        })
        waitForRendering(dlg.contentItem)
        return r
    }
    function save(dlg, name) {
        dlg.nameInput.text = name
        dlg.saveNow()
    }

    function test_highlight_follows_the_strip() {
        var dlg = openStrip()
        verify(!findChild(dlg.contentItem, "kindPills").visible)
        backend.noClick = true
        save(dlg, "Clicks out")
        var row = presetRow(dlg, "Clicks out")
        verify(row.active)
        backend.noClick = false  // as the drawer's switch does
        verify(!row.active)
        backend.noClick = true
        verify(row.active)
        // A click on the lit row puts the strip back to its defaults.
        mouseClick(row)
        compare(backend.noClick, false)
        verify(!row.active)
        mouseClick(row)
        compare(backend.noClick, true)
        dlg.close()
    }

    function test_replace_for_an_existing_name() {
        var dlg = openStrip()
        save(dlg, "Mix 10")
        save(dlg, "Mix 9")
        compare(dlg.names, ["Mix 9", "Mix 10"])
        var button = findChild(dlg.contentItem, "saveButton")
        dlg.nameInput.text = "  Mix 9 "
        compare(button.label, "Replace")
        dlg.nameInput.text = "mix 9"
        compare(button.label, "Save")
        dlg.nameInput.text = "   "
        verify(!button.enabled)
        dlg.nameInput.text = "x".repeat(70)
        compare(dlg.nameInput.text.length, 60)
        dlg.close()
    }

    function test_delete_arms_and_expires() {
        var dlg = openStrip()
        save(dlg, "Gone")
        var row = presetRow(dlg, "Gone")
        var del = findChild(row, "deleteButton")
        mouseClick(del)
        compare(del.label, "Sure?")
        tryCompare(del, "label", "Delete", 10000)
        compare(dlg.names, ["Gone"])
        mouseClick(del)
        mouseClick(del)
        tryCompare(dlg, "names", [])
        verify(findChild(dlg.contentItem, "noPresets").visible)
        dlg.close()
    }

    // A name typed into "Save as" is never dropped without a word: Done says it saves (or
    // replaces) and does; Escape and a press outside keep it for the next opening, unsaved.
    function test_done_saves_a_typed_name() {
        var dlg = openStrip()
        var done = findChild(dlg.contentItem, "presetsDone")
        compare(done.label, "Done")
        dlg.nameInput.text = "Tracking"
        compare(done.label, "Save and close")
        mouseClick(done)
        tryCompare(dlg, "visible", false)
        compare(backend.presetNames(false), ["Tracking"])

        dlg.openFor(-1, "")
        tryCompare(dlg, "opened", true)
        compare(dlg.nameInput.text, "", "a saved name is not typed again")
        backend.noClick = true
        dlg.nameInput.text = "Tracking"
        compare(done.label, "Replace and close")
        mouseClick(done)
        tryCompare(dlg, "visible", false)
        compare(backend.presetNames(false), ["Tracking"])
        backend.noClick = false
        dlg.openFor(-1, "")
        tryCompare(dlg, "opened", true)
        var row = presetRow(dlg, "Tracking")
        verify(!row.active)
        backend.noClick = true
        verify(row.active, "the preset was replaced by the settings of the second Done")
        dlg.close()
    }
    function test_escape_keeps_a_typed_name_unsaved_data() {
        return [{ tag: "escape", how: "escape" }, { tag: "press outside", how: "outside" }]
    }
    function test_escape_keeps_a_typed_name_unsaved(data) {
        var dlg = openStrip()
        dlg.nameInput.text = "Half typed"
        if (data.how === "escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(tc, 5, 5)
        tryCompare(dlg, "visible", false)
        compare(backend.presetNames(false), [])
        dlg.openFor(-1, "")
        tryCompare(dlg, "opened", true)
        compare(dlg.nameInput.text, "Half typed")
        dlg.close()
    }

    function test_session_kind_follows_its_session() {
        verify(Rig.queue(backend, testRig, ["First", "Second"]) !== "")
        backend.setChecked(1, false)
        backend.setRowOverride(1, "fades.plain", "1")
        var dlg = createTemporaryObject(presetComp, tc)
        dlg.openFor(1, "Second")
        tryCompare(dlg, "opened", true)
        verify(dlg.row)
        compare(findChild(dlg.contentItem, "sessionPill").label, "This session (Second)")
        backend.destMode = 2
        backend.destPath = testRig.makeFolder("out")
        backend.convert()
        tryVerify(function() { return !backend.converting }, 60000)
        compare(dlg.forRow, 0)
        save(dlg, "Fades")
        compare(backend.presetChangeCount("Fades", true), 1, "saved from the session that moved up")
        // Its session gone too, the window falls back to the strip's presets.
        backend.removeRow(0)
        compare(dlg.forRow, -1)
        verify(!dlg.row)
        dlg.close()
    }
}
