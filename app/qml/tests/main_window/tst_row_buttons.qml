import QtQuick
import QtTest
import Sesquin

// A queue row's own buttons, clicked as a user clicks them (the real Backend, three queued
// sessions): the cross on a folder of the row's own clears it and is there only while the row
// has one, and the remove button takes its row out.
TestCase {
    id: testCase
    name: "RowButtons"
    when: windowShown

    property var win: null
    property var list: null
    property string out: ""

    Component { id: mainComp; Main {} }

    function initTestCase() {
        backend.clearQueue()
        tryCompare(backend, "queueCount", 0)
        var dir = testRig.makeFolder("row-buttons")
        out = testRig.makeFolder("row-buttons-out")
        var demo = testRig.makeDemoSession(dir)
        verify(demo !== "", "make_demo_session wrote Demo.ptx")
        var paths = []
        for (var i = 0; i < 3; ++i) {
            var p = dir + "/Button " + i + ".ptx"
            verify(testRig.copyFile(demo, p))
            paths.push(p)
        }
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", 3)
        win = mainComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        tryVerify(function() { return win.sizeSettled }, 10000, "the opening is over")
        win.width = 1370
        win.height = 760
        tryCompare(win, "width", 1370)
        list = findChild(win.queuePane, "queueList")
        tryVerify(function() { return list.count === 3 && list.itemAtIndex(2) !== null }, 10000)
    }
    function cleanupTestCase() {
        if (win)
            win.destroy()
    }

    function rowItem(row) {
        var item = list.itemAtIndex(row)
        verify(item, "row " + row + " is built")
        return item
    }
    // The cross of a row, where one is shown.
    function shownCross(row) {
        var cross = findChild(rowItem(row), "clearDest")
        return cross && cross.visible ? cross : null
    }
    function clickOn(item) {
        var p = item.mapToItem(win.contentItem, item.width / 2, item.height / 2)
        mouseMove(win.contentItem, p.x, p.y)
        mouseClick(win.contentItem, p.x, p.y)
    }

    function test_1_the_cross_clears_a_folder_of_the_rows_own() {
        compare(shownCross(1), null, "no cross on a row without a folder of its own")
        backend.setRowDestination(1, out)
        tryVerify(function() { return shownCross(1) !== null }, 5000, "the cross comes")
        compare(shownCross(0), null, "the other rows have none")
        var box = findChild(rowItem(1), "destBox")
        verify(box.own)
        clickOn(shownCross(1))
        tryCompare(box, "own", false, 5000, "the row is back on the default destination")
        tryVerify(function() { return shownCross(1) === null }, 5000, "the cross goes")
    }

    function test_2_remove_takes_its_row_out() {
        var name = rowItem(2).model.displayName
        clickOn(findChild(rowItem(2), "removeBtn"))
        tryCompare(backend, "queueCount", 2)
        for (var i = 0; i < list.count; ++i)
            verify(rowItem(i).model.displayName !== name, "the row removed was the one clicked")
    }
}
