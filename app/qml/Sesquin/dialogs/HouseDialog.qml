import QtQuick
import QtQuick.Controls
import Sesquin

// The frame of the application's small windows: a modal card in the main window with its
// title, a close cross and the window's own content under them, counted in Theme.popupsOpen
// while it is open. Content items are laid out in a column and take the card's width.
Popup {
    id: dialog
    PopupCount { popup: dialog }

    property string title: ""
    // The window's one answer (a TextButton), for a window that has only that one: Return and
    // Enter do what a click on it does. None by default.
    property Item okButton: null
    default property alias content: inner.data
    readonly property real bodyWidth: width - leftPadding - rightPadding
    // The tallest a scrolling part of the content should grow: the card keeps inside the window.
    readonly property real roomForScroll: Math.max(120, (parent ? parent.height : 600) - 260)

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

    contentItem: Column {
        spacing: Theme.s3
        Keys.onReturnPressed: function(event) { if (dialog.okButton) dialog.okButton.pressByKey(event) }
        Keys.onEnterPressed: function(event) { if (dialog.okButton) dialog.okButton.pressByKey(event) }
        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, shut.height)
            Text {
                id: heading
                objectName: "dialogTitle"
                width: parent.width - shut.width - Theme.s2
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.title
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeTitle
                font.weight: Font.DemiBold
            }
            CloseX {
                id: shut
                objectName: "dialogClose"
                anchors.right: parent.right
                tip: "Close"
                onClicked: dialog.close()
            }
        }
        Column {
            id: inner
            width: parent.width
            spacing: Theme.s3
        }
    }

    onOpened: {
        contentItem.forceActiveFocus()
    }
}
