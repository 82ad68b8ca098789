import QtQuick
import QtTest
import Sesquin
import "fixture.js" as Fixture

// The session menu over the real backend: what it offers for a session as it was when the
// menu opened, and what each item does.
TestCase {
    id: tc
    name: "LibrarySessionMenu"
    width: 500
    height: 400
    visible: true
    when: windowShown

    Component { id: menuComp; LibrarySessionMenu {} }
    SignalSpy { id: touched; signalName: "queueTouched" }
    SignalSpy { id: copiesShown; target: backend; signalName: "copiesShown" }

    function init() {
        Fixture.reset(backend)
        tryVerify(function() { return testRig.libraryViewSettled() }, 10000)
        touched.clear()
        copiesShown.clear()
    }
    function cleanupTestCase() {
        Fixture.reset(backend)
    }
    function library() {
        var root = Fixture.make(testRig, ["A/A.ptx", "B/B.ptx", "C/C.ptx"], false)
        verify(root !== "")
        Fixture.scan(backend, root)
        tryVerify(function() { return Fixture.done(backend, testRig) }, 10000)
        compare(backend.libraryCount, 3)
        return root
    }
    // The model's roles by number: 258 path, 264 inQueue, 265 queueCount.
    function pathOf(i) {
        var m = backend.libraryModel
        return m.data(m.index(i, 0), 258)
    }
    function openMenu(i) {
        var menu = createTemporaryObject(menuComp, tc)
        touched.target = menu
        var m = backend.libraryModel
        mouseMove(tc, 40, 40)
        menu.openFor(i, pathOf(i), m.data(m.index(i, 0), 264), m.data(m.index(i, 0), 265))
        tryCompare(menu, "opened", true, 10000)
        return menu
    }
    function texts(menu) {
        var out = []
        for (var i = 0; i < menu.count; ++i)
            out.push(menu.itemAt(i).text + (menu.itemAt(i).enabled ? "" : " (off)"))
        return out
    }

    // The items for each state of the session in the queue.
    function test_items_data() {
        return [
            { tag: "not queued", copies: 0,
              want: ["Add to queue", "Remove from queue (off)", "Reveal session " + Theme.revealIn, "Hide"] },
            { tag: "queued once", copies: 1,
              want: ["Reveal in queue", "Remove from queue", "Reveal session " + Theme.revealIn, "Hide"] },
            { tag: "queued twice", copies: 2,
              want: ["Reveal in queue", "Remove from queue (off)", "Reveal session " + Theme.revealIn, "Hide"] }
        ]
    }
    function test_items(row) {
        library()
        if (row.copies > 0)
            backend.addPaths([pathOf(1)])
        if (row.copies > 1)
            backend.duplicateRow(0)
        compare(backend.queueCount, row.copies)
        var menu = openMenu(1)
        compare(menu.idx, 1)
        compare(menu.copies, row.copies)
        compare(texts(menu), row.want)
        menu.close()
    }

    function test_add_to_queue_queues_and_shows_the_queue() {
        library()
        var menu = openMenu(2)
        mouseClick(menu.itemAt(0))
        compare(backend.queueCount, 1)
        compare(backend.libraryCurrent, 2)
        compare(touched.count, 1)
        tryCompare(menu, "visible", false, 10000)
    }

    function test_reveal_in_queue_highlights_every_copy() {
        library()
        backend.addPaths([pathOf(0), pathOf(1)])
        backend.duplicateRow(1)
        compare(backend.queueCount, 3)
        var menu = openMenu(1)
        mouseClick(menu.itemAt(0))
        compare(backend.queueMarkedCount, 2)
        compare(copiesShown.count, 1)
        compare(copiesShown.signalArguments[0][0], 1)
        compare(backend.queueCount, 3)
        compare(touched.count, 0)
    }

    function test_remove_from_queue_takes_the_one_row_out() {
        library()
        backend.addPaths([pathOf(0)])
        var menu = openMenu(0)
        mouseClick(menu.itemAt(1))
        compare(backend.queueCount, 0)
        compare(backend.libraryCurrent, 0)
        compare(touched.count, 0, "taking out never switches the tab")
    }

    function test_hide_then_undo_brings_the_session_back() {
        library()
        var menu = openMenu(1)
        mouseClick(menu.itemAt(3))
        compare(backend.libraryCount, 2)
        compare(backend.hiddenCount, 1)
        compare(Fixture.names(backend), ["A", "C"])
        compare(backend.libraryCurrent, -1)
        backend.undo()
        compare(backend.hiddenCount, 0)
        compare(Fixture.names(backend), ["A", "B", "C"])
    }
}
