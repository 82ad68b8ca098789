import QtQuick
import QtQuick.Controls
import Sesquin

// A window of the application that is not built yet: a modal dialog with its title and a way
// out, drawn inside the main window and counted in Theme.popupsOpen while open, so the window
// treats it exactly as it will treat the real one.
Popup {
    id: dialog

    property string title: ""
    // Whether this dialog's opening is counted in Theme.popupsOpen right now.
    property bool counted: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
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
        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, shut.height)
            Text {
                id: heading
                objectName: "dialogTitle"
                width: parent.width - shut.width - Theme.s2
                text: dialog.title
                wrapMode: Text.Wrap
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeTitle
                font.weight: Font.DemiBold
            }
            CloseX {
                id: shut
                anchors.right: parent.right
                tip: "Close"
                onClicked: dialog.close()
            }
        }
    }

    onOpened: {
        if (!counted) {
            counted = true
            Theme.popupsOpen += 1
        }
    }
    onClosed: {
        if (counted) {
            counted = false
            Theme.popupsOpen -= 1
        }
    }
    Component.onDestruction: {
        if (counted) {
            counted = false
            Theme.popupsOpen -= 1
        }
    }
}
