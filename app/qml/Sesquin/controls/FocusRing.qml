import QtQuick
import Sesquin

// The ring around the control that has the keyboard, drawn outside the control. It shows only
// while the whole-window keyboard walk is on.
Rectangle {
    id: root
    property bool on: false
    property color tone: Theme.accent
    property real inset: -3

    anchors.fill: parent
    anchors.margins: inset
    radius: (parent && parent.radius !== undefined ? parent.radius : 4) - inset
    color: "transparent"
    border.color: tone
    border.width: 1.5
    z: 60
    opacity: on && Theme.kbNav ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Theme.fast } }
}
