import QtQuick
import Sesquin

// The round status dot. A status tone is drawn in its dot colour (brighter on the light look);
// any other tone in its own colour. Pulsing is a slow breath for work under way.
Rectangle {
    id: root
    property color tone: Theme.accent
    property bool pulsing: false
    property real size: 7

    readonly property color fill: Qt.colorEqual(tone, Theme.ok) ? Theme.okDot
                                : Qt.colorEqual(tone, Theme.attention) ? Theme.attentionDot
                                : Qt.colorEqual(tone, Theme.danger) ? Theme.dangerDot
                                : Qt.colorEqual(tone, Theme.accent) ? Theme.accentDot
                                : tone

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    radius: size / 2
    color: fill
    Behavior on color { ColorAnimation { duration: Theme.normal } }

    // The breath runs only while the dot is pulsing and shown: a hidden dot draws no frames.
    SequentialAnimation {
        id: pulse
        loops: Animation.Infinite
        running: root.pulsing && root.visible
        onRunningChanged: if (!running) root.opacity = 1.0
        NumberAnimation {
            target: root; property: "opacity"; to: 0.25
            duration: 700 * Theme.motion; easing.type: Easing.InOutSine
        }
        NumberAnimation {
            target: root; property: "opacity"; to: 1.0
            duration: 700 * Theme.motion; easing.type: Easing.InOutSine
        }
    }
}
