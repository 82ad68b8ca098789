import QtQuick
import QtTest
import Sesquin
import "mock"
import "mock/clicks.js" as Clicks

// The start-up windows' rules that need no clock: which release notes an upgrade shows, one
// problem window per run, the restart for a new text size, the App settings key, the update's
// hand-over to the installer, and the usage question answered by closing it.
TestCase {
    id: testCase
    name: "StartupWiring"
    when: windowShown
    width: 800
    height: 600

    Component { id: mockComp; StartupMock {} }
    Component { id: fakeComp; FakeWindow {} }
    Component { id: seqComp; StartupSequence {} }
    Component { id: legalComp; LegalDialog {} }
    Component {
        id: problemsComp
        QtObject {
            property var lists: []
            function openFor(ids) { var l = lists; l.push(ids); lists = l }
        }
    }

    property var mock: null
    property var seq: null
    property var win: null

    function init() {
        Theme.tourUp = false
        mock = mockComp.createObject(testCase, { checkUpdatesOnLaunch: false, usageFeature: false })
        testRig.useBackend(mock)
        win = fakeComp.createObject(testCase)
        seq = seqComp.createObject(testCase, { win: win })
    }
    function cleanup() {
        Theme.tourUp = false
        for (var name of ["appSettings", "whatsNewDialog", "crashOffer", "usageDialog", "updateDialog", "olderDialog"])
            if (seq[name].item)
                seq[name].item.close()
        seq.destroy()
        seq = null
        testRig.useRealBackend()
        mock.destroy()
        tryCompare(Theme, "popupsOpen", 0)
    }
    function versions(list) {
        return list.map(function(s) { return s.version })
    }

    function test_notes_since_data() {
        return [
            { tag: "upgrade from 1.0.2 to 1.1.1", app: "1.1.1", from: "1.0.2", kept: ["1.1.1", "1.1"] },
            { tag: "from the first release", app: "1.1.1", from: "1.0", kept: ["1.1.1", "1.1", "1.0.2"] },
            { tag: "from before the first release: 1.0 itself is never new", app: "1.1.1", from: "0.5",
              kept: ["1.1.1", "1.1", "1.0.2"] },
            { tag: "numbers compare as numbers", app: "1.10", from: "1.2", kept: ["1.10"] },
            { tag: "the same version", app: "1.1.1", from: "1.1.1", kept: [] },
            { tag: "the first release has no notes to call new", app: "1.0", from: "0.9", kept: [] },
            { tag: "a downgrade", app: "1.1", from: "1.2", kept: [] }
        ]
    }
    function test_notes_since(row) {
        mock.appVersion = row.app
        var notes = seq.whatsNewDialog.get()
        notes.allNotes = ["1.10", "1.2", "1.1.1", "1.1", "1.0.2", "1.0", "0.9"].map(function(v) {
            return { version: v, groups: [{ name: "", items: ["Changes in " + v + "."] }] }
        })
        notes.openSince(row.from)
        compare(notes.visible, row.kept.length > 0)
        if (row.kept.length > 0)
            compare(versions(notes.shown), row.kept)
    }

    function test_notes_since_an_upgrade_stay_until_dismissed() {
        var notes = seq.whatsNewDialog.get()
        notes.openSince("1.0.1")
        tryCompare(notes, "opened", true)
        mouseClick(testCase, 5, 5)
        wait(100)
        verify(notes.visible, "a click beside the notes leaves them open")
        keyClick(Qt.Key_Escape)
        tryCompare(notes, "visible", false)
        notes.openAll()
        tryCompare(notes, "opened", true)
        mouseClick(testCase, 5, 5)
        tryCompare(notes, "visible", false)
    }

    function test_one_problem_window_per_run() {
        var problems = problemsComp.createObject(testCase)
        seq.problemDialog = { get: function() { return problems } }
        mock.problemIds = ["r1", "r2"]
        mock.problemsFound(2)
        compare(problems.lists.length, 1)
        compare(problems.lists[0], ["r1", "r2"])
        mock.problemIds = []
        mock.problemsFound(1)
        compare(problems.lists.length, 1, "no ids: nothing opens")
        problems.destroy()
    }

    function test_text_size_restart_data() {
        return [
            { tag: "the new copy started", started: true },
            { tag: "a run is going: the copy is not started", started: false }
        ]
    }
    function test_text_size_restart(row) {
        mock.restartAnswer = row.started
        mock.textScale = 100
        mock.textScaleNow = 100
        var settings = seq.appSettings.get()
        settings.open()
        tryCompare(settings, "opened", true)
        mouseClick(findChild(settings.contentItem, "textSize125"))
        compare(mock.textScale, 125)
        var apply = findChild(settings.contentItem, "applySize")
        verify(apply.enabled)
        mouseClick(apply)
        compare(win.saves, 1, "the geometry is saved before the restart")
        compare(mock.called("startRestartedCopy"), 1)
        compare(win.quitConfirmed, row.started)
        compare(settings.applying, row.started)
        settings.close()
        tryCompare(settings, "visible", false)
        compare(mock.textScale, row.started ? 125 : 100, "an unapplied size is put back at close")
    }

    function test_app_settings_key() {
        var settings = seq.appSettings.get()
        var shows = 0
        settings.aboutToShow.connect(function() { ++shows })
        Theme.tourUp = true
        keySequence("Ctrl+,")
        wait(100)
        compare(settings.visible, false, "never under the tour")
        Theme.tourUp = false
        keySequence("Ctrl+,")
        tryCompare(settings, "opened", true)
        keySequence("Ctrl+,")
        wait(100)
        compare(shows, 1, "pressed again while open: nothing changes")
        verify(settings.visible)
    }

    function test_install_hands_over_to_the_installer_data() {
        return [
            { tag: "the installer started", started: true },
            { tag: "the installer did not start", started: false }
        ]
    }
    function test_install_hands_over_to_the_installer(row) {
        mock.installAnswer = row.started
        mock.answerLatest = "1.0.3"
        var update = seq.updateDialog.get()
        update.check()
        tryCompare(update, "state", "newer")
        update.state = "ready"
        Clicks.whenPlaced(testCase, findChild(update.contentItem, "installUpdate"))
        compare(win.closes, row.started ? 1 : 0)
        compare(win.confirmedAtClose, row.started, "the window closes without the quit question")
        tryCompare(update, "visible", !row.started)
        if (!row.started)
            compare(findChild(update.contentItem, "updateMessage").text, "The installer could not be started.")
    }

    function test_usage_question_closed_answers_no_data() {
        return [
            { tag: "Escape", how: "escape", calls: ["answerNo"] },
            { tag: "the close cross", how: "cross", calls: ["answerNo"] },
            { tag: "No thanks", how: "usageNo", calls: ["answerNo"] },
            { tag: "Share summaries", how: "usageYes", calls: ["answerYes"] }
        ]
    }
    function test_usage_question_closed_answers_no(row) {
        var ask = seq.usageDialog.get()
        ask.open()
        tryCompare(ask, "opened", true)
        if (row.how === "escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(findChild(ask.contentItem, row.how === "cross" ? "dialogClose" : row.how))
        tryCompare(ask, "visible", false)
        compare(mock.calls.map(function(c) { return c.name }), row.calls, "answered once")
    }

    function test_older_notice_texts_data() {
        return [
            { tag: "one .ptf", names: ["Song.ptf"],
              body: "vantrel converts .ptx sessions, from Pro Tools 10 and later. Song.ptf was not added to the queue." },
            { tag: "two .pts", names: ["A.pts", "B.PTS"],
              body: "vantrel converts .ptx sessions, from Pro Tools 10 and later. These were not added to the queue: A.pts, B.PTS." }
        ]
    }
    function test_older_notice_texts(row) {
        mock.olderSessionsRefused(row.names)
        var older = seq.olderDialog.get()
        tryCompare(older, "opened", true)
        compare(older.width, 460)
        compare(findChild(older.contentItem, "olderTitle").text, "Older Pro Tools sessions are not supported yet")
        compare(findChild(older.contentItem, "olderBody").text, row.body + "\n\nTo convert an older session, "
                + "open the session in Pro Tools 10 or later and save a copy as .ptx.")
        compare(Theme.popupsOpen, 1)
        mouseClick(findChild(older.contentItem, "olderOk"))
        tryCompare(older, "visible", false)
        compare(Theme.popupsOpen, 0)
    }

    // Refusals arriving while the notice is open add their lines under the ones it shows.
    function test_adding_notice_names_what_was_refused() {
        mock.sessionsRefused(["/s/Empty.ptx"], "empty")
        var notice = seq.addingNotice.get()
        tryCompare(notice, "opened", true)
        compare(findChild(notice.contentItem, "noticeTitle").text, "Not added to the queue")
        mock.sessionsRefused(["/s/Bare", "/s/Other"], "noSessions")
        compare(findChild(notice.contentItem, "noticeBody").text,
                "/s/Empty.ptx is empty (0 bytes).\n\n"
                + "These folders hold no Pro Tools sessions (.ptx): /s/Bare, /s/Other.")
        compare(Theme.popupsOpen, 1)
        mouseClick(findChild(notice.contentItem, "noticeOk"))
        tryCompare(notice, "visible", false)

        mock.pickerRefused("module \"Qt.labs.folderlistmodel\" is not installed")
        tryCompare(notice, "opened", true)
        compare(findChild(notice.contentItem, "noticeTitle").text, "The file chooser cannot open")
        verify(findChild(notice.contentItem, "noticeBody").text.indexOf(
                   "could not be loaded: module \"Qt.labs.folderlistmodel\" is not installed.") > 0)
        mouseClick(findChild(notice.contentItem, "noticeOk"))
        tryCompare(notice, "visible", false)
        compare(Theme.popupsOpen, 0)

        mock.pickerGaveNoFolder()
        tryCompare(notice, "opened", true)
        compare(findChild(notice.contentItem, "noticeTitle").text, "No folder was chosen")
        verify(findChild(notice.contentItem, "noticeBody").text.indexOf("nothing was changed") > 0)
        mouseClick(findChild(notice.contentItem, "noticeOk"))
        tryCompare(notice, "visible", false)
        compare(Theme.popupsOpen, 0)
    }

    function test_legal_folder_data() {
        return [
            { tag: "beside the program", dir: "/opt/vantrel/LICENSES",
              names: ["OpenSSL-Apache-2.0.txt", "Qt-LGPL-3.0.txt", "vantrel.txt"] },
            { tag: "missing", dir: "", names: [] }
        ]
    }
    function test_legal_folder(row) {
        mock.licenses = row.dir
        mock.licenseNames = row.names
        var legal = createTemporaryObject(legalComp, testCase)
        legal.open()
        tryCompare(legal, "opened", true)
        var missing = findChild(legal.contentItem, "legalMissing")
        var button = findChild(legal.contentItem, "openLicenses")
        compare(missing.visible, row.dir === "", "says so when the folder is missing")
        compare(button.visible, row.dir !== "")
        if (row.dir !== "") {
            compare(findChild(legal.contentItem, "legalFolder").text, row.dir)
            compare(findChild(legal.contentItem, "legalFiles").text, row.names.join("\n"), "the texts are listed")
            mouseClick(button)
            compare(mock.called("openPath " + row.dir), 1)
        }
        legal.close()
    }
}
