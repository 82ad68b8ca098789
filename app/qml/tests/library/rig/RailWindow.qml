import QtQuick
import QtQuick.Window
import Sesquin

// A window holding the library rail alone, with the pane the rail's list reports to and a
// record of the rail's signals.
Window {
    id: win

    property int pane: 2
    property int touched: 0
    property int about: 0
    property int version: 0
    readonly property alias rail: theRail

    width: 250
    height: 640
    visible: true
    color: Theme.rail

    LibraryRail {
        id: theRail
        anchors.fill: parent
        onQueueTouched: win.touched++
        onAboutRequested: win.about++
        onVersionRequested: win.version++
    }
}
