import QtQuick
import Sesquin

// A stand-in for the main window's column around the drawer: the panes above, the drawer,
// and a bottom bar under it; maxBodyHeight follows the window's rule. Like the main window it
// ends the typing in a text field on any press outside it, before the pressed control acts.
Rectangle {
    id: win

    property alias drawer: drawer
    property real barHeight: 140

    color: Theme.bg

    Text {
        anchors.centerIn: panes
        text: "Queue"
        color: Theme.textFaint
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeTitle
    }
    Item {
        id: panes
        width: win.width
        height: drawer.y
    }

    AdvancedDrawer {
        id: drawer
        objectName: "drawer"
        width: win.width
        y: win.height - win.barHeight - height
        maxBodyHeight: Math.max(140, win.height - win.barHeight - headerHeight - Theme.s5 - 190)
    }

    Rectangle {
        objectName: "bottomBar"
        y: win.height - win.barHeight
        width: win.width
        height: win.barHeight
        color: Theme.bg
        Rectangle { width: parent.width; height: 1; color: Theme.border }
    }

    // Over everything: sees each press first, ends the typing when the press lies outside
    // the focused field, and lets the press through to the control under it.
    MouseArea {
        anchors.fill: parent
        z: 1000
        acceptedButtons: Qt.AllButtons
        onPressed: function(mouse) {
            mouse.accepted = false
            var w = win.Window.window
            var f = w ? w.activeFocusItem : null
            if (!f || f.cursorPosition === undefined)
                return
            var p = f.mapFromItem(win, mouse.x, mouse.y)
            if (!f.contains(p))
                f.focus = false
        }
    }
}
