import QtQuick
import QtQuick.Window
import Sesquin

// The queue pane alone in a window of the width it is laid out for.
Window {
    id: win
    width: 1370
    height: 640
    visible: true
    color: Theme.bg
    property alias pane: pane
    QueuePane {
        id: pane
        anchors.fill: parent
    }
}
