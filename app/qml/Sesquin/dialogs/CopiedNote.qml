import QtQuick
import Sesquin

// The word "Copied" after a copy to the clipboard: fades in over Theme.normal, holds 2 s from
// the moment it is fully shown, then fades out over 1.6 s. Showing it while it is fully shown
// changes nothing; showing it while it fades out brings it back and holds it again.
Text {
    id: note

    readonly property alias hold: copiedHold
    property real goal: 0

    function show() { fadeTo(1) }
    // Back to transparent at once, with no hold pending.
    function reset() {
        fade.stop()
        copiedHold.stop()
        goal = 0
        opacity = 0
    }
    function fadeTo(v) {
        if (v === goal && (fade.running || opacity === v))
            return
        goal = v
        fade.stop()
        fade.duration = opacity > 0.99 ? 1600 : Theme.normal
        fade.to = v
        fade.start()
    }

    text: "Copied"
    opacity: 0
    color: Theme.ok
    font.family: Theme.uiFont
    font.pixelSize: Theme.fontSizeSmall

    onOpacityChanged: if (opacity === 1) copiedHold.restart()

    NumberAnimation { id: fade; target: note; property: "opacity" }
    Timer {
        id: copiedHold
        interval: 2000
        onTriggered: note.fadeTo(0)
    }
}
