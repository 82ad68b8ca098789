import QtQuick
import Sesquin

// Counts its popup in Theme.popupsOpen while the popup is open (the window's keys and hover
// stand down while the count is above zero). Declare one inside the popup: PopupCount {}.
QtObject {
    id: tally

    // The popup counted; by default the object this one is declared in.
    property var popup: null
    // Whether the popup is counted right now.
    property bool counted: false

    function take() {
        if (!counted) {
            counted = true
            Theme.popupsOpen += 1
        }
    }
    function release() {
        if (counted) {
            counted = false
            Theme.popupsOpen -= 1
        }
    }

    property Connections links: Connections {
        target: tally.popup
        function onOpened() { tally.take() }
        function onClosed() { tally.release() }
    }
    Component.onDestruction: release()
}
