import QtQuick
import Sesquin

// A drawn tick box. It never changes its own `checked`: a click asks for the opposite through
// `toggled`, and the owner writes its setting and binds `checked` to it.
Rectangle {
    id: root
    property bool checked: false
    property real size: 18
    readonly property bool hovered: area.containsMouse
    signal toggled(bool on)

    // Exposed for the drawing's own checks: the legs' thickness and how far the tick is raised.
    readonly property real legWidth: Math.max(2, size * 0.13)
    readonly property real lift: Math.max(1, Math.round(size * 0.06))

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    radius: 4
    border.width: 1.5
    color: checked ? Theme.accent : Theme.clear(Theme.accent)
    border.color: checked ? Theme.accent : Theme.borderStrong
    Behavior on color { ColorAnimation { duration: Theme.fast } }
    Behavior on border.color { ColorAnimation { duration: Theme.fast } }

    Item {
        id: tick
        width: 0.62 * root.size
        height: width
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -root.lift
        rotation: -45
        opacity: root.checked ? 1 : 0
        scale: root.checked ? 1 : 0.6
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        Behavior on scale { NumberAnimation { duration: Theme.fast; easing.type: Easing.OutCubic } }

        Rectangle {
            x: 0
            y: 0.62 * tick.height
            width: tick.height
            height: root.legWidth
            radius: 1
            color: Theme.bg
        }
        Rectangle {
            x: 0
            y: 0.3 * tick.height
            width: root.legWidth
            height: 0.32 * tick.height + root.legWidth
            radius: 1
            color: Theme.bg
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -6
        hoverEnabled: true
        onClicked: root.toggled(!root.checked)
    }
}
