import QtQuick
import QtQuick.Controls
import Sesquin

// Middle-button autoscroll: a middle press anchors, and the view then scrolls, faster the
// further the pointer is from the anchor, until the next click, a wheel turn, or the window
// leaving the front. One autoscroll runs in the whole application.
Item {
    id: auto

    property Flickable target: null
    property bool active: false
    property point anchorScreen: Qt.point(0, 0)
    property double startedAt: 0
    property int panDir: -1
    readonly property bool canX: !!target && target.contentWidth > target.width + 1
    readonly property bool canY: !!target && target.contentHeight > target.height + 1
    readonly property int axes: ((canY || !canX) ? 1 : 0) + (canX ? 2 : 0)
    property int deadZone: 14
    property real gain: 0.13
    property int maxSpeed: 30

    readonly property var host: typeof backend !== "undefined" ? backend : null
    // Where the stop area goes: the window's overlay, else its content item.
    readonly property Item cover: !Window.window ? null
                                  : (Overlay.overlay ? Overlay.overlay : Window.window.contentItem)

    anchors.fill: parent

    function begin(mx, my) {
        if (!Window.window || !target)
            return
        var previous = Theme.autoScrollOwner
        if (previous && previous !== auto && typeof previous.stop === "function")
            previous.stop()
        Theme.autoScrollOwner = auto
        anchorScreen = auto.mapToGlobal(mx, my)
        startedAt = Date.now()
        active = true
        showPan(0)
    }

    function stop() {
        active = false
        if (Theme.autoScrollOwner === auto)
            Theme.autoScrollOwner = null
        if (panDir !== -1) {
            panDir = -1
            setPan(-1, 0)
        }
    }

    function showPan(d) {
        if (d === panDir)
            return
        panDir = d
        setPan(d, axes)
    }

    function setPan(d, a) {
        if (host && typeof host.setPanCursor === "function")
            host.setPanCursor(d, a)
    }

    function pointer() {
        if (!host || typeof host.cursorPos !== "function")
            return null
        return host.cursorPos()
    }

    function tick() {
        var w = Window.window
        if (!w || !w.active || w.visibility === Window.Minimized || !target) {
            stop()
            return
        }
        var p = pointer()
        if (!p) {
            stop()
            return
        }
        var dx = p.x - anchorScreen.x
        var dy = p.y - anchorScreen.y
        var pastX = (axes & 2) !== 0 && Math.abs(dx) >= deadZone
        var pastY = (axes & 1) !== 0 && Math.abs(dy) >= deadZone
        var d = 0
        if (axes === 1) {
            d = pastY ? (dy > 0 ? 5 : 1) : 0
        } else if (axes === 2) {
            d = pastX ? (dx > 0 ? 3 : 7) : 0
        } else if (pastX || pastY) {
            var o = Math.floor(Math.atan2(dy, dx) / (Math.PI / 4) + 0.5)
            if (o < 0)
                o += 8
            d = [3, 4, 5, 6, 7, 8, 1, 2][o % 8]
        }
        showPan(d)

        if (Math.abs(dy) >= deadZone) {
            var vy = Math.min(maxSpeed, (Math.abs(dy) - deadZone) * gain) * (dy < 0 ? -1 : 1)
            var top = target.originY
            var bottom = Math.max(top, top + target.contentHeight - target.height)
            var nextY = Math.max(top, Math.min(bottom, target.contentY + vy))
            if (nextY !== target.contentY)
                target.contentY = nextY
        }
        if (Math.abs(dx) >= deadZone) {
            var vx = Math.min(maxSpeed, (Math.abs(dx) - deadZone) * gain) * (dx < 0 ? -1 : 1)
            var left = target.originX
            var right = Math.max(left, left + target.contentWidth - target.width)
            var nextX = Math.max(left, Math.min(right, target.contentX + vx))
            if (nextX !== target.contentX)
                target.contentX = nextX
        }
    }

    Component.onDestruction: {
        if (Theme.autoScrollOwner === auto)
            Theme.autoScrollOwner = null
        if (panDir !== -1)
            setPan(-1, 0)
    }

    // The start: under the rows, middle button only.
    MouseArea {
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.MiddleButton
        onPressed: function(mouse) {
            mouse.accepted = true
            if (!auto.active)
                auto.begin(mouse.x, mouse.y)
        }
    }

    // The stop: over the whole window while running; it takes every press and all hover, so
    // nothing under it lights up as it passes.
    MouseArea {
        parent: auto.active && auto.cover ? auto.cover : auto
        anchors.fill: parent
        z: 899
        visible: auto.active
        enabled: auto.active
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        cursorShape: Qt.ArrowCursor
        onPressed: function(mouse) {
            mouse.accepted = true
            if (Date.now() - auto.startedAt > 250)
                auto.stop()
        }
        onWheel: function(wheelEvent) {
            wheelEvent.accepted = false
            auto.stop()
        }
    }

    Timer {
        interval: 16
        repeat: true
        running: auto.active
        onTriggered: auto.tick()
    }
}
