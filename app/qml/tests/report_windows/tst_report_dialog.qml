import QtQuick
import QtTest
import Sesquin
import "rig"

// The feedback and problem form: the draft across openings and modes, Copy and Send built
// from the same text, the states of a send and its answers (the real Backend's text and
// clipboard; a mock answers the sends, since no test reaches the support service), the attach
// tick's rule and the "Copied" timing.
TestCase {
    id: testCase
    name: "ReportDialog"
    width: 800
    height: 800
    visible: true
    when: windowShown

    property var mock: null
    Component { id: mockComp; ReportMock {} }
    Component { id: formComp; ReportDialog {} }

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
    function part(form, name) { return findNamed(form.contentItem, name) }
    function useMock() {
        mock = mockComp.createObject(testCase)
        testRig.useBackend(mock)
    }
    function init() { Theme.popupsOpen = 0 }
    function cleanup() {
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
        Theme.popupsOpen = 0
    }
    function openForm(form, feedback) {
        if (feedback !== undefined)
            form.feedback = feedback
        form.open()
        tryVerify(function() { return form.opened })
    }
    function closeBy(form, how) {
        if (how === "escape")
            keyClick(Qt.Key_Escape)
        else if (how === "cross")
            mouseClick(part(form, "reportClose"))
        else
            mouseClick(part(form, "doneButton"))
        tryVerify(function() { return !form.visible })
    }
    // The composed text without its date line, which moves with the clock.
    function undated(text) {
        var lines = text.split("\n")
        lines.splice(1, 1)
        return lines.join("\n")
    }

    function test_escape_keeps_the_draft_in_its_own_mode_only() {
        var form = createTemporaryObject(formComp, testCase)
        openForm(form, true)
        compare(Theme.popupsOpen, 1)
        form.what.text = "Louder meters, please"
        form.replyTo.text = "ana@studio.example"
        closeBy(form, "escape")
        compare(Theme.popupsOpen, 0)

        openForm(form, true)
        compare(form.what.text, "Louder meters, please")
        compare(form.replyTo.text, "ana@studio.example")
        compare(form.what.cursorPosition, form.what.length)
        verify(form.what.activeFocus)
        closeBy(form, "escape")

        // The other mode comes up empty and, closed with Escape, replaces the draft.
        openForm(form, false)
        compare(form.what.text, "")
        compare(form.replyTo.text, "")
        closeBy(form, "escape")
        openForm(form, true)
        compare(form.what.text, "")
    }

    // The cross closes without a word of discarding, so it keeps what was typed as Escape
    // does, in both modes, also after a failed send said "The text is still here".
    function test_every_close_keeps_the_draft_data() {
        return [
            { tag: "report, cross", feedback: false, how: "cross", failed: false },
            { tag: "feedback, cross", feedback: true, how: "cross", failed: false },
            { tag: "report, escape", feedback: false, how: "escape", failed: false },
            { tag: "report, cross after a failed send", feedback: false, how: "cross", failed: true },
            { tag: "feedback, cross after a failed send", feedback: true, how: "cross", failed: true },
        ]
    }
    function test_every_close_keeps_the_draft(data) {
        useMock()
        var form = createTemporaryObject(formComp, testCase)
        openForm(form, data.feedback)
        form.what.text = "It stopped at 40 %"
        form.replyTo.text = "ana@studio.example"
        if (data.failed) {
            mouseClick(part(form, "sendButton"))
            tryVerify(function() { return form.sending })
            mock.messageSent(false, "", "The report service could not be reached.")
            tryVerify(function() { return form.sendError !== "" })
        }
        closeBy(form, data.how)
        openForm(form, data.feedback)
        compare(form.what.text, "It stopped at 40 %")
        compare(form.replyTo.text, "ana@studio.example")
    }

    function test_the_crash_details_come_in_place_of_a_saved_draft() {
        var form = createTemporaryObject(formComp, testCase)
        openForm(form, false)
        form.what.text = "An earlier problem"
        closeBy(form, "escape")
        form.openAfterCrash("vantrel 1.0.2 (build 308) | Debian | closed unexpectedly while converting")
        tryVerify(function() { return form.opened })
        compare(form.feedback, false)
        compare(form.what.text,
                "vantrel 1.0.2 (build 308) | Debian | closed unexpectedly while converting\n\n")
        compare(form.what.cursorPosition, form.what.length)
        compare(form.prefill, "")
    }

    function test_copy_puts_the_composed_text_on_the_clipboard() {
        var form = createTemporaryObject(formComp, testCase)
        openForm(form, true)
        form.what.text = "  Louder meters  "
        mouseClick(part(form, "copyButton"))
        var copied = backend.clipboardText()
        compare(undated(copied), undated(backend.bugReportText("  Louder meters  ", true, true, false)))
        verify(copied.indexOf("THE IDEA\nLouder meters\n") >= 0)
        verify(copied.indexOf("\nSETTINGS\n") >= 0)

        // Only spaces: Send is unavailable, Copy still copies, with "(not described)".
        form.what.text = "   "
        form.includeDetails = false
        verify(!part(form, "sendButton").enabled)
        mouseClick(part(form, "copyButton"))
        copied = backend.clipboardText()
        verify(copied.indexOf("THE IDEA\n(not described)\n") >= 0)
        verify(copied.indexOf("SETTINGS") < 0)
    }

    function test_send_and_its_answers_data() {
        return [
            { tag: "feedback sent with an id", feedback: true, ok: true, id: "F-12",
              title: "The feedback was sent", idLine: "Feedback F-12" },
            { tag: "report sent without an id", feedback: false, ok: true, id: "",
              title: "The report was sent", idLine: "" },
            { tag: "feedback refused", feedback: true, ok: false,
              message: "vantrel.com could not be reached. Check the connection and try again.",
              error: "vantrel.com could not be reached. Check the connection and try again. The text is still "
                     + "here. Try again, or use Copy feedback and email support@vantrel.com." },
            { tag: "report refused", feedback: false, ok: false, message: "Too many reports today.",
              error: "Too many reports today. The text is still here. Try again, or use Copy report and "
                     + "email support@vantrel.com." }
        ]
    }
    function test_send_and_its_answers(row) {
        useMock()
        var form = createTemporaryObject(formComp, testCase)
        openForm(form, row.feedback)
        form.what.text = " The fades are gone "
        form.replyTo.text = "  ana@studio.example "
        var send = part(form, "sendButton")
        compare(send.label, row.feedback ? "Send feedback" : "Send report")
        mouseClick(send)
        compare(form.sending, true)
        compare(send.label, "Sending\u2026")
        verify(!send.enabled)
        // The text and the reply go as typed; the backend trims them.
        compare(mock.last("sendMessageOnline"),
                [" The fades are gone ", true, row.feedback, false, "  ana@studio.example "])
        // Copy stays available while the message is on its way.
        mouseClick(part(form, "copyButton"))
        compare(mock.count("copyText"), 1)

        mock.messageSent(row.ok, row.ok ? row.id : "", row.ok ? "" : row.message)
        compare(form.sending, false)
        if (row.ok) {
            compare(part(form, "reportTitle").text, row.title)
            compare(part(form, "reportSent").text, "Vantrel Audio has the " + (row.feedback ? "feedback" : "report")
                                                 + " and will answer at ana@studio.example.")
            compare(part(form, "reportId").visible, row.idLine !== "")
            if (row.idLine !== "")
                compare(part(form, "reportId").text, row.idLine)
            verify(!part(form, "whatBox").visible)
            verify(part(form, "doneButton").visible)
            verify(!send.visible)
            // A message was sent: the draft goes, by Done as by Escape.
            closeBy(form, row.feedback ? "done" : "escape")
            openForm(form)
            compare(form.what.text, "")
            compare(form.replyTo.text, "")
        } else {
            compare(part(form, "reportError").visible, true)
            compare(part(form, "reportError").text, row.error)
            compare(send.label, "Try again")
            verify(send.enabled)
            compare(form.what.text, " The fades are gone ")
            compare(form.replyTo.text, "  ana@studio.example ")
            // Try again: the error line goes at once.
            mouseClick(send)
            compare(part(form, "reportError").visible, false)
            compare(mock.count("sendMessageOnline"), 2)
        }
    }

    function test_an_answer_is_taken_only_while_waiting_for_one() {
        useMock()
        var form = createTemporaryObject(formComp, testCase)
        // Nothing asked: an answer changes nothing.
        openForm(form, true)
        mock.messageSent(true, "X", "")
        compare(form.sentId, "")

        form.what.text = "Idea"
        mouseClick(part(form, "sendButton"))
        closeBy(form, "escape")
        compare(form.sending, true)
        // Reopened before the answer: the late answer is ignored.
        openForm(form, true)
        compare(form.what.text, "Idea")
        compare(form.sending, false)
        mock.messageSent(true, "LATE", "")
        compare(form.sentId, "")
        compare(part(form, "reportTitle").text, "Send feedback")

        // An answer while closed is still taken; the next opening starts composing again.
        mouseClick(part(form, "sendButton"))
        closeBy(form, "escape")
        mock.messageSent(false, "", "Refused.")
        compare(form.sendError, "Refused.")
        openForm(form, true)
        compare(form.sendError, "")
        compare(part(form, "reportError").visible, false)
    }

    function test_attach_rule_data() {
        return [
            { tag: "three marked, crash", marked: 3, title: "", open: "crash", row: true, ticked: true,
              label: "Attach the reports for the selected conversions (3)." },
            { tag: "three marked, help", marked: 3, title: "", open: "help", row: true, ticked: true,
              label: "Attach the reports for the selected conversions (3)." },
            { tag: "one named, conversion", marked: 0, title: "Mix A", open: "conversion", row: true,
              ticked: true, label: "Attach the conversion report for \"Mix A\"." },
            { tag: "one named, help", marked: 0, title: "Mix A", open: "help", row: true, ticked: false,
              label: "Attach the conversion report for \"Mix A\"." },
            { tag: "nothing to name", marked: 0, title: "", open: "conversion", row: false, ticked: false },
            { tag: "feedback while marked", marked: 3, title: "", open: "feedback", row: false, ticked: true }
        ]
    }
    function test_attach_rule(row) {
        useMock()
        mock.markedConversionCount = row.marked
        mock.attachReportTitle = row.title
        var form = createTemporaryObject(formComp, testCase)
        if (row.open === "crash")
            form.openAfterCrash("line")
        else if (row.open === "conversion")
            form.openForConversion()
        else
            form.feedback = row.open === "feedback"
        if (!form.visible)
            form.open()
        tryVerify(function() { return form.opened })
        compare(part(form, "attachRow").visible, row.row)
        compare(form.attachConversion, row.ticked)
        if (row.label)
            compare(part(form, "attachLabel").text, row.label)
        // What goes with the text follows the tick in problem mode only.
        mouseClick(part(form, "copyButton"))
        var expectAttach = row.open !== "feedback" && row.ticked
        verify(mock.clipboard.endsWith("|" + expectAttach))
    }

    function test_the_attached_name_follows_the_selection_while_closed() {
        useMock()
        var form = createTemporaryObject(formComp, testCase)
        mock.attachReportTitle = "Mix B"
        mock.selectionChanged()
        compare(form.attachTitle, "Mix B")
        mock.attachReportTitle = ""
        mock.conversionsChanged()
        compare(form.attachTitle, "")
    }

    function test_a_press_outside_keeps_the_form_open() {
        var form = createTemporaryObject(formComp, testCase)
        openForm(form, true)
        mouseClick(testCase, 5, 5)
        verify(form.visible)
        // A press on a blank part of the form ends typing in the text box.
        verify(form.what.activeFocus)
        mouseClick(form.contentItem, form.contentItem.width / 2, form.contentItem.height - 4)
        verify(form.visible)
        verify(!form.what.activeFocus)
    }

    function test_copied_holds_two_seconds_from_full_and_a_second_copy_does_not_lengthen_it() {
        var form = createTemporaryObject(formComp, testCase)
        openForm(form, true)
        var note = form.copied
        compare(note.opacity, 0)
        mouseClick(part(form, "copyButton"))
        tryCompare(note, "opacity", 1, 10000)
        verify(note.hold.running)
        compare(note.hold.interval, 2000)
        // The test is the clock of the hold: a second copy while the note is full does not
        // start the 2 s again, and they run out when the test says.
        var starts = 0
        var count = function() { if (note.hold.running) ++starts }
        note.hold.runningChanged.connect(count)
        mouseClick(part(form, "copyButton"))   // fully shown: changes nothing
        note.hold.runningChanged.disconnect(count)
        compare(starts, 0, "the hold ran from the first time the note was full")
        verify(note.hold.running)
        compare(note.opacity, 1)
        note.hold.stop()
        note.hold.triggered()
        // The fade-out takes 1.6 s: it is under way once the note is no longer full.
        tryVerify(function() { return note.opacity < 1 }, 10000)
        verify(note.opacity > 0)
        // A copy during the fade-out brings it back and holds it again.
        mouseClick(part(form, "copyButton"))
        tryCompare(note, "opacity", 1, 10000)
        verify(note.hold.running)
        // A new opening starts transparent.
        closeBy(form, "escape")
        openForm(form, true)
        compare(note.opacity, 0)
        verify(!note.hold.running)
    }

    function test_a_long_description_keeps_the_note_box_limit() {
        var form = createTemporaryObject(formComp, testCase)
        openForm(form, false)
        form.what.insert(0, new Array(6001).join("x"))
        compare(form.what.length, 5000)
    }
}
