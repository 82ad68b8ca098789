import QtQuick
import Sesquin

// The settings drawer under the panes, for now its 44 px header strip alone: the window reads
// and writes `open` and `snap` and sets `maxBodyHeight`; the drawer publishes how far it lifts
// the panes. Its settings arrive with the settings drawer.
Rectangle {
    id: drawer

    property bool open: false
    property bool snap: false
    property real maxBodyHeight: 140
    readonly property real headerHeight: 44
    // The body's height while open; the settings that will fill it are not here yet.
    readonly property real bodyHeight: 0

    signal presetsRequested()
    signal usageSummaryRequested()

    // Opens the drawer; the settings off their defaults will flash once it is open.
    function showChanged() {
        open = true
    }

    implicitHeight: headerHeight + (open ? Math.min(bodyHeight, maxBodyHeight) + Theme.s5 : 0)
    height: implicitHeight
    color: Theme.panel
    clip: true
    Behavior on height {
        enabled: !drawer.snap
        NumberAnimation { duration: Theme.slow; easing.type: Easing.OutCubic }
    }

    Binding { target: Theme; property: "drawerLift"; value: Math.round(drawer.height) - Math.round(drawer.headerHeight) }
    Binding { target: Theme; property: "drawerOpen"; value: drawer.open }

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.border
    }
    Text {
        objectName: "drawerTitle"
        x: Theme.s5
        height: drawer.headerHeight
        verticalAlignment: Text.AlignVCenter
        text: "Settings"
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
    }
    MouseArea {
        width: parent.width
        height: drawer.headerHeight
        cursorShape: Qt.PointingHandCursor
        onClicked: drawer.open = !drawer.open
    }
}
