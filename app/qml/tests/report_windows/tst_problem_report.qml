import QtQuick
import QtTest
import Sesquin
import "rig"

// The problem report window: the real Backend's records, texts and Desktop folder, and a mock
// that answers the online send (ok, refused, late), since no test reaches the support service.
TestCase {
    id: testCase
    name: "ProblemReport"
    width: 800
    height: 900
    visible: true
    when: windowShown

    property var mock: null
    property string session: ""
    Component { id: mockComp; ReportMock {} }
    Component { id: windowComp; ProblemReportDialog {} }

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
    function undated(text) {
        var lines = text.split("\n")
        lines.splice(1, 1)
        return lines.join("\n")
    }
    function record(f) {
        return [f.run, "2026-01-05 10:00", f.name, f.source, f.output || "", "", "", "x",
                f.ok ? "1" : "0", f.ok ? "1" : "2", "0", f.problem, "", "", f.id].join("\t")
    }
    // Three conversions with problems in the real Backend's history: a converted one whose
    // session file exists, and two that were not converted, whose session files are gone.
    function loadHistory() {
        var home = testRig.home()
        session = home + "/Sessions/Mix A.ptx"
        testRig.writeFile(session, "PTX")
        testRig.writeFile(home + "/.config/vantrel/conversions.tsv", [
            record({ run: 7, name: "Mix A", source: session, output: home + "/Out/Mix A.rpp", ok: true,
                     problem: "Converter: two clips lost their fades", id: "p-a" }),
            record({ run: 7, name: "Mix B", source: home + "/Sessions/gone.ptx", ok: false,
                     problem: "Hang: the converter stopped answering", id: "p-b" }),
            record({ run: 7, name: "Mix C", source: "", ok: false, problem: "no colon here", id: "p-c" })
        ].join("\n") + "\n")
        backend.loadConversions()
    }
    // Points the Desktop at a folder of its own for this test.
    function useDesktop(path) {
        testRig.writeFile(testRig.home() + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + path + "\"\n")
    }
    function useMock() {
        mock = mockComp.createObject(testCase)
        mock.records = {
            "p-a": { id: "p-a", name: "Mix A", detail: "two clips lost their fades", converted: true, hasSession: true },
            "p-b": { id: "p-b", name: "Mix B", detail: "the converter stopped answering", converted: false, hasSession: false }
        }
        testRig.useBackend(mock)
    }
    function openOn(w, ids) {
        w.openFor(ids)
        tryVerify(function() { return w.opened })
    }

    function init() {
        Theme.popupsOpen = 0
        loadHistory()
    }
    function cleanup() {
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
        testRig.removeFile(testRig.home() + "/.config/user-dirs.dirs")
    }

    function test_an_empty_list_opens_nothing() {
        var w = createTemporaryObject(windowComp, testCase)
        w.openFor([])
        w.openFor()
        wait(20)
        verify(!w.visible)
        compare(w.ids.length, 0)
        compare(Theme.popupsOpen, 0)
    }

    function test_lead_sentence_and_rows_data() {
        return [
            { tag: "one converted", ids: ["p-a"],
              lead: "vantrel ran into a problem while converting \u201cMix A\u201d. The project was written, but part of the project may be wrong.",
              details: ["two clips lost their fades"], session: true },
            { tag: "one not converted", ids: ["p-b"],
              lead: "vantrel ran into a problem and couldn\u2019t convert \u201cMix B\u201d.",
              details: ["Not converted \u00b7 the converter stopped answering"], session: false },
            { tag: "three in order", ids: ["p-c", "p-b", "p-a"],
              lead: "vantrel ran into a problem with 3 sessions.",
              details: ["Not converted \u00b7 no colon here", "Not converted \u00b7 the converter stopped answering",
                        "two clips lost their fades"], session: true },
            { tag: "unknown ids add no row", ids: ["zz", "", "p-b", "p-c"],
              lead: "vantrel ran into a problem with 2 sessions.",
              details: ["Not converted \u00b7 the converter stopped answering", "Not converted \u00b7 no colon here"],
              session: false },
            { tag: "no id names a record", ids: ["zz"], lead: "vantrel ran into a problem with 0 sessions.",
              details: [], session: false }
        ]
    }
    function test_lead_sentence_and_rows(row) {
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, row.ids)
        compare(Theme.popupsOpen, 1)
        compare(part(w, "problemTitle").text, "Send a problem report")
        compare(part(w, "problemLead").text, row.lead)
        var repeater = part(w, "problemRows")
        compare(repeater.count, row.details.length)
        for (var i = 0; i < row.details.length; ++i)
            compare(findNamed(repeater.itemAt(i), "problemDetail").text, row.details[i])
        // The session tick is offered only when a listed session file exists.
        compare(part(w, "sessionRow").visible, row.session)
        compare(w.includeSession, false)
        verify(part(w, "problemFootnote").text.indexOf("session file") < 0)
    }

    function test_the_view_shows_exactly_what_is_sent() {
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a", "p-b"])
        compare(part(w, "sentText").text, "")
        mouseClick(part(w, "showSentLink"))
        compare(part(w, "showSentLink").text, "Hide exactly what is sent")
        var shown = part(w, "sentText").text
        compare(undated(shown), undated(backend.problemReportText(["p-a", "p-b"], "", false)))
        verify(shown.indexOf("WHAT WAS HAPPENING\n(not described)\n") >= 0)
        // A comment and the tick change the text at once.
        w.comment.text = "Opened it twice"
        w.includeSession = true
        shown = part(w, "sentText").text
        verify(shown.indexOf("WHAT WAS HAPPENING\nOpened it twice\n") >= 0)
        verify(shown.indexOf("attached (Mix A.ptx)") >= 0)
        compare(part(w, "problemFootnote").text,
                "Nothing is sent automatically. Send report sends the text above and the session file "
                + "to Vantrel Audio\u2019s support, " + backend.supportEmail + ".")
    }

    function test_a_second_openFor_while_open_keeps_what_was_typed_and_a_reopening_clears_it() {
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a"])
        w.comment.text = "Keep me"
        w.replyTo.text = "ana@studio.example"
        w.includeSession = true
        w.openFor(["p-b", "p-c"])
        compare(part(w, "problemRows").count, 2)
        compare(w.comment.text, "Keep me")
        compare(w.includeSession, true)
        compare(Theme.popupsOpen, 1)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !w.visible })
        compare(Theme.popupsOpen, 0)
        openOn(w, ["p-a"])
        compare(w.comment.text, "")
        compare(w.replyTo.text, "")
        compare(w.includeSession, false)
        compare(w.showSent, false)
    }

    // The Desktop road saves the report; the mail program is spoken of only when one took the
    // mail (a stand-in desktop takes it or refuses it), and the problems are saved, not sent.
    function test_the_desktop_road_writes_the_report_and_says_what_happened_data() {
        return [{ tag: "a mail program opens", takes: true }, { tag: "no mail program", takes: false }]
    }
    function test_the_desktop_road_writes_the_report_and_says_what_happened(data) {
        var desk = testRig.makeFolder("desk")
        useDesktop(desk)
        testRig.standInDesktop(data.takes)
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a", "p-b"])
        w.comment.text = "From the Desktop"
        w.includeSession = true
        var expected = backend.problemReportText(["p-a", "p-b"], "From the Desktop", true)
        var calls = testRig.desktopCalls()
        w.sendByEmail()
        verify(testRig.desktopCalls() > calls, "the mail was handed to the desktop")
        verify(w.sentFolder.indexOf(desk + "/vantrel problem report ") === 0, w.sentFolder)
        compare(undated(testRig.readFile(w.sentFolder + "/problem-report.txt")), undated(expected))
        verify(testRig.exists(w.sentFolder + "/Mix A.ptx"))
        compare(part(w, "problemTitle").text, "The report is ready to send")
        verify(part(w, "desktopSection").visible)
        var how = part(w, "desktopHow").text
        compare(how.indexOf("The mail program opened") === 0, data.takes, how)
        if (!data.takes) {
            verify(how.indexOf("No mail program opened") === 0, how)
            verify(how.indexOf(backend.supportEmail) > 0, how)
        }
        verify(!part(w, "problemForm").visible)
        compare(part(w, "folderLink").text, w.sentFolder)
        verify(part(w, "problemDone").visible)
        verify(!part(w, "notNow").visible)
        compare(backend.runProblemIds().indexOf("p-a"), -1)
        compare(backend.runProblemIds().indexOf("p-b"), -1)
        testRig.standInDesktop(true)
    }

    function test_two_desktop_reports_in_one_minute_make_two_folders() {
        useDesktop(testRig.makeFolder("desk"))
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a"])
        w.comment.text = "First"
        w.sendByEmail()
        var first = w.sentFolder
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !w.visible })
        openOn(w, ["p-b"])
        w.comment.text = "Second"
        w.sendByEmail()
        var second = w.sentFolder
        verify(first !== "" && second !== "")
        verify(first !== second, "the second report must get a folder of its own")
        // The folder is named to the minute: within one minute the second takes " (2)"; a
        // minute that turned between the two names it anew.
        var stamp = (first.match(/\d{4}-\d\d-\d\d \d{4}/) || [""])[0]
        if (second.indexOf(stamp) >= 0)
            compare(second, first + " (2)")
        verify(testRig.readFile(first + "/problem-report.txt").indexOf("First") >= 0,
               "the second report must not replace the first")
        verify(testRig.readFile(second + "/problem-report.txt").indexOf("Second") >= 0)
    }

    function test_a_desktop_folder_that_cannot_be_made_shows_an_error_line() {
        var home = testRig.home()
        testRig.writeFile(home + "/blocked", "a file where a folder should be")
        useDesktop(home + "/blocked/Desktop")
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a"])
        w.comment.text = "Kept"
        w.sendByEmail()
        compare(w.sentFolder, "")
        verify(part(w, "problemForm").visible)
        verify(part(w, "desktopError").visible)
        compare(w.comment.text, "Kept")
        testRig.removeFile(home + "/blocked")
    }

    function test_online_send_and_its_answers_data() {
        return [
            { tag: "sent with an id and an omitted file", ok: true, id: "R-77", omitted: ["Mix A.ptx"],
              title: "The report was sent" },
            { tag: "sent without an id", ok: true, id: "", omitted: [], title: "The report was sent" },
            { tag: "refused", ok: false, message: "The service is resting.",
              error: "The service is resting. The report can be sent by email instead." },
            { tag: "offline", ok: false,
              message: "vantrel.com could not be reached. Check the connection and try again.",
              error: "vantrel.com could not be reached. Check the connection and try again. The report can be sent by email instead." }
        ]
    }
    function test_online_send_and_its_answers(row) {
        useMock()
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a", "p-b"])
        w.comment.text = " It hung "
        w.replyTo.text = " ana@studio.example "
        w.includeSession = true
        var send = part(w, "sendReport")
        compare(send.label, "Send report")
        mouseClick(send)
        compare(send.label, "Sending\u2026")
        verify(!send.enabled)
        compare(mock.last("sendProblemReportOnline"), [["p-a", "p-b"], " It hung ", true, " ana@studio.example "])
        mock.problemReportSent(row.ok, row.ok ? row.id : "", row.ok ? row.omitted : [], row.ok ? "" : row.message)
        compare(w.sending, false)
        if (row.ok) {
            compare(part(w, "problemTitle").text, row.title)
            verify(part(w, "sentSection").visible)
            verify(!part(w, "problemForm").visible)
            compare(part(w, "sentLine").text, "Vantrel Audio has the report and will answer at ana@studio.example.")
            compare(part(w, "omittedLine").visible, row.omitted.length > 0)
            if (row.omitted.length > 0)
                compare(part(w, "omittedLine").text, "The session file Mix A.ptx was too large to send this way. "
                        + "Email the file to support@vantrel.com.")
            compare(part(w, "sentIdLine").visible, row.id !== "")
            if (row.id !== "")
                compare(part(w, "sentIdLine").text, "Report " + row.id)
            verify(part(w, "problemDone").visible)
        } else {
            compare(part(w, "problemError").text, row.error)
            compare(send.label, "Try again")
            verify(part(w, "byEmail").visible)
            compare(w.comment.text, " It hung ")
            compare(w.includeSession, true)
            // The e-mail road does not look at the address; an empty answer changes nothing.
            w.replyTo.text = "not an address"
            verify(!send.enabled)
            mouseClick(part(w, "byEmail"))
            compare(mock.count("sendProblemReport"), 1)
            verify(part(w, "problemForm").visible)
            mock.folderAnswer = "/home/ana/Desktop/vantrel problem report 2026-01-05 1000"
            mouseClick(part(w, "byEmail"))
            compare(part(w, "problemTitle").text, "The report is ready to send")
            mouseClick(part(w, "folderLink"))
            compare(mock.last("revealPath"), [mock.folderAnswer + "/problem-report.txt"])
        }
    }

    // The Desktop section names the session files whose copy into the folder failed, and only those.
    function test_the_desktop_section_names_what_was_not_copied_data() {
        return [
            { tag: "every file copied", notCopied: [] },
            { tag: "one copy failed", notCopied: ["Mix A.ptx"] },
            { tag: "two copies failed", notCopied: ["Mix A.ptx", "2 Mix A.ptx"] }
        ]
    }
    function test_the_desktop_section_names_what_was_not_copied(row) {
        useMock()
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a"])
        w.includeSession = true
        mouseClick(part(w, "sendReport"))
        mock.problemReportSent(false, "", [], "Refused.")
        mock.folderAnswer = "/home/ana/Desktop/vantrel problem report 2026-01-05 1000"
        mock.notCopiedAnswer = row.notCopied
        mouseClick(part(w, "byEmail"))
        verify(part(w, "desktopSection").visible)
        var line = part(w, "notCopiedLine")
        verify(line, "the Desktop section has a line for files not copied")
        compare(line.visible, row.notCopied.length > 0)
        if (row.notCopied.length > 0)
            compare(line.text, "The session file " + row.notCopied.join(", ")
                    + " could not be copied into this folder. Email the file to support@vantrel.com.")
        // A new opening starts without the last report's names.
        w.close()
        tryCompare(w, "visible", false)
        mock.notCopiedAnswer = []
        openOn(w, ["p-a"])
        compare(w.notCopied.length, 0)
    }

    function test_try_again_clears_the_error_at_once() {
        useMock()
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a"])
        mouseClick(part(w, "sendReport"))
        mock.problemReportSent(false, "", [], "Refused.")
        verify(part(w, "problemError").visible)
        mouseClick(part(w, "sendReport"))
        verify(!part(w, "problemError").visible)
        verify(!part(w, "byEmail").visible)
        compare(mock.count("sendProblemReportOnline"), 2)
    }

    function test_a_late_answer_after_a_reopening_changes_nothing() {
        useMock()
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a"])
        mouseClick(part(w, "sendReport"))
        mouseClick(part(w, "notNow"))
        tryVerify(function() { return !w.visible })
        openOn(w, ["p-b"])
        w.comment.text = "A new report"
        mock.problemReportSent(true, "LATE", ["Mix A.ptx"], "")
        compare(w.sentId, "")
        compare(part(w, "problemTitle").text, "Send a problem report")
        verify(part(w, "problemForm").visible)
        compare(w.comment.text, "A new report")
        // Nothing asked at all: an answer changes nothing either.
        mock.problemReportSent(false, "", [], "Refused.")
        compare(w.sendError, "")
    }

    function test_a_failing_address_disables_the_send() {
        useMock()
        var w = createTemporaryObject(windowComp, testCase)
        openOn(w, ["p-a"])
        w.replyTo.text = "ana@studio"
        verify(!part(w, "sendReport").enabled)
        mouseClick(part(w, "sendReport"))
        compare(mock.count("sendProblemReportOnline"), 0)
        w.replyTo.text = "   "
        verify(part(w, "sendReport").enabled)
    }
}
