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
    // Opacity eases from 1 to 0.25 and back (in-out sine, 700 ms each way) from the moment the
    // dot begins to pulse, stepped on the Theme's breath clock rather than at the display's
    // rate: a dot this small breathing this slowly looks the same, and every step is a frame.
    readonly property bool breathing: pulsing && visible && Theme.motion > 0
    property double breathBegan: 0
    property bool breathCounted: false
    function countBreath(on) {
        if (on === breathCounted)
            return
        breathCounted = on
        Theme.breathers += on ? 1 : -1
    }
    function breathChanged() {
        breathBegan = Date.now()
        countBreath(breathing)
        if (!breathing)
            opacity = 1.0
    }
    onBreathingChanged: breathChanged()
    Component.onCompleted: if (breathing) breathChanged()
    Component.onDestruction: countBreath(false)
    Connections {
        target: root.breathing ? Theme : null
        function onBreathTickChanged() {
            var period = 1400 * Theme.motion
            var t = ((Theme.breathTick - root.breathBegan) % period) / period
            root.opacity = 1.0 - 0.375 * (1 - Math.cos(2 * Math.PI * t))
        }
    }
}
