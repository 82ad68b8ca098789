import QtQuick
import QtQuick.Layouts
import Sesquin

// One session of the library list. A left click puts the session into the queue or takes it
// out (or shows its queued copies), a right click opens the session menu, and a drag carries
// the session's path to the queue. The row shows whether the session is queued and how often.
Item {
    id: row

    required property int index
    required property string name
    required property string path
    required property bool isPrimary
    required property bool isBackup
    required property bool inQueue
    required property int queueCount
    required property string groupPath
    required property string groupName
    required property string headerKey

    property ListView view: null
    property Item rail: null

    readonly property int rowIndex: index
    readonly property bool grouped: backend.groupByFolder
    // The revision is read first, so the binding runs again on every open or close, whichever
    // way the folder stood before.
    readonly property bool shown: !grouped
        || (backend.folderRev >= 0 && !backend.isCollapsed(groupPath)
            && backend.folderShown(groupPath, backend.folderRev))
    readonly property bool twoLine: !grouped && !isPrimary
    readonly property bool isCursor: backend.libraryCurrent === index && !!rail && rail.windowPane === 1
    // The picture a drag shows: the card as the last left press found it.
    property url dragPicture: ""
    readonly property var payload: ({ "application/x-sesquin-session": path })

    width: view ? view.width - 10 : 240
    height: shown ? (twoLine ? 32 : 24) : 0
    Behavior on height { NumberAnimation { duration: Theme.fast; easing.type: Easing.OutCubic } }
    clip: true
    visible: height > 0

    Drag.active: area.drag.active
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.proposedAction: Qt.CopyAction
    Drag.mimeData: payload
    Drag.imageSource: dragPicture
    Drag.hotSpot.x: 0
    Drag.hotSpot.y: 0

    Rectangle {
        id: card
        objectName: "sessionCard"
        x: !row.grouped ? 0 : row.headerKey !== "" ? 2 * Theme.s4 : Theme.s4
        width: row.width - x
        height: row.height
        radius: Theme.radiusSmall
        color: area.containsMouse ? Theme.bg : Theme.clear(Theme.bg)
        Behavior on color { ColorAnimation { duration: Theme.fast } }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.s2
            anchors.rightMargin: Theme.s2
            spacing: Theme.s2

            Dot {
                objectName: "queuedDot"
                size: 6
                tone: Theme.accent
                opacity: row.inQueue ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                Layout.alignment: Qt.AlignVCenter
            }
            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Text {
                    objectName: "sessionName"
                    width: parent.width
                    text: row.name
                    color: row.isBackup ? Theme.textMuted : Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "sessionFolder"
                    width: parent.width
                    visible: row.twoLine && row.groupName !== ""
                    text: row.groupName
                    color: Theme.textFaint
                    font.family: Theme.uiFont
                    font.pixelSize: 10
                    elide: Text.ElideRight
                }
            }
            Text {
                objectName: "sessionCopies"
                visible: row.queueCount > 1
                text: "\u00d7" + row.queueCount
                color: Theme.accent
                font.family: Theme.uiFont
                font.pixelSize: 11
                Layout.alignment: Qt.AlignVCenter
            }
            Text {
                objectName: "sessionKind"
                visible: row.isBackup
                text: "backup"
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: 10
                Layout.alignment: Qt.AlignVCenter
            }
        }

        FocusRing {
            objectName: "cursorRing"
            inset: 0
            tone: Theme.border
            border.width: 1
            opacity: row.isCursor ? 0.75 : 0
        }
    }

    MouseArea {
        id: area
        objectName: "sessionArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        drag.target: row.rail ? row.rail.dragDummy : null
        drag.axis: Drag.XAndYAxis

        onPressed: function(mouse) {
            if (mouse.button !== Qt.LeftButton)
                return
            card.grabToImage(function(result) { row.dragPicture = result.url },
                             Qt.size(card.width, card.height))
        }
        onClicked: function(mouse) {
            // Taking the keyboard can end an edit of the folder field, which may rebuild the
            // list (an emptied field clears the library): the click then points nowhere.
            var host = backend
            var rev = host.folderRev
            var at = row.index
            var path = row.path
            var wasQueued = row.inQueue
            var copies = row.queueCount
            var rail = row.rail
            if (row.view)
                row.view.forceActiveFocus()
            if (host.folderRev !== rev)
                return
            if (rail)
                rail.setPane(1)
            host.libraryCurrent = at
            if (mouse.button === Qt.RightButton) {
                if (rail)
                    rail.openSessionMenu(at, path, wasQueued, copies)
                return
            }
            host.toggleInQueue(at)
            if (!wasQueued && rail)
                rail.queueTouched()
        }
    }
}
