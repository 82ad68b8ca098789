import QtQuick
import Sesquin

// The App settings window (stand-in until the App settings window arrives).
StandInDialog {
    title: "App settings"

    property Item host: null
    property bool applying: false

    signal usageSummaryRequested()
    signal checkForUpdatesRequested()
    signal restartRequested()
}
