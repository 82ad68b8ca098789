import QtQuick
import QtQuick.Controls
import Sesquin

// The drawer's body: the block of five columns, as wide as the body gives them from their least
// to their widest width (three over two where five would be narrower than that), whole when
// there is room, otherwise cut at the edges and scrolled (wheel, touchpad, middle-button
// autoscroll, dragging, two thin bars in the drawer's margins). While a run is going the block
// is greyed and inert but still scrolls.
Item {
    id: body

    property Item drawer: null
    readonly property bool open: !!drawer && drawer.open
    property real maxBodyHeight: 100000
    readonly property alias sideways: sideways
    readonly property alias grid: grid
    readonly property alias tallBar: tallBar
    readonly property alias sideBar: sideBar

    implicitHeight: Math.min(grid.implicitHeight, maxBodyHeight)
    height: implicitHeight
    opacity: open ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Theme.normal } }

    Flickable {
        id: sideways
        objectName: "sideways"

        // Measured on the block itself: the content width depends on it.
        readonly property bool needed: grid.implicitWidth > width + 1
        readonly property bool tall: contentHeight > height + 1

        width: body.width
        height: body.implicitHeight
        clip: true
        contentWidth: grid.implicitWidth + (needed ? Theme.s5 + Theme.s2 : 0)
        contentHeight: grid.implicitHeight
        flickableDirection: tall ? Flickable.HorizontalAndVerticalFlick : Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        boundsMovement: Flickable.StopAtBounds
        interactive: needed || tall
        pressDelay: 0

        onDraggingChanged: backend.dragScrolling = dragging
        Component.onDestruction: if (dragging) backend.dragScrolling = false

        ScrollBar.vertical: tallBar
        ScrollBar.horizontal: sideBar

        SettingsGrid {
            id: grid
            objectName: "grid"
            drawer: body.drawer
            // Five columns share the body's width out while each gets its least; else three
            // stand over two, as wide as three may be.
            readonly property int fiveW: Math.floor((sideways.width - 4 * gutter) / 5)
            columns: fiveW >= leastColW ? 5 : 3
            colW: columns === 5 ? Math.min(widestColW, fiveW)
                                : Math.max(leastColW, Math.min(widestColW, Math.floor((sideways.width - 2 * gutter) / 3)))
            x: sideways.needed ? Theme.s2 : Math.round((sideways.width - implicitWidth) / 2)
            width: implicitWidth
            height: implicitHeight
            enabled: !backend.settingsLocked
            opacity: enabled ? 1 : 0.4
            Behavior on opacity { NumberAnimation { duration: Theme.normal } }

            HoverHandler {
                enabled: sideways.interactive
                cursorShape: Qt.OpenHandCursor
            }
        }

        AutoScroll { target: sideways }

        BriskWheel {
            id: drawerWheel
            target: sideways
            sideways: sideways.needed
            verticalToSideways: true
            enabled: sideways.needed || sideways.tall
        }
        BriskWheel {
            target: sideways
            orientation: Qt.Horizontal
            lockFrom: drawerWheel
            enabled: sideways.needed
        }
    }

    EdgeFade { view: sideways; base: Theme.panel; size: 22; horizontal: true }
    EdgeFade { view: sideways; base: Theme.panel; size: 22 }

    ScrollBar {
        id: tallBar
        objectName: "tallBar"
        orientation: Qt.Vertical
        policy: ScrollBar.AlwaysOn
        x: sideways.width + 2
        y: sideways.y
        width: 8
        height: sideways.height
        opacity: sideways.tall && body.open ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.normal } }
    }
    ScrollBar {
        id: sideBar
        objectName: "sideBar"
        orientation: Qt.Horizontal
        policy: ScrollBar.AlwaysOn
        x: 0
        y: sideways.y + sideways.height + Theme.s2
        width: body.width
        height: 8
        opacity: sideways.needed ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.normal } }
    }
}
