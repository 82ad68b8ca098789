import QtQuick
import Sesquin
import QtQuick.Shapes

// A drawn tick: one stroked path whose box sits a little above the middle of its square.
// Shape geometry, not a painted texture, so it never shows an empty first frame.
Shape {
    id: root
    property color color: Theme.text
    property real stroke: Math.max(1.6, width * 0.16)

    implicitWidth: 12
    implicitHeight: 12
    antialiasing: true

    ShapePath {
        strokeColor: root.color
        strokeWidth: root.stroke
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        startX: 0.14 * root.width
        startY: 0.48 * root.height
        PathLine { x: 0.40 * root.width; y: 0.72 * root.height }
        PathLine { x: 0.86 * root.width; y: 0.22 * root.height }
    }
}
