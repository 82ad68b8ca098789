import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin
import "library_text.js" as Words

// A header line of the Folders view: a folder that holds folders. A click opens or closes
// it, a right click opens the folder in the file manager, a drag carries the whole header to
// the queue. A closed header keeps its own line and hides everything below it.
Rectangle {
    id: line

    // The header's full path, as the backend's header lists give it.
    property string header: ""
    // The rail's invisible 1 x 1 item that drags move instead of the row.
    property Item dragTarget: null

    // The revision reads only make these re-run when open and closed state changes.
    readonly property bool open: backend.folderRev >= 0 && !backend.isHeaderCollapsed(header)
    readonly property bool shown: backend.headerShown(header, backend.folderRev)
    readonly property int count: shown ? backend.sessionsUnderHeader(header, backend.folderRev) : 0
    readonly property string trail: backend.folderRev >= 0 ? backend.headerTrail(header) : ""
    readonly property var payload: ({ "application/x-sesquin-header": header })
    readonly property alias dragActive: area.drag.active
    property url picture: ""

    height: shown ? 26 : 0
    visible: height > 0
    radius: Theme.radiusSmall
    color: area.containsMouse ? Theme.bg : Theme.clear(Theme.bg)
    Behavior on color { ColorAnimation { duration: Theme.fast } }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.s1
        anchors.rightMargin: Theme.s2
        spacing: Theme.s2

        TurnArrow {
            objectName: "headerArrow"
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            open: line.open
            ink: Theme.textFaint
            reach: 2.0
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                id: trailText
                objectName: "headerTrail"
                visible: line.trail !== ""
                text: line.trail + " /"
                font.family: Theme.uiFont
                font.pixelSize: 11
                color: Theme.textFaint
                elide: Text.ElideMiddle
                Layout.preferredWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: Math.min(implicitWidth, 24)
            }
            Text {
                id: nameText
                objectName: "headerName"
                text: Words.folderLeaf(line.header)
                font.family: Theme.uiFont
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.textMuted
                elide: Text.ElideRight
                Layout.preferredWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: Math.min(implicitWidth, 48)
            }
            Item { Layout.fillWidth: true; Layout.preferredWidth: 0 }
        }
        Text {
            objectName: "headerCount"
            text: Words.counted(line.count, "session", "sessions")
            font.family: Theme.uiFont
            font.pixelSize: 10
            color: Theme.textFaint
            opacity: line.open ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        drag.target: line.dragTarget
        onPressed: line.grabToImage(function(result) { line.picture = result.url },
                                    Qt.size(line.width, line.height))
        onClicked: function(mouse) {
            if (mouse.button === Qt.RightButton)
                backend.openPath(line.header)
            else
                backend.toggleHeader(line.header)
        }
    }

    ToolTip.visible: area.containsMouse && !area.drag.active
    ToolTip.delay: 1100
    ToolTip.text: header

    Drag.active: area.drag.active
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.proposedAction: Qt.CopyAction
    Drag.mimeData: payload
    Drag.imageSource: picture
}
