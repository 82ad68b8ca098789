import QtQuick
import QtQuick.Layouts
import Sesquin
import "library_text.js" as Words

// The folder row of a Folders-view section: a session folder. A click opens or closes its
// sessions, a right click opens it in the file manager, a drag carries the whole folder to
// the queue. One step of indent serves every depth below a header.
Rectangle {
    id: row

    // The section's folder key (the sessions' groupPath).
    property string section: ""
    // The rail's invisible 1 x 1 item that drags move instead of the row.
    property Item dragTarget: null

    readonly property bool nested: backend.folderRev >= 0 && backend.folderHeader(section) !== ""
    readonly property bool shown: backend.folderShown(section, backend.folderRev)
    readonly property bool open: backend.folderRev >= 0 && !backend.isCollapsed(section)
    readonly property int count: backend.sessionsInFolder(section, backend.folderRev)
    readonly property var payload: ({ "application/x-sesquin-folder": section })
    readonly property alias dragActive: area.drag.active
    property url picture: ""

    height: shown ? 26 : 0
    visible: height > 0
    radius: Theme.radiusSmall
    color: area.containsMouse ? Theme.bg : Theme.clear(Theme.bg)
    Behavior on color { ColorAnimation { duration: Theme.fast } }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: row.nested ? Theme.s1 + Theme.s4 : Theme.s1
        anchors.rightMargin: Theme.s2
        spacing: Theme.s2

        TurnArrow {
            objectName: "folderArrow"
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            open: row.open
            ink: Theme.textMuted
            reach: 2.4
        }
        Text {
            objectName: "folderName"
            Layout.fillWidth: true
            text: backend.folderRev >= 0 ? backend.folderLabel(row.section) : ""
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            font.weight: Font.Medium
            color: Theme.text
            elide: Text.ElideMiddle
        }
        Text {
            objectName: "folderCount"
            text: Words.counted(row.count, "session", "sessions")
            font.family: Theme.uiFont
            font.pixelSize: 10
            color: Theme.textFaint
            opacity: row.open ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        drag.target: row.dragTarget
        onPressed: row.grabToImage(function(result) { row.picture = result.url },
                                   Qt.size(row.width, row.height))
        onClicked: function(mouse) {
            if (mouse.button === Qt.RightButton)
                backend.openPath(row.section)
            else
                backend.toggleFolder(row.section)
        }
    }

    Drag.active: area.drag.active
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.proposedAction: Qt.CopyAction
    Drag.mimeData: payload
    Drag.imageSource: picture
}
