import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// The yellow mark on a row's report button: on the rows whose check says they need a look,
// on no ready row, through the real Backend and the real check.
TestCase {
    id: testCase
    name: "QueueMarks"
    when: windowShown

    property var win: null
    property var pane: null

    Component { id: paneWin; PaneWindow {} }

    function initTestCase() {
        Q.reset(backend)
        verify(Q.add(testRig, backend, ["Fine 1", "Fine 2"]))
        // Sessions whose audio is missing: the check says each needs a look.
        verify(Q.addLost(testRig, backend, ["Lost 1"]))
        verify(Q.add(testRig, backend, ["Fine 3"]))
        tryCompare(backend, "queueCount", 4)
        win = paneWin.createObject(testCase)
        pane = win.pane
        tryVerify(function() { return pane.list.count === 4 && pane.list.itemAtIndex(3) !== null })
    }
    function cleanupTestCase() {
        win.destroy()
        Q.reset(backend)
    }

    function test_the_attention_mark_is_on_the_rows_that_need_a_look_alone() {
        tryCompare(backend, "attentionRowCount", 1, 60000)
        // Every row's check has ended (ready or needing a look) before the marks are read.
        tryVerify(function() {
            for (var i = 0; i < 4; ++i) {
                var s = pane.list.itemAtIndex(i).model.state
                if (s !== 2 && s !== 3)
                    return false
            }
            return true
        }, 60000)
        var seen = []
        for (var i = 0; i < 4; ++i) {
            var row = pane.list.itemAtIndex(i)
            var name = backend.rowDetails(i).session
            var lost = name.indexOf("Lost 1") >= 0
            var mark = findChild(row, "attentionMark")
            verify(mark !== null, name)
            compare(mark.visible, lost, name)
            seen.push(lost)
        }
        compare(seen, [false, false, true, false], "rows in the order queued")
    }
}
