import QtQuick
import Sesquin

// The feedback and problem-report window (stand-in until the report windows arrive).
StandInDialog {
    // True opens the window as feedback, false as a problem report.
    property bool feedback: false
    property bool attachReport: false
    property string prefill: ""

    title: feedback ? "Send feedback" : "Report a problem"

    function openForConversion() {
        feedback = false
        attachReport = true
        open()
    }
    function openAfterCrash(details) {
        feedback = false
        attachReport = false
        prefill = details + "\n\n"
        open()
    }
}
