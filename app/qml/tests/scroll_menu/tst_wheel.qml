import QtQuick
import QtTest
import Sesquin

TestCase {
    id: testCase
    name: "BriskWheel"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: plainComp
        Flickable {
            id: plain
            property alias wheel: wheel
            width: 200; height: 200
            contentWidth: 200; contentHeight: 2000
            interactive: false
            BriskWheel { id: wheel; target: plain }
        }
    }
    Component {
        id: pairComp
        Flickable {
            id: pair
            property alias vertical: vertical
            property alias across: across
            width: 200; height: 200
            contentWidth: 1000; contentHeight: 200
            BriskWheel { id: vertical; target: pair; sideways: true }
            BriskWheel { id: across; target: pair; orientation: Qt.Horizontal; lockFrom: vertical }
        }
    }
    Component {
        id: listComp
        ListView {
            id: list
            property alias wheel: wheel
            width: 200; height: 200
            model: 60
            delegate: Rectangle { width: 200; height: index % 3 === 0 ? 50 : 23; color: "gray" }
            BriskWheel { id: wheel; target: list }
        }
    }

    function px(x, y) { return Qt.point(x, y) }
    readonly property point none: Qt.point(0, 0)

    function test_one_notch_data() {
        return [
            { tag: "default 32 px a line", perLine: 32, want: 32 * Qt.styleHints.wheelScrollLines },
            { tag: "40 px a line", perLine: 40, want: 40 * Qt.styleHints.wheelScrollLines }
        ]
    }
    function test_one_notch(row) {
        compare(Qt.styleHints.wheelScrollLines, 3)   // the system default these numbers assume
        var f = createTemporaryObject(plainComp, testCase)
        f.wheel.perLine = row.perLine
        mouseWheel(f, 100, 100, 0, -120)
        compare(f.contentY, row.want)
        mouseWheel(f, 100, 100, 0, 120)
        compare(f.contentY, 0)
    }

    function test_ends_are_exact() {
        var f = createTemporaryObject(plainComp, testCase)
        f.bottomMargin = 9
        f.contentY = 1750
        f.wheel.take(Qt.point(0, -120), none, Qt.NoScrollPhase)
        compare(f.contentY, 2000 - 200 + 9)
        f.wheel.take(Qt.point(0, -120), none, Qt.NoScrollPhase)
        compare(f.contentY, 1809)
        f.contentY = 20
        f.wheel.take(Qt.point(0, 120), none, Qt.NoScrollPhase)
        compare(f.contentY, 0)
    }

    function test_list_positions_itself_at_the_top() {
        var l = createTemporaryObject(listComp, testCase)
        for (var i = 0; i < 8; ++i)
            l.wheel.take(Qt.point(0, -120), none, Qt.NoScrollPhase)
        verify(l.contentY > 300)
        for (var j = 0; j < 20; ++j)
            l.wheel.take(Qt.point(0, 120), none, Qt.NoScrollPhase)
        compare(l.contentY, l.originY)
        compare(l.indexAt(10, l.contentY + 1), 0)
        l.wheel.take(Qt.point(0, 120), none, Qt.NoScrollPhase)
        compare(l.contentY, l.originY)
    }

    function test_touchpad_drift_stays_straight() {
        var f = createTemporaryObject(pairComp, testCase)
        f.contentHeight = 2000
        f.vertical.take(none, px(0, 0), Qt.ScrollBegin)
        for (var i = 0; i < 6; ++i)
            f.vertical.take(none, px(-5, -40), Qt.ScrollUpdate)
        compare(f.contentX, 0)
        compare(f.contentY, 240)
        // The swipe turns sideways: within a few events it moves sideways.
        var moved = -1
        for (var k = 0; k < 6; ++k) {
            f.vertical.take(none, px(-40, -1), Qt.ScrollUpdate)
            if (moved < 0 && f.contentX > 0) moved = k
        }
        verify(moved >= 0 && moved <= 3, "turned after " + moved + " events")
    }

    function test_sideways_move_heard_twice_counts_once() {
        var f = createTemporaryObject(pairComp, testCase)
        // Both handlers hear the same pure sideways move within 2 ms.
        f.across.take(none, px(-30, 0), Qt.NoScrollPhase)
        f.vertical.take(none, px(-30, 0), Qt.NoScrollPhase)
        compare(f.contentX, 30)
        // A third identical move counts again; one handler never skips on its own note.
        f.vertical.take(none, px(-30, 0), Qt.NoScrollPhase)
        compare(f.contentX, 60)
        f.vertical.take(none, px(-30, 0), Qt.NoScrollPhase)
        compare(f.contentX, 90)
        // The horizontal handler leaves moves with a vertical part to its partner.
        f.across.take(none, px(-30, -2), Qt.NoScrollPhase)
        compare(f.contentX, 90)
    }

    function test_vertical_turn_moves_sideways_when_only_that_is_possible() {
        var f = createTemporaryObject(pairComp, testCase)
        f.vertical.take(Qt.point(0, -120), none, Qt.NoScrollPhase)
        compare(f.contentX, 0)
        f.vertical.verticalToSideways = true
        f.vertical.take(Qt.point(0, -120), none, Qt.NoScrollPhase)
        compare(f.contentX, 96)
    }

    function test_vertical_list_never_moves_sideways() {
        var l = createTemporaryObject(listComp, testCase)
        l.contentWidth = 900
        l.wheel.sideways = true
        l.wheel.take(none, px(-40, 0), Qt.NoScrollPhase)
        compare(l.contentX, 0)
    }

    function test_no_target_moves_nothing() {
        var f = createTemporaryObject(plainComp, testCase)
        f.wheel.target = null
        f.wheel.take(Qt.point(0, -120), none, Qt.NoScrollPhase)
        compare(f.contentY, 0)
    }
}
