import QtQuick
import QtQuick.Shapes

// The face of a joined pill: a fill and a 1 px border inside the box, with the left and the
// right corners rounded (or square) on their own.
Shape {
    id: face
    property real leftRadius: 0
    property real rightRadius: 0
    property color fill: "transparent"
    property color edge: "transparent"

    // The stroke runs half a pixel inside, so the border lies within the box.
    readonly property real h: 0.5
    readonly property real rl: Math.max(0, leftRadius - h)
    readonly property real rr: Math.max(0, rightRadius - h)

    ShapePath {
        strokeWidth: 1
        strokeColor: face.edge
        fillColor: face.fill
        startX: face.h + face.rl
        startY: face.h
        PathLine { x: face.width - face.h - face.rr; y: face.h }
        PathArc {
            x: face.width - face.h; y: face.h + face.rr
            radiusX: face.rr; radiusY: face.rr
        }
        PathLine { x: face.width - face.h; y: face.height - face.h - face.rr }
        PathArc {
            x: face.width - face.h - face.rr; y: face.height - face.h
            radiusX: face.rr; radiusY: face.rr
        }
        PathLine { x: face.h + face.rl; y: face.height - face.h }
        PathArc {
            x: face.h; y: face.height - face.h - face.rl
            radiusX: face.rl; radiusY: face.rl
        }
        PathLine { x: face.h; y: face.h + face.rl }
        PathArc {
            x: face.h + face.rl; y: face.h
            radiusX: face.rl; radiusY: face.rl
        }
    }
}
