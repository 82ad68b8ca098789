import QtQuick
import QtQuick.Controls
import Sesquin

// A plain confirmation before marked conversions are deleted: the plan the backend gives,
// Delete and Cancel. It opens only when the plan is not empty, so with nothing marked
// `ask()` shows nothing. Counts itself in Theme.popupsOpen while open.
Popup {
    id: ask
    PopupCount { popup: ask }

    property string plan: ""
    property int lastCopies: 0
    property string sharedNote: ""
    property string outcome: ""

    function ask() {
        plan = backend.deletePlan()
        lastCopies = backend.deleteLastCopyCount()
        sharedNote = backend.deleteSharedNote()
        outcome = ""
        if (plan !== "")
            open()
    }

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: 420
    padding: Theme.s5

    background: Rectangle {
        color: Theme.panel
        border.color: Theme.border
        radius: Theme.radius
    }

    contentItem: Column {
        spacing: Theme.s3
        Text {
            width: parent.width
            text: ask.plan
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        Text {
            width: parent.width
            visible: ask.sharedNote !== ""
            text: ask.sharedNote
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        Row {
            anchors.right: parent.right
            spacing: Theme.s2
            TextButton {
                label: "Cancel"
                onClicked: ask.close()
            }
            TextButton {
                label: "Delete"
                primary: true
                onClicked: {
                    backend.deleteMarkedConversions()
                    ask.close()
                }
            }
        }
    }
}
