import QtQuick
import QtQuick.Controls
import Sesquin

// The small round button that comes up once the queue is scrolled and glides it back to the top.
Rectangle {
    id: toTop

    // The queue's list: its geometry and glideToPos().
    property var list: null

    readonly property bool scrolled: !!list && list.contentHeight > list.height
                                     && list.contentY - list.originY > 2
    readonly property bool hot: area.containsMouse

    width: 28
    height: 28
    radius: 14
    color: hot ? Theme.hover : Theme.raised
    border.width: 1
    border.color: Theme.controlBorder
    opacity: scrolled ? (hot ? 0.9 : 0.35) : 0
    visible: opacity > 0
    Behavior on color { ColorAnimation { duration: Theme.fast } }
    Behavior on opacity { NumberAnimation { duration: Theme.fast } }

    // A chevron pointing up, two rounded bars.
    Item {
        width: 9
        height: 9
        x: (parent.width - width) / 2
        y: (parent.height - height) / 2 - 1
        Rectangle {
            x: -0.6
            y: 4
            width: 6.5
            height: 1.6
            radius: 0.8
            rotation: -45
            antialiasing: true
            color: Theme.text
        }
        Rectangle {
            x: 3.1
            y: 4
            width: 6.5
            height: 1.6
            radius: 0.8
            rotation: 45
            antialiasing: true
            color: Theme.text
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // Only the view moves: no row becomes current or highlighted.
        onClicked: toTop.list.glideToPos(0)
        ToolTip.visible: containsMouse
        ToolTip.delay: 900
        ToolTip.text: "Back to top"
    }
}
