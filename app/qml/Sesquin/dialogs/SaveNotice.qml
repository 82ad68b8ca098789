import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// Why a report the user asked to save was not saved: shown when the backend says so, until OK.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "saveNotice"

    readonly property string noticeText: backend && backend.saveNotice ? backend.saveNotice : ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 480
    modal: true
    focus: true
    padding: Theme.s6
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: dialog }
    }

    contentItem: ColumnLayout {
        spacing: Theme.s3
        Text {
            Layout.fillWidth: true
            text: "Not saved"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "saveNoticeBody"
            Layout.fillWidth: true
            text: dialog.noticeText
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
                objectName: "saveNoticeOk"
                label: "OK"
                primary: true
                onClicked: dialog.close()
            }
        }
    }

    onNoticeTextChanged: if (noticeText !== "" && !opened) open()
    onClosed: if (backend && backend.dismissSaveNotice) backend.dismissSaveNotice()
    onOpened: contentItem.forceActiveFocus()
}
