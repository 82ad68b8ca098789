import QtQuick
import QtTest
import Sesquin
import "fixture.js" as Fixture

// The hint lines with Expand all / Collapse all, and the footer's counts and show options,
// over the real backend.
TestCase {
    id: tc
    name: "LibraryHintFooter"
    width: 320
    height: 300
    visible: true
    when: windowShown

    Component { id: hintComp; LibraryHint { x: 10; y: 10; width: 260 } }
    Component { id: footerComp; LibraryFooter { x: 10; y: 150; width: 260 } }
    SignalSpy { id: folderSpy; target: backend; signalName: "foldersChanged" }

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
    function make(comp) {
        var item = createTemporaryObject(comp, tc)
        verify(item)
        waitForRendering(item)
        return item
    }

    // ---- Hint ---------------------------------------------------------------------------

    function test_hint_follows_the_view() {
        var hint = make(hintComp)
        verify(!hint.visible, "no hint before a scan")
        library(Fixture.layout)
        verify(hint.visible)
        var text = findChild(hint, "hintText"), links = findChild(hint, "foldLinks")
        compare(text.text, "Click or drag to queue a session.\nClick again to remove, right-click for more.")
        verify(!links.visible)
        backend.groupByFolder = true
        compare(text.text, "Click a folder to open, drag to queue the folder.\nRight-click opens the folder"
                           + (Theme.isMac ? " in Finder" : "") + ".")
        verify(links.visible)
        compare(text.lineCount, 2)
        // The links sit at the right edge.
        var collapse = findChild(hint, "collapseAll")
        var right = collapse.mapToItem(hint, collapse.width, 0).x
        verify(Math.abs(right - hint.width) < 1, "right edge at " + right)
        backend.groupByFolder = false
        verify(!links.visible)
    }

    function test_hint_keeps_two_lines_when_narrow() {
        library(Fixture.layout)
        var hint = make(hintComp)
        hint.width = 90
        var text = findChild(hint, "hintText")
        compare(text.lineCount, 2)
        verify(text.truncated)
    }

    // Which link has something to do, and that a dim one ignores its click.
    function test_fold_links() {
        library(Fixture.layout)
        backend.groupByFolder = true
        var hint = make(hintComp)
        var expand = findChild(hint, "expandAll"), collapse = findChild(hint, "collapseAll")
        // At start the folders are closed and the headers open: both have work.
        verify(expand.active && collapse.active)
        mouseClick(expand)
        verify(backend.allOpen)
        verify(!expand.active)
        tryCompare(expand, "opacity", 0.6, 10000)
        folderSpy.clear()
        mouseClick(expand)
        compare(folderSpy.count, 0, "a dim link ignores its click")
        mouseClick(collapse)
        verify(!backend.anyOpen)
        verify(!collapse.active)
        verify(expand.active)
        folderSpy.clear()
        mouseClick(collapse)
        compare(folderSpy.count, 0)
    }

    // ---- Footer -------------------------------------------------------------------------

    function test_footer_absent_before_a_scan() {
        var footer = make(footerComp)
        verify(!footer.visible)
        library([])
        verify(footer.visible)
    }

    // The count line for each mix of hidden sessions and backups; hidden backups count as
    // backups, never as hidden.
    function test_counts_data() {
        return [
            { tag: "none", files: ["A/A.ptx"], hide: [], hidden: "", backups: "" },
            { tag: "one of each", files: ["A/A.ptx", "B/B.ptx", "A/A.bak.1.ptx"], hide: ["B"],
              hidden: "1 hidden", backups: "1 backup" },
            { tag: "two of each", files: ["A/A.ptx", "B/B.ptx", "C/C.ptx", "A/A.bak.1.ptx",
                                          "C/Session File Backups/C.bak.001.ptx"],
              hide: ["B", "C"], hidden: "2 hidden", backups: "2 backups" },
            { tag: "a hidden backup", files: ["A/A.ptx", "A/A.bak.1.ptx"], hide: ["A.bak.1"],
              showBackups: true, hidden: "", backups: "1 backup" }
        ]
    }
    function test_counts(row) {
        library(row.files)
        if (row.showBackups) {
            backend.showBackups = true
            tryVerify(function() { return Fixture.names(backend).length === row.files.length }, 10000)
        }
        for (var h of row.hide)
            backend.hideSession(Fixture.names(backend).indexOf(h))
        var footer = make(footerComp)
        compare(findChild(footer, "hiddenLink").text, row.hidden)
        compare(findChild(footer, "backupCount").text, row.backups)
        compare(findChild(footer, "hiddenLinkArea").enabled, row.hidden !== "")
    }

    function test_hidden_link_shows_them_and_undo_hides_them_again() {
        library(["A/A.ptx", "B/B.ptx", "C/C.ptx"])
        backend.hideSession(0)
        backend.hideSession(0)
        var footer = make(footerComp)
        var link = findChild(footer, "hiddenLink")
        compare(link.text, "2 hidden")
        compare(backend.libraryCount, 1)
        mouseClick(link)
        compare(backend.hiddenCount, 0)
        compare(backend.libraryCount, 3)
        compare(link.text, "")
        backend.undo()
        compare(backend.hiddenCount, 2)
        compare(link.text, "2 hidden")
        compare(Fixture.names(backend), ["C"])
    }

    // The two ticks: "Hide everything else" only while backups are shown; unticking "Show
    // backups" unticks both; a label click is a box click.
    function test_two_ticks() {
        library(["A/A.ptx", "A/A.bak.1.ptx"])
        var footer = make(footerComp)
        var show = findChild(footer, "showBackups"), only = findChild(footer, "onlyBackups")
        verify(!show.checked && !only.checked)
        verify(!only.enabled)
        compare(only.opacity, 0.4)
        mouseClick(findChild(only, "smallCheckLabelArea"))
        mouseClick(findChild(only, "smallCheckBox"))
        compare(backend.libraryOnly, 0, "a dim box takes no clicks")
        mouseClick(findChild(show, "smallCheckLabelArea"))
        verify(backend.showBackups)
        verify(show.checked)
        verify(only.enabled)
        compare(only.opacity, 1)
        tryCompare(backend, "libraryCount", 2, 10000)
        mouseClick(findChild(only, "smallCheckBox"))
        compare(backend.libraryOnly, 1)
        verify(only.checked)
        tryVerify(function() { return Fixture.names(backend).join() === "A.bak.1" }, 10000)
        mouseClick(findChild(show, "smallCheckBox"))
        verify(!backend.showBackups)
        compare(backend.libraryOnly, 0)
        verify(!show.checked && !only.checked)
        verify(!only.enabled)
        tryVerify(function() { return Fixture.names(backend).join() === "A" }, 10000)
    }

    function test_check_hit_areas() {
        library(["A/A.ptx", "A/A.bak.1.ptx"])
        var footer = make(footerComp)
        var show = findChild(footer, "showBackups")
        compare(show.implicitHeight, 16)
        var label = findChild(show, "smallCheckLabel")
        compare(label.x, 22)
        compare(show.implicitWidth, 22 + label.implicitWidth)
        // The box reaches 6 px past its 14 px; the label starts at 22: the 2 px between do nothing.
        mouseClick(show, 21, 8)
        verify(!backend.showBackups)
        mouseClick(show, 19, 8)
        verify(backend.showBackups)
        mouseClick(show, 23, 8)
        verify(!backend.showBackups)
    }
}
