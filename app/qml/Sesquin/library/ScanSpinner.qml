import QtQuick
import QtQuick.Shapes
import Sesquin

// A small turning arc: a circle with a quarter missing. The turn is an animator, so a render
// thread keeps it going while the window's thread is busy.
Item {
    id: spinner

    implicitWidth: 12
    implicitHeight: 12

    Shape {
        id: arc
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: Theme.accent
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: 6
                centerY: 6
                radiusX: 5
                radiusY: 5
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
