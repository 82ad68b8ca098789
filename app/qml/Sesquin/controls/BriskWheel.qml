import QtQuick
import Sesquin

// Wheel and touchpad scrolling for a Flickable: a fixed, brisk distance per wheel notch, a
// touchpad's own distances, and a straight swipe kept straight. Writes contentX/contentY
// directly, so it works on a view whose own dragging is off. A horizontal partner (declared
// with orientation Qt.Horizontal and lockFrom set to the vertical one) takes the moves that
// have no vertical part.
WheelHandler {
    id: wheel

    property int perLine: 32
    property bool sideways: false
    property bool verticalToSideways: false
    property WheelHandler lockFrom: null
    readonly property var owner: lockFrom ? lockFrom : wheel
    readonly property bool isView: !!target && typeof target.positionViewAtBeginning === "function"

    property var lastBy: null
    property string lastKey: ""
    property real lastAt: 0
    property real avgX: 0
    property real avgY: 0
    property Timer lockRelease: Timer {
        interval: 180
        repeat: false
        onTriggered: {
            wheel.avgX = 0
            wheel.avgY = 0
        }
    }

    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad

    onWheel: function(event) {
        event.accepted = true
        wheel.take(event.angleDelta, event.pixelDelta, event.phase)
    }

    // One wheel event: a (angle delta, eighths of a degree), p (pixel delta) and its phase.
    function take(a, p, phase) {
        var view = target
        if (!view || view.contentY === undefined)
            return
        var horizontal = orientation === Qt.Horizontal
        if (horizontal && (a.y !== 0 || p.y !== 0))
            return

        // Both handlers of a pair can hear one sideways move: the second hearing is skipped.
        var o = owner
        var key = [p.x, p.y, a.x, a.y, phase].join(",")
        var now = Date.now()
        if (o.lastBy && o.lastBy !== wheel && o.lastKey === key && now - o.lastAt <= 2) {
            o.lastBy = null
            return
        }
        o.lastBy = wheel
        o.lastKey = key
        o.lastAt = now

        if (typeof view.cancelFlick === "function")
            view.cancelFlick()

        var dx, dy
        if (p.x !== 0 || p.y !== 0) {
            dx = p.x
            dy = p.y
        } else {
            var step = Math.max(1, Qt.styleHints.wheelScrollLines) * perLine
            dx = a.x / 120 * step
            dy = a.y / 120 * step
        }

        if (phase !== Qt.NoScrollPhase) {
            if (phase === Qt.ScrollBegin) {
                o.avgX = 0
                o.avgY = 0
            }
            o.lockRelease.restart()
            o.avgX = o.avgX * 0.6 + dx * 0.4
            o.avgY = o.avgY * 0.6 + dy * 0.4
            if (Math.abs(o.avgX) < Math.abs(o.avgY) / 3)
                dx = 0
            else if (Math.abs(o.avgY) < Math.abs(o.avgX) / 3)
                dy = 0
        }

        var top = view.originY
        var foot = view.bottomMargin > 0 ? view.bottomMargin : 0
        var bottom = Math.max(top, top + view.contentHeight - view.height + foot)
        var left = view.originX
        var right = Math.max(left, left + view.contentWidth - view.width)
        var direction = view.flickableDirection
        var canY = bottom - top > 1 && direction !== Flickable.HorizontalFlick
        var canX = (sideways || horizontal) && right - left > 1
                && direction !== Flickable.VerticalFlick

        if (!canY && verticalToSideways && dx === 0) {
            dx = dy
            dy = 0
        }
        if (canX && dx !== 0)
            view.contentX = Math.max(left, Math.min(right, view.contentX - dx))
        if (!canY || dy === 0)
            return

        // The ends are reached by positioning: with rows of several heights, sums fall short.
        var want = view.contentY - dy
        if (want <= top) {
            if (isView)
                view.positionViewAtBeginning()
            else
                view.contentY = top
        } else if (want >= bottom) {
            if (isView) {
                view.positionViewAtEnd()
                if (foot > 0)
                    view.contentY += foot
            } else {
                view.contentY = bottom
            }
        } else {
            view.contentY = want
        }
    }
}
