import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// The Filter box and the list's match group, typed into on the real Backend.
TestCase {
    id: testCase
    name: "Filter"
    when: windowShown

    property var win: null
    property var pane: null
    property var box: null
    property var field: null
    property var list: null

    Component { id: paneWin; PaneWindow {} }

    function initTestCase() {
        Q.reset(backend)
        verify(Q.add(testRig, backend, ["Drum Kit", "Bass", "drums live", "Vocals", "Big Drum", "Keys"]))
        tryCompare(backend, "queueCount", 6)
        win = paneWin.createObject(testCase)
        pane = win.pane
        list = pane.list
        box = pane.warnings.findBox
        field = box.field
        tryVerify(function() { return list.count === 6 })
    }
    function cleanupTestCase() { win.destroy() }
    function cleanup() {
        field.text = ""
        tryCompare(list, "findText", "")
        // Rows a test added go again, so every test starts from the six sessions.
        if (backend.queueCount > 6) {
            backend.clearQueueMarks()
            backend.markQueueRange(6, backend.queueCount - 1)
            backend.removeRowOrMarked(6)
        }
    }

    function shown() {
        var out = []
        for (var i = 0; i < list.count; ++i) {
            var item = list.itemAtIndex(i)
            if (item)
                out.push(item.rowIndex)
        }
        return out
    }
    function builtRows() {
        var n = 0
        var kids = list.contentItem.children
        for (var i = 0; i < kids.length; ++i)
            if (kids[i].rowIndex !== undefined)
                ++n
        return n
    }

    function test_words_table_data() {
        return [
            { tag: "Drum", typed: "Drum", words: "drum", rows: [0, 2, 4] },
            { tag: "drum", typed: "drum", words: "drum", rows: [0, 2, 4] },
            { tag: "spaces around", typed: "  drum ", words: "drum", rows: [0, 2, 4] },
            { tag: "two words as one phrase", typed: "drum kit", words: "drum kit", rows: [0] },
            { tag: "the words the other way", typed: "kit drum", words: "kit drum", rows: [] },
            { tag: "regex characters are plain", typed: "(.*", words: "(.*", rows: [] },
            { tag: "200 characters", typed: new Array(201).join("d"), words: new Array(201).join("d"), rows: [] },
        ]
    }
    function test_words_table(data) {
        field.forceActiveFocus()
        field.text = data.typed
        compare(box.words, data.words)
        compare(list.findText, data.words)
        compare(Theme.queueFilter, data.words)
        verify(list.findSettling, "no row animates for the change")
        tryVerify(function() { return list.count === data.rows.length })
        tryVerify(function() { return String(shown()) === String(data.rows) }, 10000)
        compare(box.found, data.rows.length)
        compare(findChild(list, "noMatch").visible, data.rows.length === 0)
        tryCompare(list, "findSettling", false, 10000)
    }

    function test_escape_clears_and_gives_the_keys_to_the_list() {
        field.forceActiveFocus()
        field.text = "bass"
        tryCompare(list, "count", 1)
        keyClick(Qt.Key_Escape)
        compare(field.text, "")
        compare(Theme.queueFilter, "")
        verify(list.activeFocus)
        tryCompare(list, "count", 6)
    }

    function test_while_filtered_the_grips_are_off_and_rows_match_as_they_arrive() {
        field.text = "drum"
        tryCompare(list, "count", 3)
        var grip = findChild(list.itemAtIndex(0), "card")
        verify(grip)
        verify(Q.add(testRig, backend, ["Snare Drum", "Piano"]))
        tryCompare(backend, "queueCount", 8)
        tryCompare(list, "count", 4)
        tryVerify(function() { return String(shown()) === "0,2,4,6" }, 10000, "shown: " + shown())
        backend.removeRow(7)
        backend.removeRow(6)
        tryCompare(list, "count", 3)
    }

    // An undo that puts back a renamed row resets the model with the count unchanged: the
    // filtered list still shows its matches (a run's end resets the model the same way).
    function test_a_model_reset_keeps_the_filter_applied() {
        field.text = "drum"
        tryCompare(list, "count", 3)
        backend.setRowName(1, "Bass Drum")
        backend.undo()
        tryCompare(backend.rowDetails(1), "name", "Bass")
        tryVerify(function() { return list.count === 3 })
        tryVerify(function() { return String(shown()) === "0,2,4" }, 10000, "shown: " + shown())
    }

    function test_glide_and_follow_map_the_row_to_its_place_among_the_matches() {
        field.text = "drum"
        tryCompare(list, "count", 3)
        compare(list.model.positionOf(4), 2)
        compare(list.model.positionOf(3), -1)
        list.followedRow = -7
        list.glideToRow(3)
        compare(list.followedRow, -7, "a hidden row claims nothing")
        backend.queueCurrent = 4
        compare(list.followedRow, 4)
        backend.queueCurrent = -1
    }

    function test_zy_few_delegates_for_2000_rows() {
        // 1994 copies of "Keys" under other names: nothing new matches "drum".
        var keys = 5
        for (var k = 0; k < 40 && backend.queueCount < 2000; ++k)
            backend.duplicateRowN(keys, Math.min(50, 2000 - backend.queueCount), "Keys", "")
        tryCompare(backend, "queueCount", 2000, 20000)
        field.text = "drum"
        tryCompare(list, "count", 3)
        // A keystroke stays quick: it builds rows for what shows, not for the 2000.
        verify(builtRows() <= 12, "rows built: " + builtRows())
        field.text = ""
        tryCompare(list, "count", 2000)
    }

    function test_zz_an_emptied_queue_takes_its_filter_with_it() {
        backend.clearQueue()
        tryCompare(backend, "queueCount", 0)
        verify(Q.add(testRig, backend, ["Drum Kit", "Bass"]))
        tryCompare(backend, "queueCount", 2)
        field.text = "bass"
        tryCompare(list, "count", 1)
        backend.clearQueue()
        tryCompare(field, "text", "")
        compare(Theme.queueFilter, "")
        tryCompare(box, "opacity", 0)
        compare(box.height, 28, "the line keeps its height")
        verify(!box.enabled)
    }
}
