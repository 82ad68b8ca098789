import QtQuick
import QtTest
import Sesquin

TestCase {
    id: testCase
    name: "AutoScroll"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: viewComp
        Flickable {
            id: view
            property alias auto: auto
            width: 200; height: 200
            contentWidth: 200; contentHeight: 5000
            interactive: false
            AutoScroll { id: auto; target: view }
        }
    }

    function init() {
        backend.reset()
        testCase.Window.window.requestActivate()
        tryVerify(function() { return testCase.Window.window.active }, 10000)
    }

    function start(view) {
        mousePress(view, 100, 100, Qt.MiddleButton)
        mouseRelease(view, 100, 100, Qt.MiddleButton)
        verify(view.auto.active)
        view.contentY = 1000
        return view.auto.anchorScreen
    }

    function test_speed_data() {
        return [
            { tag: "10 px: inside the dead zone", d: 10, moves: 0, glyph: 0 },
            { tag: "14 px: at the dead zone's edge", d: 14, moves: 0, glyph: 5 },
            { tag: "50 px", d: 50, moves: 36 * 0.13, glyph: 5 },
            { tag: "114 px", d: 114, moves: 13, glyph: 5 },
            { tag: "300 px: the cap", d: 300, moves: 30, glyph: 5 },
            { tag: "50 px up", d: -50, moves: -36 * 0.13, glyph: 1 }
        ]
    }
    function test_speed(row) {
        var view = createTemporaryObject(viewComp, testCase)
        var a = start(view)
        compare(backend.panDir, 0)                // the resting glyph first
        compare(backend.panAxes, 1)
        backend.cursor = Qt.point(a.x + 3, a.y + row.d)   // a small sideways drift never counts
        var y0 = view.contentY
        view.auto.tick()
        fuzzyCompare(view.contentY - y0, row.moves, 0.0001)
        compare(view.contentX, 0)
        compare(backend.panDir, row.glyph)
        view.auto.stop()
        compare(backend.panDir, -1)
    }

    function test_click_within_250ms_does_not_stop_a_later_one_does() {
        var view = createTemporaryObject(viewComp, testCase)
        start(view)
        mouseClick(view, 50, 50)
        verify(view.auto.active)
        wait(300)
        mouseClick(view, 50, 50)
        verify(!view.auto.active)
        compare(backend.panDir, -1)
        compare(Theme.autoScrollOwner, null)
    }

    function test_one_autoscroll_in_the_application() {
        var first = createTemporaryObject(viewComp, testCase)
        var second = createTemporaryObject(viewComp, testCase, { x: 200 })
        start(first)
        compare(Theme.autoScrollOwner, first.auto)
        second.auto.begin(10, 10)
        verify(!first.auto.active)
        verify(second.auto.active)
        compare(Theme.autoScrollOwner, second.auto)
        second.auto.stop()
    }

    function test_destroyed_mid_scroll_restores_the_pointer() {
        var view = createTemporaryObject(viewComp, testCase)
        var a = start(view)
        backend.cursor = Qt.point(a.x, a.y + 100)
        view.auto.tick()
        compare(backend.panDir, 5)
        view.destroy()
        wait(0)
        compare(backend.panDir, -1)
    }

    function test_wheel_stops_it() {
        var view = createTemporaryObject(viewComp, testCase)
        start(view)
        mouseWheel(view, 100, 100, 0, -120)
        verify(!view.auto.active)
    }
}
