import QtQuick
import QtTest
import Sesquin
import "fixture.js" as Fixture

// The filter field, the All | Folders switch and the sort button over the real backend.
TestCase {
    id: tc
    name: "LibraryFilterBar"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Component {
        id: barComp
        LibraryFilterBar { x: 10; y: 10; width: 280 }
    }
    SignalSpy { id: changes; target: backend; signalName: "libraryChanged" }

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
    function makeBar() {
        var bar = createTemporaryObject(barComp, tc)
        verify(bar)
        waitForRendering(bar)
        return bar
    }

    function test_row_stands_once_a_scan_completed() {
        var bar = makeBar()
        verify(!bar.visible)
        compare(bar.sortButton.opacity, 0.35)
        verify(!bar.sortButton.enabled)
        library([])
        // Nothing found, and the row stays so that the next folder can be filtered too.
        verify(bar.visible)
        tryCompare(bar.sortButton, "opacity", 1, 10000)
        verify(bar.sortButton.enabled)
    }

    function test_every_keystroke_is_written_whole() {
        library(Fixture.layout)
        var bar = makeBar()
        var seen = []
        var note = function() {
            if (seen.length === 0 || seen[seen.length - 1] !== backend.filter)
                seen.push(backend.filter)
        }
        backend.libraryChanged.connect(note)
        bar.filterField.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_L)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        backend.libraryChanged.disconnect(note)
        compare(seen, ["a", "al", "a", ""])
        compare(backend.libraryCount, Fixture.plainCount)
    }

    // What stays listed for a filter: the file name or the name of the folder that holds it,
    // as one run of characters; ASCII letters either case, every other character exactly.
    function test_filter_matches_data() {
        return [
            { tag: "folder name", text: "alpha", want: ["Alpha", "Alpha take 2"] },
            { tag: "ASCII either case", text: "ROCK", want: ["Rock"] },
            { tag: "leading space is part of the text", text: " take", want: ["Alpha take 2"] },
            { tag: "trailing space is part of the text", text: "take ", want: ["Alpha take 2"] },
            { tag: "a folder above the holding one does not count", text: "Mixes", want: [] },
            { tag: "accent exact", text: "CAFé", want: ["Café"] },
            { tag: "accent in the other case", text: "CAFÉ", want: [] },
            { tag: "regex characters are literal", text: ".*", want: [] },
            { tag: "brackets are literal", text: "[a-z]", want: ["[a-z] mix"] },
            { tag: "200 characters", text: new Array(201).join("a"), want: [] }
        ]
    }
    function test_filter_matches(row) {
        library(Fixture.layout.concat(["Café/Café.ptx", "Odd/[a-z] mix.ptx"]))
        var bar = makeBar()
        bar.filterField.text = row.text
        compare(backend.filter, row.text)
        compare(Fixture.names(backend).sort(), row.want.slice().sort())
    }

    function test_clear_button_leaves_an_empty_focused_field() {
        library(Fixture.layout)
        var bar = makeBar()
        var field = bar.filterField
        var clear = findChild(bar, "filterClear")
        var placeholder = findChild(bar, "filterPlaceholder")
        field.forceActiveFocus()
        verify(placeholder.visible, "the placeholder stays while the empty field has the focus")
        keyClick(Qt.Key_Z)
        verify(!placeholder.visible)
        verify(clear.visible)
        compare(field.anchors.rightMargin, 22)
        mouseClick(tc, 0, 0)   // somewhere else first: the click must bring the focus back
        field.focus = false
        verify(!field.activeFocus)
        mouseClick(clear)
        compare(field.text, "")
        compare(backend.filter, "")
        verify(field.activeFocus)
        verify(!clear.visible)
        verify(placeholder.visible)
        compare(placeholder.text, "Filter")
        compare(field.anchors.rightMargin, 8)
    }

    function test_switch_writes_and_the_lit_half_saves_nothing() {
        library(Fixture.layout)
        var bar = makeBar()
        var all = findChild(bar, "segmentAll"), folders = findChild(bar, "segmentFolders")
        verify(all.on && !folders.on)
        compare(all.z, 1)
        changes.clear()
        mouseClick(all)
        compare(changes.count, 0, "a click on the lit half changes nothing")
        mouseClick(folders)
        verify(backend.groupByFolder)
        verify(folders.on && !all.on)
        compare(folders.z, 1)
        verify(changes.count > 0)
        changes.clear()
        mouseClick(folders)
        compare(changes.count, 0)
        mouseClick(all)
        verify(!backend.groupByFolder)
        // The two halves share one border line.
        compare(folders.mapToItem(bar, 0, 0).x, all.mapToItem(bar, 0, 0).x + all.width - 1)
    }

    // The order, the tool tip and the ticks for each stored sort; a value other than 0 or 1
    // sorts by name and ticks nothing.
    function test_sort_data() {
        return [
            { tag: "by name", sort: 0, order: ["Apple", "Zed"], tip: "Sorted by name", ticks: [true, false] },
            { tag: "by newest", sort: 1, order: ["Zed", "Apple"], tip: "Sorted by newest", ticks: [false, true] },
            { tag: "stored 7", sort: 7, order: ["Apple", "Zed"], tip: "Sorted by name", ticks: [false, false] }
        ]
    }
    property string sortRoot: ""
    function test_sort(row) {
        if (sortRoot === "") {
            // Apple is written a second before Zed, so newest puts Zed first.
            sortRoot = Fixture.make(testRig, ["Apple/Apple.ptx"], true)
            wait(1100)
            testRig.writeFile(sortRoot + "/Zed/Zed.ptx", "")
        }
        Fixture.scan(backend, sortRoot)
        tryVerify(function() { return Fixture.done(backend, testRig) }, 10000)
        var bar = makeBar()
        backend.librarySort = row.sort
        tryCompare(backend, "librarySort", row.sort)
        tryVerify(function() { return Fixture.names(backend).join() === row.order.join() }, 10000)
        compare(bar.sortButton.tip, row.tip)
        mouseClick(bar.sortButton)
        var menu = bar.sortMenu
        tryCompare(menu, "opened", true, 10000)
        compare(menu.itemAt(0).ticked, row.ticks[0])
        compare(menu.itemAt(1).ticked, row.ticks[1])
        compare(menu.itemAt(0).words, "Sort by name")
        compare(menu.itemAt(1).words, "Sort by newest")
        // The menu hangs 4 px under the button, from its left edge.
        verify(Math.abs(menu.x) < 1 && Math.abs(menu.y - (bar.sortButton.height + 4)) < 1,
               "menu at " + menu.x + "," + menu.y)
        menu.close()
        tryCompare(menu, "visible", false, 10000)
    }

    function test_choosing_the_ticked_sort_saves_nothing() {
        library(Fixture.layout)
        var bar = makeBar()
        mouseClick(bar.sortButton)
        tryCompare(bar.sortMenu, "opened", true, 10000)
        changes.clear()
        mouseClick(bar.sortMenu.itemAt(0))
        tryCompare(bar.sortMenu, "visible", false, 10000)
        wait(60)
        compare(changes.count, 0)
        mouseClick(bar.sortButton)
        tryCompare(bar.sortMenu, "opened", true, 10000)
        mouseClick(bar.sortMenu.itemAt(1))
        compare(backend.librarySort, 1)
        verify(changes.count > 0)
    }

    function test_sort_tip_stays_away_while_the_menu_is_open() {
        library(Fixture.layout)
        var bar = makeBar()
        mouseMove(bar.sortButton)
        verify(bar.sortButton.tipWanted)
        mouseClick(bar.sortButton)
        tryCompare(bar.sortMenu, "opened", true, 10000)
        verify(!bar.sortButton.tipWanted)
        bar.sortMenu.close()
        tryCompare(bar.sortMenu, "visible", false, 10000)
    }
}
