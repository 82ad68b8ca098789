import QtQuick
import QtTest
import Sesquin
import "rig"
import "../conversions/history.js" as History

// Pictures of the report windows in both looks, over a dimmed window: feedback, the problem
// report sending, sent and failed, the Desktop road (also with a session file not copied), the
// crash offer, the delete confirmation with trouble and an undo of a delete that left files in
// the trash. Saved as report-windows-<state>-<look>.png when shotsDir is set; a mock stands in
// for the backend, so nothing is sent or written. What is sent, where a picture shows it, is
// the real Backend's text over a history of the same sessions.
TestCase {
    id: testCase
    name: "ReportWindowsShots"
    width: 760
    height: 860
    visible: true
    when: windowShown

    property var mock: null
    property var real: null
    Component { id: mockComp; ReportMock {} }
    Component { id: formComp; ReportDialog {} }
    Component { id: problemComp; ProblemReportDialog {} }
    Component { id: crashComp; CrashOfferDialog {} }
    Component { id: deleteComp; DeleteConversionsDialog {} }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    function init() {
        Theme.popupsOpen = 0
        mock = mockComp.createObject(testCase)
        mock.records = {
            "p-a": { id: "p-a", name: "Tracking Day 3 — Live Room", detail: "two clips lost their fades",
                     converted: true, hasSession: true },
            "p-b": { id: "p-b", name: "Mix B (alt vocals)", detail: "the converter stopped answering after ten minutes while it wrote the tracks",
                     converted: false, hasSession: false }
        }
        real = backend
        testRig.useBackend(mock)
    }
    function cleanup() {
        testRig.useRealBackend()
        History.load(real, testRig, [])
        if (mock)
            mock.destroy()
        mock = null
        Theme.mode = "dark"
    }
    function shoot(w, state, prepare) {
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            if (!w.visible) {
                w.open()
                tryVerify(function() { return w.opened })
            }
            if (prepare)
                prepare()
            wait(400)
            var image = grabImage(testCase)
            if (shotsDir !== "") {
                var path = shotsDir + "/report-windows-" + state + "-" + look + ".png"
                image.save(path)
                console.log("saved " + path)
            }
        }
    }

    function test_feedback() {
        var form = createTemporaryObject(formComp, testCase, { feedback: true })
        shoot(form, "feedback", function() {
            form.what.text = "The meters could be a little larger, and a way to keep the window on top would help."
            form.replyTo.text = "ana@studio"
        })
    }
    function test_feedback_failed() {
        mock.markedConversionCount = 3
        var form = createTemporaryObject(formComp, testCase, { feedback: false })
        shoot(form, "report-failed", function() {
            form.what.text = "The export stopped at 40 %."
            form.replyTo.text = ""
            form.sending = true
            mock.messageSent(false, "", "vantrel.com could not be reached. Check the connection and try again.")
        })
    }
    function test_feedback_sent() {
        var form = createTemporaryObject(formComp, testCase, { feedback: true })
        shoot(form, "feedback-sent", function() {
            form.replyTo.text = "ana@studio.example"
            form.sending = true
            mock.messageSent(true, "FB-2026-0042", "")
        })
    }
    function test_problem_sending() {
        var w = createTemporaryObject(problemComp, testCase)
        w.openFor(["p-a", "p-b"])
        shoot(w, "problem-sending", function() {
            w.comment.text = "It happened right after I opened the session twice."
            w.includeSession = true
            w.sending = true
        })
    }
    function test_problem_view() {
        var w = createTemporaryObject(problemComp, testCase)
        // The real Backend writes what is sent, from its history of the same session.
        History.load(real, testRig, [
            { run: 4, when: History.stamp(0, "14:32"), name: "Mix B (alt vocals)", ok: false, severity: 2,
              summary: "Didn\u2019t convert", id: "p-b",
              problem: "hang: the converter stopped answering after ten minutes while it wrote the tracks" }])
        mock.texts = real
        w.openFor(["p-b"])
        shoot(w, "problem-view", function() { w.showSent = true })
        verify(real.problemReportText(["p-b"], "", false).indexOf("Mix B (alt vocals)") > 0,
               "the text names the session")
    }
    function test_problem_failed() {
        var w = createTemporaryObject(problemComp, testCase)
        w.openFor(["p-a"])
        shoot(w, "problem-failed", function() {
            w.sending = true
            mock.problemReportSent(false, "", [], "vantrel.com could not be reached. Check the connection and try again.")
        })
    }
    function test_problem_sent() {
        var w = createTemporaryObject(problemComp, testCase)
        w.openFor(["p-a"])
        shoot(w, "problem-sent", function() {
            w.replyTo.text = "ana@studio.example"
            w.sending = true
            mock.problemReportSent(true, "PR-7f3a9c", ["Tracking Day 3.ptx"], "")
        })
    }
    function test_problem_desktop() {
        var w = createTemporaryObject(problemComp, testCase)
        w.openFor(["p-a"])
        shoot(w, "problem-desktop", function() {
            w.sentFolder = "/home/ana/Desktop/vantrel problem report 2026-01-05 1432"
        })
    }
    function test_problem_desktop_mail() {
        var w = createTemporaryObject(problemComp, testCase)
        w.openFor(["p-a"])
        shoot(w, "problem-desktop-mail", function() {
            w.mailOpened = true
            w.sentFolder = "/home/ana/Desktop/vantrel problem report 2026-01-05 1432"
        })
    }
    function test_problem_desktop_not_copied() {
        var w = createTemporaryObject(problemComp, testCase)
        w.openFor(["p-a"])
        shoot(w, "problem-desktop-not-copied", function() {
            w.notCopied = ["Tracking Day 3 — Live Room.ptx"]
            w.sentFolder = "/home/ana/Desktop/vantrel problem report 2026-01-05 1432"
        })
    }
    function test_crash_offer() {
        var w = createTemporaryObject(crashComp, testCase, {
            details: "vantrel 1.0.2 (build 308) | Debian GNU/Linux 12 (bookworm) | closed unexpectedly while converting" })
        shoot(w, "crash-offer", function() { w.dontShow = true; w.copyDetails() })
    }
    function test_delete_trouble() {
        mock.planAnswer = "3 conversions, 1.2 GB on disk.\n\nOne project is in a folder that contains a Pro Tools session. "
                        + "That folder is kept; only the project file and report are deleted."
        mock.lastCopyAnswer = 2
        mock.sharedAnswer = "Audio shared with other projects stays where it is, in /home/ana/REAPER Media/Converted Audio."
        mock.troubleAnswer = "The audio in these is the only copy on this machine, so that audio was kept: Mix A, Mix B. "
                           + "The project files and reports were deleted. Move the audio to a safe location, or delete "
                           + "those folders manually.\n\nCould not delete Mix C. Some files are in use. If the project is "
                           + "open in REAPER, close the project and try again."
        var d = createTemporaryObject(deleteComp, testCase)
        d.ask()
        tryVerify(function() { return d.opened })
        shoot(d, "delete-asking")
        backend.deleteMarkedConversions()
        shoot(d, "delete-trouble")
    }
    // An undo of a delete that could not put everything back opens the window with that alone.
    function test_undo_trouble() {
        var d = createTemporaryObject(deleteComp, testCase)
        mock.conversionsDeleted(0, "These could not be put back from the trash: Tracking Day 3 — Live Room "
                                   + "(project folder), Mix B (alt vocals) (project file). If they are still in the "
                                   + "trash, restore them from there.")
        tryVerify(function() { return d.opened })
        compare(d.stepOutcome, true)
        shoot(d, "delete-undo-trouble")
    }
}
