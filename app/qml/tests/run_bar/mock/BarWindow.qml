import QtQuick
import QtQuick.Window
import Sesquin

// A real window holding one run bar as wide as the bar at the window's least width (1280 px
// less the rail at its narrowest and the divider). Tests set the window's size again once it
// shows: the offscreen screen is narrower than the bar.
Window {
    id: win
    width: 1100
    height: 200
    visible: true
    color: Theme.bg
    property alias bar: bar
    BottomBar {
        id: bar
        y: 20
        width: 1034
    }
}
