import QtQuick
import Sesquin

// The crash offer (stand-in until the report windows arrive).
StandInDialog {
    title: "vantrel closed unexpectedly"

    property string details: ""

    signal writeReport(string details)
}
