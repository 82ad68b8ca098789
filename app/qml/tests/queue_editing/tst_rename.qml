import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// Renaming a row in place, with a project-name suffix in force, on the real Backend.
TestCase {
    id: testCase
    name: "Rename"
    when: windowShown

    property var win: null
    property var list: null
    property string suffixBefore: ""

    Component { id: paneWin; PaneWindow {} }

    function initTestCase() {
        Q.reset(backend)
        verify(Q.add(testRig, backend, ["Drums", "Bass"]))
        tryCompare(backend, "queueCount", 2)
        suffixBefore = backend.nameSuffix
        backend.nameSuffix = "_v2"
        win = paneWin.createObject(testCase)
        list = win.pane.list
        tryVerify(function() { return list.count === 2 && list.itemAtIndex(1) !== null })
    }
    function cleanupTestCase() {
        backend.nameSuffix = suffixBefore
        win.destroy()
    }
    function init() {
        backend.setRowName(0, "Old name")
        tryCompare(backend.rowDetails(0), "name", "Old name_v2")
    }

    function card() { return findChild(list.itemAtIndex(0), "card") }
    function editor() { return findChild(list.itemAtIndex(0), "nameEdit") }

    function test_ending_a_rename_data() {
        return [
            { tag: "Return stores", typed: "New name", end: "return", name: "New name_v2", renamed: true },
            { tag: "Return stores it trimmed", typed: "  New name  ", end: "return", name: "New name_v2", renamed: true },
            { tag: "Escape keeps the old name", typed: "New name", end: "escape", name: "Old name_v2", renamed: true },
            { tag: "a press elsewhere keeps it", typed: "New name", end: "press", name: "Old name_v2", renamed: true },
            { tag: "losing the keys stores", typed: "New name", end: "focus", name: "New name_v2", renamed: true },
            { tag: "losing the keys with a blank keeps it", typed: "   ", end: "focus", name: "Old name_v2", renamed: true },
            { tag: "empty gives the session's name", typed: "", end: "return", name: "Drums_v2", renamed: false },
            { tag: "spaces give the session's name", typed: "   ", end: "return", name: "Drums_v2", renamed: false },
            { tag: "the session's own name clears it", typed: "Drums", end: "return", name: "Drums_v2", renamed: false },
        ]
    }
    function test_ending_a_rename(data) {
        backend.requestRename(0)
        tryCompare(card(), "editingName", true)
        var ed = editor()
        compare(ed.text, "Old name", "the editor starts from the rename, without the suffix")
        compare(ed.selectedText, "Old name")
        verify(ed.activeFocus)
        ed.text = data.typed
        if (data.end === "return") {
            keyClick(Qt.Key_Return)
        } else if (data.end === "escape") {
            keyClick(Qt.Key_Escape)
        } else if (data.end === "press") {
            var p = findChild(list.itemAtIndex(1), "card").mapToItem(null, 300, 20)
            backend.pointerPressed(p.x, p.y, Qt.LeftButton, Qt.NoModifier)
            backend.pointerReleased()
        } else {
            ed.focus = false
        }
        compare(card().editingName, false)
        tryCompare(backend.rowDetails(0), "name", data.name)
        compare(findChild(list.itemAtIndex(0), "nameText").text, data.name, "never a double suffix")
        compare(backend.queueModel.data(backend.queueModel.index(0, 0), 257 + 10), data.renamed)
    }

    function test_the_editor_refuses_a_101st_character_and_previews_refused_characters() {
        backend.requestRename(0)
        tryCompare(card(), "editingName", true)
        var ed = editor()
        ed.text = ""
        for (var i = 0; i < 101; ++i)
            keyClick("x")
        compare(ed.text.length, 100)
        ed.selectAll()
        keyClick(Qt.Key_Delete)
        ed.insert(0, "a/b:c*")
        var line = findChild(list.itemAtIndex(0), "stateLine")
        compare(line.text, "Will be saved as \u201ca-b-c-_v2\u201d")
        tryCompare(line, "color", Theme.attention)
        ed.text = "plain"
        verify(line.text.indexOf("Will be saved as") < 0, "a name kept exactly needs no note")
        keyClick(Qt.Key_Escape)
    }

    function test_a_tap_on_the_letters_opens_the_editor_and_keeps_the_highlight() {
        var area = findChild(list.itemAtIndex(0), "nameArea")
        backend.clearQueueMarks()
        backend.setQueueMarked(0, true)
        backend.queueCurrent = 0
        mouseClick(area, 5, area.height / 2)
        tryCompare(card(), "editingName", true)
        tryVerify(function() { return backend.queueMarked(0) && backend.queueCurrent === 0 })
        keyClick(Qt.Key_Escape)
        // A Ctrl-click is a selection gesture, never a rename.
        mouseClick(area, 5, area.height / 2, Qt.LeftButton, Qt.ControlModifier)
        wait(50)
        compare(card().editingName, false)
    }
}
