import QtQuick
import QtTest
import Sesquin
import "fixture.js" as Fixture

// The filter row, the hint, the session menu, the empty message and the footer in the real
// rail, over the real backend.
TestCase {
    id: tc
    name: "LibraryRailViews"
    width: 600
    height: 680
    visible: true
    when: windowShown

    Component { id: railComp; LibraryRail { width: 280; height: 660 } }
    SignalSpy { id: touched; signalName: "queueTouched" }

    function init() {
        Fixture.reset(backend)
        tryVerify(function() { return testRig.libraryViewSettled() }, 10000)
    }
    function cleanupTestCase() {
        Fixture.reset(backend)
    }
    function library(files, empty) {
        var root = Fixture.make(testRig, files, empty === undefined ? true : empty)
        verify(root !== "")
        Fixture.scan(backend, root)
        tryVerify(function() { return Fixture.done(backend, testRig) }, 10000)
        return root
    }
    function makeRail() {
        var rail = createTemporaryObject(railComp, tc)
        verify(rail)
        touched.target = rail
        touched.clear()
        waitForRendering(rail)
        return rail
    }

    function test_blocks_stand_once_a_scan_completed() {
        var rail = makeRail()
        // Before a scan the blocks do not stand: none is made yet.
        var names = ["filterBar", "hint", "footer"]
        for (var i = 0; i < names.length; ++i)
            compare(findChild(rail, names[i]), null, names[i] + " made before a scan")
        verify(rail.emptyBox.shown)
        compare(rail.emptyBox.shownTitle, "No sessions yet.")
        library(Fixture.layout)
        var bar = findChild(rail, "filterBar"), hint = findChild(rail, "hint"), footer = findChild(rail, "footer")
        verify(bar && hint && footer, "the blocks made once they stand")
        compare(rail.filterBar, bar)
        verify(bar.visible && hint.visible && footer.visible)
        verify(!rail.emptyBox.shown)
        // In the column's order: the row, the hint, the list, the footer. The column places
        // blocks that have just come to stand on its next layout pass.
        var y = function(item) { return item.mapToItem(rail, 0, 0).y }
        tryVerify(function() {
            return y(bar) < y(hint) && y(hint) < y(rail.list) && y(rail.list) + rail.list.height <= y(footer)
        }, 10000, "in the column's order")
        // A filter that matches nothing keeps the row, and the list says why it is empty.
        rail.filterBar.filterField.text = "nothing like it"
        verify(bar.visible && hint.visible && footer.visible)
        compare(rail.emptyBox.shownTitle, "No sessions match the filter.")
        compare(rail.emptyTitle(), "No sessions match the filter.")
        compare(rail.emptyHint(), "")
    }

    // A start with a library makes the rail while the first scan walks the disk: the list has
    // no rows yet, and its bar shows no thumb.
    function test_no_thumb_while_the_first_scan_walks() {
        var root = Fixture.make(testRig, Fixture.layout, true)
        verify(root !== "")
        Fixture.scan(backend, root)
        verify(backend.scanning)
        var rail = createTemporaryObject(railComp, tc)
        var bar = findChild(rail, "libBar")
        compare(rail.list.count, 0)
        compare(bar.size, 1, "nothing to scroll")
        compare(bar.contentItem.opacity, 0)
        tryVerify(function() { return Fixture.done(backend, testRig) }, 10000)
        verify(rail.list.count > 0)
    }

    function test_rail_folder_leaf() {
        var rail = makeRail()
        compare(rail.folderLeaf("a/b/"), "b")
        compare(rail.folderLeaf("C:\\x\\y\\"), "y")
        compare(rail.folderLeaf("/"), "")
        compare(rail.folderLeaf(""), "")
    }

    // A right click on a row moves the cursor there and opens the menu with the row's values;
    // nothing is toggled.
    function test_right_click_opens_the_menu_for_the_row() {
        var root = library(["A/A.ptx", "B/B.ptx", "C/C.ptx"], false)
        backend.addPaths([root + "/B/B.ptx"])
        var rail = makeRail()
        var row = rail.list.itemAtIndex(1)
        verify(row)
        mouseClick(row, 60, 10, Qt.RightButton)
        var menu = rail.sessionMenu
        tryCompare(menu, "opened", true, 10000)
        compare(menu.idx, 1)
        compare(menu.path, root + "/B/B.ptx")
        compare(menu.queued, true)
        compare(menu.copies, 1)
        compare(backend.libraryCurrent, 1)
        compare(backend.queueCount, 1)
        compare(menu.itemAt(0).text, "Reveal in queue")
        verify(menu.itemAt(1).enabled)
        menu.close()
        tryCompare(menu, "visible", false, 10000)
    }

    function test_add_from_the_menu_shows_the_queue() {
        library(["A/A.ptx", "B/B.ptx"], false)
        var rail = makeRail()
        mouseClick(rail.list.itemAtIndex(0), 60, 10, Qt.RightButton)
        var menu = rail.sessionMenu
        tryCompare(menu, "opened", true, 10000)
        compare(menu.itemAt(0).text, "Add to queue")
        mouseClick(menu.itemAt(0))
        compare(backend.queueCount, 1)
        compare(touched.count, 1)
    }

    function test_hide_from_the_menu_then_undo() {
        library(["A/A.ptx"], false)
        var rail = makeRail()
        mouseClick(rail.list.itemAtIndex(0), 60, 10, Qt.RightButton)
        var menu = rail.sessionMenu
        tryCompare(menu, "opened", true, 10000)
        mouseClick(menu.itemAt(3))
        compare(backend.libraryCount, 0)
        verify(rail.emptyBox.shown)
        compare(rail.emptyBox.shownTitle, "Everything here is hidden.")
        compare(findChild(rail, "hiddenLink").text, "1 hidden")
        backend.undo()
        compare(backend.libraryCount, 1)
        verify(!rail.emptyBox.shown)
        compare(findChild(rail, "hiddenLink").text, "")
    }
}
