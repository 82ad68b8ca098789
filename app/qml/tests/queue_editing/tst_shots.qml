import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/queue.js" as Q

// Pictures of the queue's editing states in both looks, saved when shotsDir is set.
TestCase {
    id: testCase
    name: "QueueEditingShots"
    when: windowShown

    property var win: null
    property var pane: null
    property var list: null

    Component { id: paneWin; PaneWindow {} }

    function save(state, look) {
        var img = grabImage(win.contentItem)
        img.save(shotsDir + "/queue-editing-" + state + "-" + (look === 0 ? "dark" : "light") + ".png")
    }

    function test_shots() {
        if (shotsDir === "")
            skip("no shotsDir")
        Q.reset(backend)
        verify(Q.add(testRig, backend, ["Drum Kit", "Bass", "drums live", "Vocals", "Big Drum", "Keys",
                                         "Strings", "Brass", "Choir", "Guitar", "Organ", "Synth"]))
        // Two sessions whose audio is missing: the check says they need a look.
        verify(Q.addLost(testRig, backend, ["Old Mix", "Lost Take"]))
        tryCompare(backend, "queueCount", 14)
        tryCompare(backend, "attentionRowCount", 2, 60000)
        win = paneWin.createObject(testCase)
        win.height = 560
        pane = win.pane
        list = pane.list
        tryVerify(function() { return list.count === 14 && list.itemAtIndex(0) !== null })
        var field = pane.warnings.findBox.field
        var driver = findChild(list, "dragDriver")
        for (var look = 0; look < 2; ++look) {
            Theme.mode = look === 0 ? "dark" : "light"
            backend.setRowName(2, "Drum Kit")
            backend.setRowDestination(5, testRig.makeFolder("own"))
            backend.setChecked(3, false)
            wait(400)
            save("warnings", look)
            // A step of the yellow walk glides to the first such row and highlights it.
            var yellow = pane.warnings.lookWarning
            yellow.walk()
            compare(backend.queueCurrent, 12)
            wait(500)
            save("look-walk", look)
            backend.clearQueueMarks()
            backend.queueCurrent = -1
            yellow.lastShown = -1
            list.jumpToRow(0)
            wait(200)

            field.text = "drum"
            wait(300)
            save("filter", look)
            field.text = "tuba"
            wait(300)
            save("filter-none", look)
            field.text = ""
            wait(300)

            backend.requestRename(1)
            var ed = findChild(list.itemAtIndex(1), "nameEdit")
            ed.text = "Bass: take 2*"
            wait(300)
            save("rename", look)
            findChild(list.itemAtIndex(1), "card").cancelRename()

            backend.clearQueueMarks()
            backend.markQueueRange(6, 9)
            var card = findChild(list.itemAtIndex(7), "card")
            card.openMenu()
            wait(300)
            save("menu", look)
            card.rowMenu.close()
            wait(200)

            var bottom = list.mapToGlobal(list.width / 2, list.height - 10)
            driver.pointer = Qt.point(bottom.x, bottom.y)
            var root = win.contentItem
            var item = list.itemAtIndex(0)
            var kids = []
            function walk(o) {
                for (var i = 0; i < o.children.length; ++i) {
                    var c = o.children[i]
                    if (c.drag !== undefined && c.drag.axis === Drag.YAxis)
                        kids.push(c)
                    walk(c)
                }
            }
            walk(item)
            var g = kids[0]
            var p = g.mapToItem(root, g.width / 2, g.height / 2)
            mousePress(root, p.x, p.y)
            for (var k = 1; k <= 12; ++k) {
                mouseMove(root, p.x, p.y + k * 40, -1, Qt.LeftButton)
                wait(16)
            }
            wait(150)
            save("drag-edge", look)
            mouseRelease(root, p.x, p.y + 480, Qt.LeftButton)
            tryCompare(list, "dragRow", null)
            backend.undo()
            backend.clearAllCustom()
            backend.setRowName(2, "")
            backend.setChecked(3, true)
            backend.clearQueueMarks()
            // The undo's row transitions end first: the list's origin moves with them.
            wait(300)
            list.jumpToRow(0)
        }
        win.destroy()
    }
}
