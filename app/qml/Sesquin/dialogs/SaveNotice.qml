import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// Why a report the user asked to save was not saved, or that reports saved into a folder took
// numbered names (`channel` "save"); why a Convert started nothing (`channel` "convert"): shown
// when the backend says so, until OK. A notice may start with its own title line and a blank
// line; without one the title is "Not saved".
Popup {
    id: dialog
    PopupCount { popup: dialog }
    property string channel: "save"
    objectName: channel === "convert" ? "convertNotice" : "saveNotice"

    readonly property string noticeText: !backend ? ""
        : channel === "convert" ? (backend.convertNotice || "")
        : (backend.saveNotice || "")
    readonly property int titleEnd: noticeText.indexOf("\n\n")
    readonly property bool ownTitle: titleEnd > 0 && titleEnd < 60
                                     && noticeText.lastIndexOf("\n", titleEnd - 1) < 0
    readonly property string titleText: ownTitle ? noticeText.slice(0, titleEnd) : "Not saved"
    readonly property string bodyText: ownTitle ? noticeText.slice(titleEnd + 2) : noticeText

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
            objectName: "saveNoticeTitle"
            text: dialog.titleText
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
                objectName: "saveNoticeOk"
                label: "OK"
                primary: true
                onClicked: dialog.close()
            }
        }
    }

    onNoticeTextChanged: if (noticeText !== "" && !opened) open()
    onClosed: {
        if (!backend)
            return
        if (channel === "convert") {
            if (backend.dismissConvertNotice)
                backend.dismissConvertNotice()
        } else if (backend.dismissSaveNotice) {
            backend.dismissSaveNotice()
        }
    }
    onOpened: contentItem.forceActiveFocus()
}
