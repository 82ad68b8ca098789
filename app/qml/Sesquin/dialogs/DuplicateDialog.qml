import QtQuick
import Sesquin

// The duplicate window (stand-in until the per-session windows arrive).
StandInDialog {
    title: "Duplicate this session"

    property int row: -1
    property string name: ""

    signal editSettings(int row, string name)

    function openFor(i, n) {
        row = i
        name = n
        open()
    }
}
