import QtQuick
import QtTest
import Sesquin

// The main road with the real Backend and the in-tree converter: drop Demo.ptx, wait for its
// check, press Convert; the project appears where the row's destination says, the row leaves
// and the Conversions tab counts it.
TestCase {
    id: testCase
    name: "MainRoad"
    when: windowShown

    Component { id: mainComp; Main {} }

    function test_drop_convert_and_the_project_appears() {
        verify(backend.converterFound, "the converter beside the test program")
        backend.clearQueue()
        var dir = testRig.makeFolder("road")
        var demo = testRig.makeDemoSession(dir)
        verify(demo !== "")
        // Rows an earlier file of this folder left in the saved queue come back at start.
        backend.clearQueue()
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        var pane = win.queuePane
        pane.dropped({
            formats: ["text/uri-list"], hasUrls: true, urls: ["file://" + demo],
            getDataAsString: function() { return "" }, acceptProposedAction: function() {}
        })
        var list = findChild(pane, "queueList")
        tryCompare(list, "count", 1, 20000)
        tryVerify(function() { return list.itemAtIndex(0) !== null })
        var row = list.itemAtIndex(0)
        var dest = row.model.dest
        verify(dest !== "")
        var button = findChild(win.bottomBar, "convertButton")
        tryVerify(function() { return button.enabled }, 10000)
        mouseClick(button)
        tryVerify(function() { return backend.converting }, 20000)
        tryVerify(function() { return !backend.converting }, 60000)
        tryCompare(backend, "queueCount", 0, 20000)
        verify(testRig.findFiles(dest, ".rpp").length > 0, "a project in " + dest)
        var count = findChild(win.conversionsTab, "tabCount")
        tryCompare(count, "text", "1", 20000)
        tryCompare(count, "opacity", 1, 20000)
    }
}
