import QtQuick
import QtTest
import Sesquin
import "fixture.js" as Fixture

// The empty list's message over the real backend: why the list is empty, shown at once when
// it was not showing, its words settled 200 ms after the last change while it shows.
TestCase {
    id: tc
    name: "LibraryEmptyState"
    width: 300
    height: 400
    visible: true
    when: windowShown

    Component {
        id: boxComp
        LibraryEmptyState {
            width: 260
            height: 300
            rowCount: backend.libraryCount
        }
    }

    function init() {
        Fixture.reset(backend)
        tryVerify(function() { return testRig.libraryViewSettled() }, 10000)
    }
    function cleanupTestCase() {
        Fixture.reset(backend)
    }

    function library(files) {
        var root = Fixture.make(testRig, files, true)
        verify(root !== "")
        Fixture.scan(backend, root)
        tryVerify(function() { return Fixture.done(backend, testRig) }, 10000)
        return root
    }
    function expectShown(box, title, hint) {
        verify(box.shown, "the message shows")
        compare(box.shownTitle, title)
        compare(box.shownHint, hint)
        compare(findChild(box, "emptyTitle").text, title)
        compare(findChild(box, "emptyHint").visible, hint !== "")
    }

    // Each cause, brought about through the backend, with the box already up: the words it
    // settles on.
    function test_causes_data() {
        return [
            { tag: "filter matches nothing", files: Fixture.layout,
              act: function() { backend.filter = "nothing like it" },
              title: "No sessions match the filter.", hint: "" },
            { tag: "nothing scanned", files: null, act: function() {},
              title: "No sessions yet.", hint: "Scan a folder, or drag sessions in." },
            { tag: "only backups asked for, none there", files: ["Solo/Solo.ptx"],
              act: function() { backend.showBackups = true; backend.libraryOnly = 1 },
              title: "No backup sessions in this folder.",
              hint: "Turn off \u201cHide everything else\u201d below to list the sessions." },
            { tag: "everything hidden", files: ["Solo/Solo.ptx", "Duo/Duo.ptx"],
              act: function() { backend.hideSession(0); backend.hideSession(0) },
              title: "Everything here is hidden.",
              hint: "Click \u201c2 hidden\u201d below to show the hidden sessions." },
            { tag: "only backups found", files: ["Solo/Session File Backups/Solo.bak.001.ptx"],
              act: function() {}, title: "Only backups here.", hint: "" },
            { tag: "nothing found", files: [], act: function() {}, title: "No sessions found.",
              hint: "" }
        ]
    }
    function test_causes(row) {
        var root = row.files ? library(row.files) : ""
        var box = createTemporaryObject(boxComp, tc)
        row.act()
        tryVerify(function() { return backend.libraryCount === 0 && box.shown && !box.settling }, 10000)
        var hint = row.hint
        if (row.tag === "nothing found")
            hint = "No Pro Tools sessions in " + root.substring(root.lastIndexOf("/") + 1)
                   + ". Choose another folder, or drag sessions in."
        expectShown(box, row.title, hint)
    }

    function test_shows_at_once_on_creation() {
        var box = createTemporaryObject(boxComp, tc)
        expectShown(box, "No sessions yet.", "Scan a folder, or drag sessions in.")
        verify(!box.settling)
    }

    function test_filter_emptying_the_list_shows_the_words_at_once() {
        library(Fixture.layout)
        var box = createTemporaryObject(boxComp, tc)
        verify(!box.shown)
        backend.filter = "nothing like it"
        // Within the write: no frame with other words.
        expectShown(box, "No sessions match the filter.", "")
        backend.filter = ""
        verify(!box.shown, "rows arriving take the message away at once")
    }

    // The test is the clock: the hold that is running runs out now.
    function runOut(timer) {
        verify(timer.running, "the hold was running")
        timer.stop()
        timer.triggered()
    }

    function test_new_words_wait_200_ms() {
        library(["Solo/Session File Backups/Solo.bak.001.ptx"])
        var box = createTemporaryObject(boxComp, tc)
        expectShown(box, "Only backups here.", "")
        compare(box.settleTimer.interval, 200)
        backend.filter = "zz"
        compare(box.shownTitle, "Only backups here.")
        verify(box.settling, "new words wait for their hold")
        runOut(box.settleTimer)
        compare(box.shownTitle, "No sessions match the filter.")
        verify(box.shown)
    }

    function test_a_passing_change_never_shows() {
        library(["Solo/Session File Backups/Solo.bak.001.ptx"])
        var box = createTemporaryObject(boxComp, tc)
        var titles = []
        box.shownTitleChanged.connect(function() { titles.push(box.shownTitle) })
        backend.filter = "zz"
        verify(box.settling)
        backend.filter = ""
        compare(box.shownTitle, "Only backups here.")
        runOut(box.settleTimer)
        compare(box.shownTitle, "Only backups here.")
        compare(titles, [], "the passing words never showed")
        verify(box.shown)
    }

    // Unticking Hide everything else: the words the backend reports change at once, the rows
    // come 30 ms later; the message keeps its words and goes when they arrive.
    function test_rows_coming_late_keep_the_words() {
        library(["Solo/Solo.ptx"])
        backend.showBackups = true
        backend.libraryOnly = 1
        var box = createTemporaryObject(boxComp, tc)
        tryVerify(function() { return box.shown && !box.settling
                               && box.shownTitle === "No backup sessions in this folder." }, 10000)
        var titles = []
        box.shownTitleChanged.connect(function() { titles.push(box.shownTitle) })
        backend.libraryOnly = 0
        tryVerify(function() { return !box.shown }, 10000)
        compare(titles, [])
        compare(backend.libraryCount, 1)
    }

    function test_a_scan_hides_the_message_at_once() {
        library([])
        var box = createTemporaryObject(boxComp, tc)
        verify(box.shown)
        backend.scanLibrary()
        verify(backend.scanning)
        verify(!box.shown)
        tryVerify(function() { return Fixture.done(backend, testRig) }, 10000)
        verify(box.shown)
        compare(box.shownTitle, "No sessions found.")
    }

    function test_hide_then_undo_brings_the_session_back() {
        library(["Solo/Solo.ptx"])
        var box = createTemporaryObject(boxComp, tc)
        verify(!box.shown)
        backend.hideSession(0)
        compare(backend.libraryCount, 0)
        compare(backend.hiddenCount, 1)
        expectShown(box, "Everything here is hidden.",
                    "Click \u201c1 hidden\u201d below to show the hidden sessions.")
        backend.undo()
        compare(backend.libraryCount, 1)
        compare(backend.hiddenCount, 0)
        verify(!box.shown)
    }

    function test_closed_folders_are_not_empty() {
        library(Fixture.layout)
        backend.groupByFolder = true
        backend.allExpanded = false
        var box = createTemporaryObject(boxComp, tc)
        verify(backend.libraryCount > 0)
        verify(!box.shown)
    }
}
