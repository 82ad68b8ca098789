import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// What became of a data file that could not be read, lines kept that could not be read, and a
// save that failed: shown once when the backend has something to say, until OK.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "dataNotice"

    readonly property string noticeText: backend ? backend.dataNotice : ""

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

    contentItem: NoticeColumn {
        okButton: ok
        spacing: Theme.s3
        Text {
            Layout.fillWidth: true
            text: "vantrel's own files"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "dataNoticeBody"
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
                id: ok
                objectName: "dataNoticeOk"
                label: "OK"
                primary: true
                onClicked: dialog.close()
            }
        }
    }

    // A retry that succeeds takes its text back: a notice with nothing left to say closes.
    onNoticeTextChanged: {
        if (noticeText !== "" && !opened)
            open()
        else if (noticeText === "" && opened)
            close()
    }
    Component.onCompleted: if (noticeText !== "") open()
    onClosed: if (backend) backend.dismissDataNotice()
    onOpened: contentItem.forceActiveFocus()
}
