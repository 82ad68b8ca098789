import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// The row menu on the real Backend: its words and what it acts on, for one row and for a
// row among several highlighted ones.
TestCase {
    id: testCase
    name: "RowMenu"
    when: windowShown

    property var win: null
    property var pane: null
    property var list: null
    readonly property var start: ["A", "B", "C", "D", "E", "F"]

    Component { id: paneWin; PaneWindow {} }

    function initTestCase() {
        Q.reset(backend)
        verify(Q.add(testRig, backend, start))
        tryCompare(backend, "queueCount", 6)
        win = paneWin.createObject(testCase)
        pane = win.pane
        list = pane.list
        tryVerify(function() { return list.count === 6 && list.itemAtIndex(5) !== null })
    }
    function cleanupTestCase() { win.destroy() }
    function init() {
        backend.clearAllCustom()
        for (var i = 0; i < backend.queueCount; ++i)
            backend.setRowName(i, "")
        backend.setAllChecked(true)
        backend.clearQueueMarks()
        backend.queueCurrent = -1
        tryCompare(backend, "customRowCount", 0)
    }
    function cleanup() {
        for (var i = 0; i < backend.queueCount; ++i) {
            var card = findChild(list.itemAtIndex(i), "card")
            if (card && card.rowMenu)
                card.rowMenu.close()
        }
        tryCompare(Theme, "popupsOpen", 0)
        compare(Q.names(backend), start, "each case leaves the queue as it found it")
    }

    // Opens the menu of `row` with exactly the rows in `marks` highlighted.
    function openOn(row, marks) {
        backend.clearQueueMarks()
        for (var i = 0; i < marks.length; ++i)
            backend.setQueueMarked(marks[i], true)
        var card = findChild(list.itemAtIndex(row), "card")
        card.openMenu()
        tryCompare(card.rowMenu, "opened", true)
        return card.rowMenu
    }
    // The entry whose words begin with `prefix`: { text, enabled, action }.
    function entry(menu, prefix) {
        for (var i = 0; i < menu.count; ++i) {
            var a = menu.actionAt(i)
            if (a && a.text.indexOf(prefix) === 0)
                return a
        }
        return null
    }
    // Chooses an entry as the user does: a click on its line, which also closes the menu.
    function choose(menu, text) {
        for (var i = 0; i < menu.count; ++i) {
            var a = menu.actionAt(i)
            if (a && a.text === text) {
                mouseClick(menu.itemAt(i))
                tryCompare(menu, "visible", false)
                return
            }
        }
        fail("no entry " + text)
    }
    function texts(menu, prefixes) {
        return prefixes.map(function(p) {
            var a = entry(menu, p)
            return a ? a.text + (a.enabled ? "" : " [off]") : "missing: " + p
        })
    }
    function ticked() {
        var out = []
        for (var i = 0; i < backend.queueCount; ++i)
            if (backend.rowChecked(i))
                out.push(i)
        return out
    }

    function test_counted_words_table_data() {
        return [
            { tag: "one of four highlighted", row: 2, marks: [1, 2, 3, 4], unticked: [],
              words: ["Select (4)", "Deselect (4)", "Remove (4)", "Clear settings on all 4 highlighted [off]"] },
            { tag: "one of two highlighted", row: 5, marks: [0, 5], unticked: [0, 5],
              words: ["Select (2)", "Deselect (2)", "Remove (2)", "Clear settings on all 2 highlighted [off]"] },
            // A ticked row alone: Select has nothing to do.
            { tag: "the only highlighted row", row: 2, marks: [2], unticked: [],
              words: ["Select [off]", "Deselect", "Remove from queue", "Clear this session's settings [off]"] },
            { tag: "an unticked row, nothing highlighted", row: 3, marks: [], unticked: [3],
              words: ["Select", "Deselect [off]", "Remove from queue", "Clear this session's settings [off]"] },
            // The clicked row is not among the highlighted ones: the menu speaks of it alone.
            { tag: "outside the highlight", row: 4, marks: [0, 1, 2], unticked: [],
              words: ["Select [off]", "Deselect", "Remove from queue", "Clear this session's settings [off]"] },
        ]
    }
    function test_counted_words_table(data) {
        for (var i = 0; i < data.unticked.length; ++i)
            backend.setChecked(data.unticked[i], false)
        var menu = openOn(data.row, data.marks)
        compare(texts(menu, ["Select", "Deselect", "Remove", "Clear "]), data.words)
    }

    function test_counted_entries_act_on_their_rows_table_data() {
        return [
            { tag: "Deselect (3)", row: 2, marks: [1, 2, 3], entry: "Deselect (3)",
              ticked: [0, 4, 5], names: start },
            { tag: "Deselect outside the highlight", row: 5, marks: [1, 2, 3], entry: "Deselect",
              ticked: [0, 1, 2, 3, 4], names: start },
            { tag: "Remove (3)", row: 3, marks: [1, 2, 3], entry: "Remove (3)",
              ticked: [0, 1, 2], names: ["A", "E", "F"] },
            { tag: "Remove from queue outside the highlight", row: 0, marks: [1, 2], entry: "Remove from queue",
              ticked: [0, 1, 2, 3, 4], names: ["B", "C", "D", "E", "F"] },
        ]
    }
    function test_counted_entries_act_on_their_rows_table(data) {
        var menu = openOn(data.row, data.marks)
        choose(menu, data.entry)
        compare(Q.names(backend), data.names)
        compare(ticked(), data.ticked)
        backend.undo()
        tryCompare(backend, "queueCount", 6)
        backend.setAllChecked(true)
    }

    function test_paste_words_table_data() {
        return [
            // The copied row has nothing of its own: pasting it clears.
            { tag: "bare copy, one row", from: 0, own: false, row: 3, marks: [],
              text: "Paste: clears settings (copied session has none)" },
            { tag: "bare copy, three highlighted", from: 0, own: false, row: 3, marks: [2, 3, 4],
              text: "Clear settings on all 3 highlighted (copied session has no settings)" },
            { tag: "copy with a destination, one row", from: 0, own: true, row: 3, marks: [],
              text: "Paste settings" },
            { tag: "copy with a destination, three highlighted", from: 0, own: true, row: 3, marks: [2, 3, 4],
              text: "Paste settings onto all 3 highlighted" },
        ]
    }
    function test_paste_words_table(data) {
        var dir = testRig.makeFolder("own")
        if (data.own)
            backend.setRowDestination(data.from, dir)
        backend.copyRowSettings(data.from)
        verify(backend.hasCopiedSettings)
        if (data.own)
            backend.clearRowDestination(data.from)
        // The rows pasted onto have destinations of their own first.
        backend.setRowDestination(data.row, testRig.makeFolder("before"))
        for (var i = 0; i < data.marks.length; ++i)
            backend.setRowDestination(data.marks[i], testRig.makeFolder("before"))
        var menu = openOn(data.row, data.marks)
        var paste = entry(menu, data.text)
        verify(paste !== null, "an entry reading " + data.text)
        verify(paste.enabled)
        choose(menu, data.text)
        var rows = data.marks.length > 0 ? data.marks : [data.row]
        for (var k = 0; k < rows.length; ++k) {
            compare(backend.rowDestOverridden(rows[k]), data.own, "row " + rows[k])
            if (data.own)
                compare(backend.rowDestination(rows[k]), dir)
        }
    }

    function test_use_own_name_and_default_destination_table_data() {
        return [
            { tag: "neither", renamed: false, own: false },
            { tag: "renamed", renamed: true, own: false },
            { tag: "own destination", renamed: false, own: true },
            { tag: "both", renamed: true, own: true },
        ]
    }
    function test_use_own_name_and_default_destination_table(data) {
        if (data.renamed)
            backend.setRowName(1, "Other Name")
        if (data.own)
            backend.setRowDestination(1, testRig.makeFolder("own"))
        var menu = openOn(1, [])
        var name = entry(menu, "Use session's own name")
        var dest = entry(menu, "Use default destination")
        compare(name.enabled, data.renamed)
        compare(dest.enabled, data.own)
        if (data.renamed) {
            choose(menu, "Use session's own name")
            compare(backend.rowDetails(1).name, "B", "the session's own name is back")
        }
        if (data.own) {
            menu = openOn(1, [])
            choose(menu, "Use default destination")
            compare(backend.rowDestOverridden(1), false)
        }
        compare(list.itemAtIndex(1).model.renamed, false)
    }

    // The duplicate window among the pane's own objects.
    function duplicateWindow() {
        var found = null
        function walk(o) {
            if (!o || found)
                return
            if (o.objectName === "duplicateDialog") {
                found = o
                return
            }
            // A window made when first needed hangs from its maker's item.
            if (o.item)
                walk(o.item)
            var lists = [o.resources, o.children, o.data]
            for (var l = 0; l < lists.length; ++l)
                if (lists[l])
                    for (var i = 0; i < lists[l].length; ++i)
                        walk(lists[l][i])
        }
        walk(pane)
        return found
    }

    function test_duplicate_takes_only_the_clicked_row() {
        var menu = openOn(3, [1, 3, 4])
        var dup = entry(menu, "Duplicate…")
        compare(dup.text, "Duplicate…", "one entry, no count")
        choose(menu, "Duplicate…")
        var dlg = duplicateWindow()
        verify(dlg !== null, "the pane holds a duplicate window")
        tryCompare(dlg, "opened", true)
        compare(dlg.sources, [3], "the clicked row alone, not the highlight")
        compare(dlg.madeCount, 1)
        compare(backend.rowDetails(dlg.rows[0]).session, "D", "a copy of the clicked row")
        // Leaving the window takes its copy back.
        dlg.close()
        tryCompare(dlg, "visible", false)
        tryCompare(backend, "queueCount", 6)
    }
}
