import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Sesquin

// Placed in a dialog's background: drags the dialog by its top bar, centres it again when it
// reopens, keeps presses on blank parts of the dialog from reaching the window behind it, and
// watches a dialog shown as a window of its own until the system really shows it.
//
// With `detach` the dialog is a window of its own (Popup.Window) where Qt has pop-up windows
// (Qt 6.8). Qt 6.4 has none (no Popup.popupType), so there every dialog is drawn inside the
// application window: `detach` changes nothing, and the window checks and the press-outside
// report find no window of the dialog's own and stay idle.
MouseArea {
    id: grip

    property Popup popup: null
    property real barHeight: 34
    property bool movable: true
    property bool detach: true
    property bool blankClickEndsTyping: false

    property var pwin: null
    property int frames: 0
    property int repairs: 0
    property bool reopening: false
    property Item home: null
    property point pressAt: Qt.point(0, 0)
    property real startX: 0
    property real startY: 0
    property var moveWindow: null
    property real winStartX: 0
    property real winStartY: 0

    readonly property var host: typeof backend !== "undefined" ? backend : null

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: (popup ? popup.topPadding : 0) + barHeight
    enabled: movable
    acceptedButtons: Qt.LeftButton
    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.ArrowCursor

    function call(name, a, b) {
        if (host && typeof host[name] === "function")
            return host[name](a, b)
        return undefined
    }
    function appWindow() {
        return popup && popup.parent ? popup.parent.Window.window : null
    }
    function appMinimised() {
        var w = appWindow()
        return !!w && w.visibility === Window.Minimized
    }
    function dialogName() {
        if (!popup)
            return ""
        if (popup.objectName !== "")
            return popup.objectName
        return String(popup).split("_QML")[0]
    }
    function stateText() {
        var s = call("windowState", pwin, appWindow())
        return s === undefined ? "" : String(s)
    }
    function ownWindow() {
        return !!pwin && pwin !== appWindow()
    }

    // Once, before the dialog ever opens. Popup.Window is 1 in Popup.PopupType; Qt 6.4 knows
    // neither the property nor the enum, so it is written as its number.
    Component.onCompleted: {
        if (detach && popup && ("popupType" in popup))
            popup.popupType = 1
    }

    // Under everything the dialog holds: every press, right click, wheel turn and hover on a
    // blank part of the dialog stops here.
    MouseArea {
        id: backstop
        parent: grip.parent
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onPressed: function(mouse) {
            mouse.accepted = true
            if (grip.blankClickEndsTyping && grip.popup && grip.popup.contentItem)
                grip.popup.contentItem.forceActiveFocus()
        }
        onWheel: function(wheelEvent) { wheelEvent.accepted = true }
    }

    Connections {
        target: grip.popup
        function onAboutToShow() {
            grip.popup.opacity = 0
            settle.restart()
        }
        function onOpened() {
            settle.restart()
            grip.pwin = grip.popup.contentItem ? grip.popup.contentItem.Window.window : null
            grip.frames = 0
            grip.repairs = grip.reopening ? 2 : 0
            grip.reopening = false
            nudge.start()
            showCheck.start()
        }
        function onClosed() {
            nudge.stop()
            showCheck.stop()
            watch.stop()
            grip.moveWindow = null
            if (grip.home)
                grip.popup.anchors.centerIn = grip.home
        }
    }

    Connections {
        target: grip.pwin
        ignoreUnknownSignals: true
        function onFrameSwapped() { grip.frames += 1 }
    }

    Connections {
        target: grip.host
        ignoreUnknownSignals: true
        function onPopupWindowPressedOutside(window) {
            if (grip.popup && grip.popup.visible && window === grip.Window.window
                    && (grip.popup.closePolicy & Popup.CloseOnPressOutside))
                grip.popup.close()
        }
    }

    // The contents stay clear until the layout has settled.
    Timer {
        id: settle
        interval: 90
        onTriggered: if (grip.popup) grip.popup.opacity = 1
    }
    Timer {
        id: nudge
        interval: 120
        onTriggered: {
            if (grip.ownWindow() && grip.popup && grip.popup.opened) {
                grip.pwin.raise()
                grip.pwin.requestUpdate()
            }
        }
    }
    Timer {
        id: showCheck
        interval: 400
        onTriggered: {
            if (!grip.popup || !grip.popup.opened || !grip.pwin || !grip.ownWindow())
                return
            if (grip.appMinimised()) {
                watch.start()
                return
            }
            var shown = grip.call("windowShown", grip.pwin) === true
            var ok = shown && grip.frames > 0
            grip.call("windowNote", grip.dialogName() + (ok ? " ok" : " BLANK") + " frames="
                      + grip.frames + " repair=" + grip.repairs + " | " + grip.stateText())
            if (ok) {
                watch.start()
            } else if (grip.repairs === 0) {
                grip.repairs = 1
                grip.call("windowForceShow", grip.pwin)
                showCheck.start()
            } else if (grip.repairs === 1) {
                grip.repairs = 2
                grip.reopening = true
                grip.popup.close()
                Qt.callLater(function() { if (grip.popup) grip.popup.open() })
            }
        }
    }
    Timer {
        id: watch
        interval: 500
        repeat: true
        onTriggered: {
            if (!grip.popup || !grip.popup.opened || !grip.pwin) {
                stop()
                return
            }
            if (grip.call("windowShown", grip.pwin) === true || grip.appMinimised())
                return
            grip.call("windowNote", grip.dialogName() + " HIDDEN while open | " + grip.stateText())
            grip.call("windowForceShow", grip.pwin)
        }
    }

    onPressed: function(mouse) {
        var frame = popup ? popup.parent : null
        if (!frame)
            return
        var anchored = !!popup.anchors.centerIn
        if (anchored)
            home = popup.anchors.centerIn
        var g0 = grip.mapToGlobal(0, 0)
        var f0 = frame.mapToGlobal(0, 0)
        pressAt = grip.mapToGlobal(mouse.x, mouse.y)
        startX = g0.x - f0.x
        startY = g0.y - f0.y
        var gw = grip.Window.window
        var detached = !!gw && gw !== frame.Window.window
        // The first press writes where the dialog is drawn before the anchor goes.
        if (anchored || !detached) {
            popup.x = startX
            popup.y = startY
        }
        popup.anchors.centerIn = undefined
        moveWindow = detached ? gw : null
        if (moveWindow) {
            winStartX = gw.x
            winStartY = gw.y
        }
    }
    onReleased: moveWindow = null
    onCanceled: moveWindow = null

    onPositionChanged: function(mouse) {
        var frame = popup ? popup.parent : null
        if (!pressed || !frame)
            return
        var p = grip.mapToGlobal(mouse.x, mouse.y)
        if (moveWindow) {
            moveWindow.x = winStartX + (p.x - pressAt.x)
            moveWindow.y = winStartY + (p.y - pressAt.y)
            return
        }
        var nx = startX + (p.x - pressAt.x)
        var ny = startY + (p.y - pressAt.y)
        var screens = Qt.application.screens
        if (screens.length > 0) {
            var L = Infinity, T = Infinity, R = -Infinity, B = -Infinity
            for (var i = 0; i < screens.length; ++i) {
                var s = screens[i]
                L = Math.min(L, s.virtualX)
                T = Math.min(T, s.virtualY)
                R = Math.max(R, s.virtualX + s.width)
                B = Math.max(B, s.virtualY + s.height)
            }
            var f0 = frame.mapToGlobal(0, 0)
            var keep = 80
            // 80 px of the bar stay on the desktop sideways, the whole bar up and down.
            nx = Math.max(L - f0.x + keep - popup.width, Math.min(R - f0.x - keep, nx))
            ny = Math.max(T - f0.y, Math.min(B - f0.y - grip.height, ny))
        }
        popup.x = nx
        popup.y = ny
    }
}
