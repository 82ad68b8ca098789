import QtQuick
import QtTest
import Sesquin
import "mock"

// What the windows say happened is only what did: the last usage summary is called sent only
// when it was, and a folder the desktop would not open (at the end of a run, or the folder of
// saved reports) is told, with each place once.
TestCase {
    id: testCase
    name: "Told"
    when: windowShown
    width: 800
    height: 600

    Component { id: mockComp; StartupMock {} }
    Component { id: summaryComp; UsageSummaryDialog {} }
    Component { id: noticeComp; OpenNotice {} }
    Component { id: saveNoticeComp; SaveNotice {} }
    Component { id: seqComp; StartupSequence {} }
    Component { id: aboutComp; AboutDialog {} }

    property var mock: null

    function init() {
        mock = mockComp.createObject(testCase)
        testRig.useBackend(mock)
    }
    function cleanup() {
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
        tryCompare(Theme, "popupsOpen", 0)
    }

    function test_the_last_summary_is_called_sent_only_when_it_was_data() {
        return [
            { tag: "none", summary: "", notSent: "", share: true,
              lead: "No usage summary has been sent from this computer." },
            { tag: "none kept, sharing off", summary: "", notSent: "", share: false,
              lead: "Usage summaries are switched off, and vantrel keeps no copy of one." },
            { tag: "sent", summary: "{\"n\": 1}", notSent: "", share: true,
              lead: "This is the last summary vantrel sent, exactly as it went." },
            { tag: "service down", summary: "{\"n\": 2}", share: true,
              notSent: "the usage service (vantrel.com) could not be reached",
              lead: "This is the last summary vantrel prepared, not sent: the usage service "
                    + "(vantrel.com) could not be reached." },
            { tag: "refused, sharing off since", summary: "{\"n\": 3}", share: false,
              notSent: "the usage service answered with error 503",
              lead: "This is the last summary vantrel prepared, not sent: the usage service answered "
                    + "with error 503. Usage summaries are switched off now." },
        ]
    }
    function test_the_last_summary_is_called_sent_only_when_it_was(data) {
        mock.lastSummary = data.summary
        mock.lastNotSent = data.notSent
        mock.usageShare = data.share
        var d = createTemporaryObject(summaryComp, testCase)
        d.open()
        tryCompare(d, "opened", true)
        compare(findChild(d.contentItem, "summaryLead").text, data.lead)
        if (data.summary !== "")
            compare(findChild(d.contentItem, "summaryText").text, data.summary)
        d.close()
    }

    // Reports that took numbered names are told under their own title; reports not saved under
    // "Not saved".
    function test_saved_reports_notice_data() {
        return [
            { tag: "numbered", notice: "Saved under numbered names\n\n2 reports were saved under a numbered name: "
                                       + "Demo (1)-vantrel-report.txt, Demo (2)-vantrel-report.txt.",
              title: "Saved under numbered names",
              body: "2 reports were saved under a numbered name: Demo (1)-vantrel-report.txt, Demo (2)-vantrel-report.txt." },
            { tag: "not saved", notice: "1 report could not be saved in /home/ana/Reports (write failed): Demo.",
              title: "Not saved", body: "1 report could not be saved in /home/ana/Reports (write failed): Demo." },
        ]
    }
    function test_saved_reports_notice(data) {
        var n = createTemporaryObject(saveNoticeComp, testCase)
        mock.saveNotice = data.notice
        tryCompare(n, "opened", true)
        compare(findChild(n.contentItem, "saveNoticeTitle").text, data.title)
        compare(findChild(n.contentItem, "saveNoticeBody").text, data.body)
        mouseClick(findChild(n.contentItem, "saveNoticeOk"))
        tryCompare(n, "visible", false)
        compare(mock.saveNotice, "")
    }

    // The start-up makes none of the notices: each is made the first time the backend has
    // something for it, shows that first telling whole, and follows the backend from then on.
    function test_notices_are_made_when_first_told_data() {
        return [
            { tag: "vantrel's own files", maker: "dataNoticeDialog", body: "dataNoticeBody",
              tell: function() { mock.dataNotice = "Could not save presets.tsv (no room)." },
              first: "Could not save presets.tsv (no room).",
              again: function() { mock.dataNotice = "Could not save queue.tsv (no room)." },
              second: "Could not save queue.tsv (no room)." },
            { tag: "a save not made", maker: "saveNoticeDialog", body: "saveNoticeBody",
              tell: function() { mock.saveNotice = "1 report could not be saved in /r (full): A." },
              first: "1 report could not be saved in /r (full): A.",
              again: function() { mock.saveNotice = "1 report could not be saved in /r (full): B." },
              second: "1 report could not be saved in /r (full): B." },
            { tag: "a Convert that started nothing", maker: "convertNoticeDialog", body: "saveNoticeBody",
              title: "Not converted", dismissed: function() { return mock.convertNotice === "" },
              tell: function() { mock.convertNotice = "Not converted\n\nNo converter found. Put sesquin beside "
                                 + "this program, or set converter.path in vantrel.cfg." },
              first: "No converter found. Put sesquin beside this program, or set converter.path in vantrel.cfg.",
              again: function() { mock.convertNotice = "Not converted\n\nThe last media copy is still waiting "
                                  + "for its drive. Try again once the drive answers." },
              second: "The last media copy is still waiting for its drive. Try again once the drive answers." },
            { tag: "a place not opened", maker: "openNoticeDialog", body: "openNoticeBody",
              tell: function() { mock.openRefused("/home/ana/Song") },
              first: "No file manager or program on this computer opened \u201c/home/ana/Song\u201d. "
                     + "Nothing is lost: open it from your file manager.",
              again: function() { mock.openRefused("/home/ana/Song"); mock.openRefused("/home/ana/Reports") },
              second: "No file manager or program on this computer opened these. Nothing is lost: open "
                      + "them from your file manager.\n/home/ana/Song\n/home/ana/Reports" }
        ]
    }
    function test_notices_are_made_when_first_told(data) {
        mock.usageFeature = false
        mock.checkUpdatesOnLaunch = false
        var seq = createTemporaryObject(seqComp, testCase)
        var maker = seq[data.maker]
        verify(!maker.item, "nothing made before there is something to tell")
        data.tell()
        verify(!!maker.item, "made by the first telling")
        var n = maker.item
        tryCompare(n, "opened", true)
        compare(findChild(n.contentItem, data.body).text, data.first)
        if (data.title)
            compare(findChild(n.contentItem, data.body.replace("Body", "Title")).text, data.title)
        mouseClick(findChild(n.contentItem, data.body.replace("Body", "Ok")))
        tryCompare(n, "visible", false)
        if (data.dismissed)
            verify(data.dismissed(), "the backend's notice is dismissed with OK")
        data.again()
        tryCompare(n, "opened", true)
        compare(maker.item, n, "the same window, kept")
        compare(findChild(n.contentItem, data.body).text, data.second)
        n.close()
        tryCompare(n, "visible", false)
    }

    // A window whose one answer is OK (or Close) takes Return, and the keypad's Enter, as that
    // answer: it closes, and what it told is taken back as a click on OK takes it back.
    function test_return_answers_a_window_as_ok_does_data() {
        return [
            { tag: "vantrel's own files", key: Qt.Key_Return,
              show: function(seq) { mock.dataNotice = "Could not save presets.tsv (no room)."
                                    return seq.dataNoticeDialog.item },
              taken: function() { return mock.dataNotice === "" } },
            { tag: "a save not made", key: Qt.Key_Return,
              show: function(seq) { mock.saveNotice = "1 report could not be saved in /r (full): A."
                                    return seq.saveNoticeDialog.item },
              taken: function() { return mock.saveNotice === "" } },
            { tag: "a Convert that started nothing, keypad Enter", key: Qt.Key_Enter, keypad: true,
              show: function(seq) { mock.convertNotice = "Not converted\n\nNo converter found."
                                    return seq.convertNoticeDialog.item },
              taken: function() { return mock.convertNotice === "" } },
            { tag: "a place not opened", key: Qt.Key_Return,
              show: function(seq) { mock.openRefused("/home/ana/Song")
                                    return seq.openNoticeDialog.item },
              taken: function(n) { return n.paths.length === 0 } },
            { tag: "older sessions", key: Qt.Key_Return,
              show: function(seq) { mock.olderSessionsRefused(["Song.ptf"])
                                    return seq.olderDialog.item } },
            { tag: "sessions not added", key: Qt.Key_Return,
              show: function(seq) { mock.sessionsRefused(["/home/ana/Empty.ptx"], "empty")
                                    return seq.addingNotice.item } },
            { tag: "the last usage summary", key: Qt.Key_Return,
              show: function(seq) { var d = createTemporaryObject(summaryComp, testCase)
                                    d.open()
                                    return d } },
            { tag: "About, keypad Enter", key: Qt.Key_Enter, keypad: true,
              show: function(seq) { var d = createTemporaryObject(aboutComp, testCase)
                                    d.open()
                                    return d } }
        ]
    }
    function test_return_answers_a_window_as_ok_does(data) {
        mock.usageFeature = false
        mock.checkUpdatesOnLaunch = false
        var seq = createTemporaryObject(seqComp, testCase)
        var n = data.show(seq)
        verify(!!n, "the window is made when told")
        tryCompare(n, "opened", true)
        if (data.taken)
            verify(!data.taken(n), "told until answered")
        // Held with Ctrl the key is another shortcut's (Convert's): the window stays.
        keyClick(data.key, Qt.ControlModifier | (data.keypad ? Qt.KeypadModifier : Qt.NoModifier))
        verify(n.opened, "Ctrl with the key leaves the window open")
        keyClick(data.key, data.keypad ? Qt.KeypadModifier : Qt.NoModifier)
        tryCompare(n, "visible", false)
        if (data.taken)
            verify(data.taken(n), "taken back as OK takes it back")
        tryCompare(Theme, "popupsOpen", 0)
    }

    function test_a_folder_not_opened_is_told() {
        var n = createTemporaryObject(noticeComp, testCase)
        verify(!n.visible)
        mock.openRefused("/home/ana/Music/Projects/Song")
        tryCompare(n, "opened", true)
        var body = findChild(n.contentItem, "openNoticeBody")
        compare(body.text, "No file manager or program on this computer opened \u201c/home/ana/Music/Projects/Song\u201d. "
                           + "Nothing is lost: open it from your file manager.")
        // The same place again adds nothing; another one is listed with it.
        mock.openRefused("/home/ana/Music/Projects/Song")
        mock.openRefused("/home/ana/Reports")
        compare(n.paths, ["/home/ana/Music/Projects/Song", "/home/ana/Reports"])
        verify(body.text.indexOf("opened these") > 0)
        verify(body.text.indexOf("\n/home/ana/Music/Projects/Song\n/home/ana/Reports") > 0)
        mouseClick(findChild(n.contentItem, "openNoticeOk"))
        tryCompare(n, "visible", false)
        compare(n.paths, [])
    }
}
