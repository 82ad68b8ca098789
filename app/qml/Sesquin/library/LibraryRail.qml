import QtQuick
import Sesquin

// The library rail's column, empty for now: the window places it at the left of its split and
// answers its signals. The rail's own list, scan and drags arrive with the library rail.
Rectangle {
    id: rail

    // A click in the rail changed the queue: the window shows the Queue tab.
    signal queueTouched()
    // The rail's version line was clicked.
    signal versionRequested()
    // The rail's logo or name was clicked.
    signal aboutRequested()

    implicitWidth: 250
    color: Theme.rail
}
