import QtQuick
import QtQuick.Controls
import QtTest
import Sesquin

TestCase {
    id: testCase
    name: "FadeBarGrip"
    width: 600
    height: 500
    visible: true
    when: windowShown

    function init() { backend.reset() }

    Component {
        id: fadedComp
        Flickable {
            id: view
            property alias fade: fade
            width: 200; height: 200
            contentWidth: 200; contentHeight: 1000
            EdgeFade { id: fade; view: view; base: Theme.bg }
            ScrollBar.vertical: ScrollBar { objectName: "bar" }
        }
    }

    function ramps(f) { return [findChild(f, "nearRamp"), findChild(f, "farRamp")] }

    function test_ramps_follow_the_view_data() {
        return [
            { tag: "at the top", contentHeight: 1000, y: 0, near: false, far: true },
            { tag: "in the middle", contentHeight: 1000, y: 300, near: true, far: true },
            { tag: "at the end", contentHeight: 1000, y: 800, near: true, far: false },
            { tag: "content fits", contentHeight: 150, y: 0, near: false, far: false }
        ]
    }
    function test_ramps_follow_the_view(row) {
        var v = createTemporaryObject(fadedComp, testCase)
        v.contentHeight = row.contentHeight
        v.contentY = row.y
        var r = ramps(v.fade)
        compare(r[0].opacity, row.near ? 1 : 0)
        compare(r[1].opacity, row.far ? 1 : 0)
        compare(v.fade.parent, v)        // pinned to the view, not scrolled with the rows
    }

    function test_scroll_bar_pins_the_plain_pointer_while_held() {
        var v = createTemporaryObject(fadedComp, testCase)
        var bar = findChild(v, "bar")
        verify(bar !== null)
        compare(bar.contentItem.opacity, 1)
        mousePress(bar, bar.width / 2, 10)
        compare(backend.scrollDragCursor, true)
        mouseRelease(bar, bar.width / 2, 10)
        compare(backend.scrollDragCursor, false)
        mousePress(bar, bar.width / 2, 10)
        compare(backend.scrollDragCursor, true)
        v.destroy()
        wait(0)
        compare(backend.scrollDragCursor, false)
        compare(backend.scrollDragCalls, 4)
    }

    Component {
        id: dialogComp
        Popup {
            id: dialog
            width: 300; height: 200
            padding: 0
            anchors.centerIn: testCase
            closePolicy: Popup.CloseOnEscape
            background: Rectangle {
                color: Theme.raised
                PopupGrip { popup: dialog }
            }
        }
    }

    function test_drag_moves_the_dialog_and_reopening_centres_it() {
        var d = createTemporaryObject(dialogComp, testCase)
        d.open()
        tryCompare(d, "opacity", 1, 10000)      // clear for 90 ms, then shown
        compare(d.x, 150)
        compare(d.y, 150)
        var bar = d.background
        mousePress(bar, 100, 10)
        compare(d.x, 150)                      // the first press does not move it
        mouseMove(bar, 140, 30)
        mouseRelease(bar, 140, 30)
        compare(d.x, 190)
        compare(d.y, 170)
        d.close()
        tryCompare(d, "visible", false, 10000)
        d.open()
        tryCompare(d, "opacity", 1, 10000)
        compare(d.x, 150)
        compare(d.y, 150)
        // Drawn inside the application window: no window of its own to check or log.
        wait(500)
        compare(backend.notes.length, 0)
    }
}
