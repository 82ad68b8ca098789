import QtQuick
import Sesquin

// The read-only details of a queued session (stand-in until the per-session windows arrive).
StandInDialog {
    title: "Session details"

    property int row: -1

    function openFor(i) {
        row = i
        open()
    }
}
