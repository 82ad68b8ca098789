import QtQuick
import Sesquin

// A thin disclosure chevron: points right when folded, turns down when open.
Item {
    id: root
    property bool open: false
    property color ink: Theme.textFaint
    property real reach: 2.3
    property real stroke: 1.5

    width: 14
    height: 14
    rotation: open ? 90 : 0
    Behavior on rotation { NumberAnimation { duration: Theme.fast; easing.type: Easing.OutCubic } }

    onInkChanged: canvas.requestPaint()
    onReachChanged: canvas.requestPaint()
    onStrokeChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            var cx = width / 2
            var cy = height / 2
            var b = 1.6 * root.reach
            ctx.lineWidth = root.stroke
            ctx.lineCap = "round"
            ctx.lineJoin = "miter"
            ctx.strokeStyle = root.ink
            ctx.beginPath()
            ctx.moveTo(cx - b / 2, cy - b)
            ctx.lineTo(cx + b / 2, cy)
            ctx.lineTo(cx - b / 2, cy + b)
            ctx.stroke()
        }
    }
}
