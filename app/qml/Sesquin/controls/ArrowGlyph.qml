import QtQuick
import Sesquin
import QtQuick.Shapes

// A plain right-pointing arrow: a shaft and a solid head, filled, with no outline.
Shape {
    id: root
    property color color: Theme.textFaint
    property real stroke: 2
    // How far back the head reaches: bounded by the height and by the width.
    readonly property real head: Math.min(0.8 * height, 0.45 * width)
    readonly property real mid: height / 2

    implicitWidth: 30
    implicitHeight: 14
    antialiasing: true

    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillColor: root.color
        startX: 0
        startY: root.mid - root.stroke / 2
        PathLine { x: root.width - root.head + 1; y: root.mid - root.stroke / 2 }
        PathLine { x: root.width - root.head + 1; y: root.mid + root.stroke / 2 }
        PathLine { x: 0; y: root.mid + root.stroke / 2 }
        PathLine { x: 0; y: root.mid - root.stroke / 2 }
    }
    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillColor: root.color
        startX: root.width
        startY: root.mid
        PathLine { x: root.width - root.head; y: 0.5 }
        PathLine { x: root.width - root.head; y: root.height - 0.5 }
        PathLine { x: root.width; y: root.mid }
    }
}
