import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// The notice for sessions in Pro Tools' older formats (.ptf, .pts): they are not queued, and it
// says which ones and what to do, so a refusal does not read as a failed conversion.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "olderDialog"

    // The file names of the refused sessions, as the backend sends them.
    property var names: []
    readonly property string bodyText: {
        var list = names || []
        var which = list.length === 1 ? list[0] + " was not added to the queue."
                  : "These were not added to the queue: " + list.join(", ") + "."
        return "vantrel converts .ptx sessions, from Pro Tools 10 and later. " + which + "\n\n"
               + "To convert an older session, open the session in Pro Tools 10 or later and save a copy as .ptx."
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 460
    modal: true
    focus: true
    padding: Theme.s6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: dialog }
    }

    contentItem: NoticeColumn {
        okButton: ok
        spacing: Theme.s3
        Text {
            objectName: "olderTitle"
            Layout.fillWidth: true
            text: "Older Pro Tools sessions are not supported yet"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "olderBody"
            Layout.fillWidth: true
            text: dialog.bodyText
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        RowLayout {
            Layout.topMargin: Theme.s2
            Layout.alignment: Qt.AlignRight
            TextButton {
                id: ok
                objectName: "olderOk"
                label: "OK"
                primary: true
                onClicked: dialog.close()
            }
        }
    }

    onOpened: {
        contentItem.forceActiveFocus()
    }
}
