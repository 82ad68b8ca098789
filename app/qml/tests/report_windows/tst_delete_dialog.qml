import QtQuick
import QtTest
import Sesquin
import "rig"

// The delete confirmation: what opens it, the safe keys, the last-copy warning and the
// answer of the deletion (a mock stands in for the deletion's texts and its signal).
TestCase {
    id: testCase
    name: "DeleteConversions"
    width: 800
    height: 800
    visible: true
    when: windowShown

    property var mock: null
    Component { id: mockComp; ReportMock {} }
    Component { id: dialogComp; DeleteConversionsDialog {} }

    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        var kids = item.children
        for (var i = 0; i < kids.length; ++i) {
            var found = findNamed(kids[i], name)
            if (found)
                return found
        }
        return null
    }
    function part(w, name) { return findNamed(w.contentItem, name) }
    function useMock() {
        mock = mockComp.createObject(testCase)
        mock.planAnswer = "2 conversions, 3 MB on disk."
        testRig.useBackend(mock)
    }
    function ask(d) {
        d.ask()
        tryVerify(function() { return d.opened })
    }
    function init() { Theme.popupsOpen = 0 }
    function cleanup() {
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
    }

    function test_nothing_marked_opens_nothing() {
        // The real Backend: no conversion is marked, so there is no plan.
        var d = createTemporaryObject(dialogComp, testCase)
        d.ask()
        wait(20)
        verify(!d.visible)
        compare(Theme.popupsOpen, 0)
    }

    function test_keys_and_presses_that_close_without_deleting_data() {
        return [ { tag: "return", key: Qt.Key_Return }, { tag: "enter", key: Qt.Key_Enter },
                 { tag: "escape", key: Qt.Key_Escape }, { tag: "cancel" } ]
    }
    function test_keys_and_presses_that_close_without_deleting(row) {
        useMock()
        var d = createTemporaryObject(dialogComp, testCase)
        ask(d)
        compare(Theme.popupsOpen, 1)
        compare(part(d, "deletePlan").text, "2 conversions, 3 MB on disk.")
        verify(part(d, "untouched").visible)
        if (row.key !== undefined)
            keyClick(row.key)
        else
            mouseClick(part(d, "deleteCancel"))
        tryVerify(function() { return !d.visible })
        compare(mock.count("deleteMarkedConversions"), 0)
        compare(Theme.popupsOpen, 0)
    }

    function test_a_press_outside_leaves_it_open() {
        useMock()
        var d = createTemporaryObject(dialogComp, testCase)
        ask(d)
        mouseClick(testCase, 5, 5)
        wait(20)
        verify(d.visible)
    }

    function test_last_copy_warning_data() {
        return [
            { tag: "none", n: 0 },
            { tag: "one", n: 1, start: "One of these projects holds the only copy of its audio." },
            { tag: "two", n: 2, start: "2 of these projects hold the only copy of their audio." }
        ]
    }
    function test_last_copy_warning(row) {
        useMock()
        mock.lastCopyAnswer = row.n
        mock.sharedAnswer = row.n === 2 ? "Audio shared with other projects stays where it is, in /Out/Converted Audio." : ""
        var d = createTemporaryObject(dialogComp, testCase)
        ask(d)
        compare(part(d, "lastCopyRow").visible, row.n > 0)
        compare(part(d, "sharedNote").visible, row.n === 2)
        if (row.n > 0) {
            var text = part(d, "lastCopyText").text
            compare(text.indexOf(row.start), 0)
            verify(text.endsWith(" That audio is kept. Only the project file and report are deleted. "
                                 + "To delete the audio, remove those folders manually."))
        }
    }

    function test_a_complete_deletion_closes_the_window() {
        useMock()
        var d = createTemporaryObject(dialogComp, testCase)
        ask(d)
        mouseClick(part(d, "moveToBin"))
        compare(mock.count("deleteMarkedConversions"), 1)
        tryVerify(function() { return !d.visible })
        compare(Theme.popupsOpen, 0)
    }

    function test_trouble_keeps_the_window_with_close_and_the_next_ask_starts_again() {
        useMock()
        mock.troubleAnswer = "Could not delete Mix A. Some files are in use. If the project is open in REAPER, "
                           + "close the project and try again."
        var d = createTemporaryObject(dialogComp, testCase)
        ask(d)
        mouseClick(part(d, "moveToBin"))
        verify(d.visible)
        compare(part(d, "deleteOutcome").text, mock.troubleAnswer)
        verify(part(d, "deleteOutcome").visible)
        verify(!part(d, "untouched").visible)
        verify(!part(d, "moveToBin").visible)
        compare(part(d, "deleteCancel").label, "Close")
        compare(part(d, "deletePlan").text, "2 conversions, 3 MB on disk.")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return !d.visible })
        compare(mock.count("deleteMarkedConversions"), 1)

        ask(d)
        compare(d.outcome, "")
        compare(part(d, "deleteCancel").label, "Cancel")
        verify(part(d, "moveToBin").visible)
    }

    function test_the_bin_word_is_the_same_in_the_text_and_on_the_button() {
        useMock()
        var d = createTemporaryObject(dialogComp, testCase)
        ask(d)
        compare(part(d, "moveToBin").label, "Move to " + Theme.bin)
        compare(part(d, "deleteLead").text, "The projects and reports are moved to the " + Theme.bin
                + ", including any changes made in REAPER. Ctrl+Z restores them.")
    }
}
