import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// A notice about adding sessions: what was not added and why, or why a picker cannot open.
// Lines said while it is open are added under the ones it shows.
Popup {
    id: dialog
    PopupCount { popup: dialog }

    property string title: ""
    property var lines: []
    readonly property string bodyText: lines.join("\n\n")

    // Shows `line` under `heading`, below what is shown already when the notice is open.
    function say(heading, line) {
        if (visible && heading === title) {
            lines = lines.concat([line])
            return
        }
        title = heading
        lines = [line]
        open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 480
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
            objectName: "noticeTitle"
            Layout.fillWidth: true
            text: dialog.title
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "noticeBody"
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
                objectName: "noticeOk"
                label: "OK"
                primary: true
                onClicked: dialog.close()
            }
        }
    }

    onOpened: contentItem.forceActiveFocus()
}
