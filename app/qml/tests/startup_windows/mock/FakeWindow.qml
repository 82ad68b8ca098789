import QtQuick

// The parts of the main window the start-up windows reach: whether quitting is confirmed, the
// Help button's update light, saving the geometry and closing. Calls are counted.
QtObject {
    property bool quitConfirmed: false
    property bool updateWaiting: false
    property int saves: 0
    property int closes: 0
    // quitConfirmed as it was when the geometry was saved and when the window was closed.
    property bool confirmedAtClose: false
    function saveGeometry() { saves += 1 }
    function close() {
        confirmedAtClose = quitConfirmed
        closes += 1
    }
}
