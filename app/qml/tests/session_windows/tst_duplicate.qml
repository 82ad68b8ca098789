import QtQuick
import QtTest
import Sesquin
import "rig.js" as Rig

// The duplicate window on the real backend: automatic names around names the queue already
// writes, typed names kept over count changes, the count field's bounds, and every way out.
TestCase {
    id: tc
    name: "Duplicate"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: dupComp; DuplicateDialog {} }

    function init() {
        Theme.popupsOpen = 0
        backend.nameSuffix = ""
        backend.destMode = 2
        backend.destPath = testRig.makeFolder("out")
    }
    function openOn(row) {
        var dlg = createTemporaryObject(dupComp, tc)
        dlg.openFor(row, backend.rowDisplayName(row))
        tryCompare(dlg, "opened", true)
        return dlg
    }
    function copyNames(dlg) {
        var out = []
        for (var i = 0; i < dlg.rows.length; ++i)
            out.push(backend.rowDisplayName(dlg.rows[i]))
        return out
    }

    function test_names_skip_what_the_queue_writes() {
        verify(Rig.queue(backend, testRig, ["Song", "Song 2", "song 3"]) !== "")
        var dlg = openOn(0)
        compare(copyNames(dlg), ["Song 4"])
        compare(findChild(dlg.contentItem, "duplicateStatus").text, "1 copy \u00b7 up to 50 each")
        compare(findChild(dlg.contentItem, "makeCopies").label, "Make copy")
        compare(dlg.rows[0], 1, "right after its source row")
        dlg.setCount(3)
        compare(copyNames(dlg), ["Song 4", "Song 5", "Song 6"])
        dlg.close()
    }

    function test_typed_names_survive_count_changes() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        dlg.setCount(3)
        compare(copyNames(dlg), ["Song 2", "Song 3", "Song 4"])
        dlg.setName(1, "Mix B")
        dlg.setCount(4)
        compare(copyNames(dlg), ["Song 2", "Mix B", "Song 4", "Song 3"])
        compare(dlg.rows.length, 4, "no copy of the earlier plan stays behind")
        // Lowering forgets what was typed for the dropped copies; raising names them afresh.
        dlg.setCount(5)
        dlg.setName(3, "Typed")
        dlg.setCount(2)
        compare(copyNames(dlg), ["Song 2", "Mix B"])
        dlg.setCount(4)
        compare(copyNames(dlg), ["Song 2", "Mix B", "Song 3", "Song 4"])
        dlg.close()
    }

    function test_suffix_is_added_to_the_unsuffixed_name() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        backend.nameSuffix = "_v1"
        var dlg = openOn(0)
        compare(findChild(dlg.contentItem, "duplicateTitle").text, "Duplicate Song_v1")
        compare(copyNames(dlg), ["Song 2_v1"])
        compare(backend.rowBaseName(dlg.rows[0]), "Song 2")
        dlg.close()
        backend.nameSuffix = ""
    }

    function test_count_field_bounds_data() {
        return [
            { tag: "zero", keys: "0", made: 1, shown: "1" },
            { tag: "above the most", keys: "75", made: 50, shown: "50" },
            { tag: "a fourth digit", keys: "1234", made: 50, shown: "50" },
            { tag: "letters", keys: "2x", made: 2, shown: "2" }
        ]
    }
    function test_count_field_bounds(data) {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        var field = dlg.countInput
        mouseClick(field)
        field.selectAll()
        for (var i = 0; i < data.keys.length; ++i)
            keyClick(data.keys[i])
        compare(dlg.madeCount, data.made)
        keyClick(Qt.Key_Return)  // gives up the field only
        tryVerify(function() { return !field.activeFocus })
        verify(dlg.visible)
        compare(field.text, data.shown)
        dlg.close()
    }

    function test_leaving_puts_the_queue_back_data() {
        return [ { tag: "cancel", how: "cancel" }, { tag: "cross", how: "x" }, { tag: "escape", how: "esc" } ]
    }
    function test_leaving_puts_the_queue_back(data) {
        verify(Rig.queue(backend, testRig, ["A", "B"]) !== "")
        backend.setRowOverride(0, "fades.plain", "1")
        backend.copyRowSettings(0)
        backend.undo()
        verify(backend.canRedo)
        var dlg = openOn(1)
        dlg.setCount(3)
        dlg.setName(0, "Renamed")
        backend.setRowDestination(dlg.rows[1], testRig.makeFolder("copy"))
        dlg.pasteOnto(dlg.rows)
        backend.setRowOverride(dlg.rows[2], "content.no_click", "1")
        if (data.how === "cancel")
            mouseClick(findChild(dlg.contentItem, "duplicateCancel"))
        else if (data.how === "x")
            mouseClick(findChild(dlg.contentItem, "duplicateClose"))
        else
            keyClick(Qt.Key_Escape)
        tryCompare(dlg, "visible", false)
        compare(Rig.rowNames(backend), ["A", "B"])
        compare(backend.rowOverrideCount(1), 0)
        verify(!backend.canRedo, "redo brings nothing back")
        compare(Theme.popupsOpen, 0)
    }

    function test_make_then_one_undo_removes_every_copy() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        dlg.setCount(4)
        keyClick(Qt.Key_Return)  // nothing typed in: Make
        tryCompare(dlg, "visible", false)
        compare(dlg.rows.length, 4, "no copy of the earlier plan stays behind")
        backend.undo()
        compare(Rig.rowNames(backend), ["Song"])
    }
}
