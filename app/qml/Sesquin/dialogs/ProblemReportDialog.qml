import QtQuick
import Sesquin

// The problem-report window (stand-in until the report windows arrive).
StandInDialog {
    title: "Report a problem"

    property var ids: []

    // An empty or missing list opens nothing.
    function openFor(list) {
        if (!list || list.length === 0)
            return
        ids = list
        open()
    }
}
