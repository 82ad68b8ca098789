import QtQuick
import Sesquin

// The presets window (stand-in until the per-session windows arrive).
StandInDialog {
    title: "Presets"

    // −1 for the presets of the global settings, else the queued row shown under `name`.
    property int row: -1
    property string name: ""

    function openFor(i, n) {
        row = i
        name = n
        open()
    }
}
