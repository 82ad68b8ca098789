import QtQuick
import Sesquin
import "reply_address.js" as ReplyAddress

// The optional reply address of the two message windows: its label, the one-line box and the
// warning below it, whose room is always kept so the window never changes height.
Column {
    id: block

    readonly property alias input: field
    readonly property bool ok: ReplyAddress.passes(field.text)

    spacing: Theme.s2

    Text {
        width: parent.width
        text: "Your email, if you\u2019d like a reply (optional)"
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
    }
    Rectangle {
        objectName: "replyBox"
        width: parent.width
        height: 30
        radius: Theme.radiusSmall
        color: Theme.surface
        border.color: field.activeFocus ? Theme.accent : (block.ok ? Theme.border : Theme.attention)
        Behavior on border.color { ColorAnimation { duration: Theme.fast } }

        TextInput {
            id: field
            objectName: "replyTo"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.s3
            anchors.rightMargin: Theme.s3
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
            clip: true
            selectByMouse: true
            selectionColor: Theme.selection
            selectedTextColor: Theme.text
            IBeamArea {}
            EditMenu {}
        }
    }
    Text {
        objectName: "replyWarning"
        width: parent.width
        text: "Enter a full email address, or leave this box empty."
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        opacity: block.ok ? 0 : 1
        color: Theme.attention
        font.family: Theme.uiFont
        font.pixelSize: 11
    }
}
