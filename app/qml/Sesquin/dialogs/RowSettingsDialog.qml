import QtQuick
import Sesquin

// The per-session settings window (stand-in until the per-session windows arrive).
StandInDialog {
    title: "Settings for this session"

    property int row: -1
    property string name: ""

    signal presetsRequested(int row, string name)
    signal chooseFolder(int row)
    signal chooseReportFolder(int row)

    // Opens on queue row i, or on its whole highlight.
    function openFor(i, n) {
        row = i
        name = n
        open()
    }
}
