import QtQuick
import Sesquin

// The report preview (stand-in until the report windows arrive).
StandInDialog {
    title: "Report"

    property string destination: ""
    property string body: ""

    function show(t, d, b) {
        title = t
        destination = d
        body = b
        open()
    }
}
