import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// The question a close asks while conversions run: stop them and quit, or keep converting.
Popup {
    id: quitDialog
    PopupCount { popup: quitDialog }
    objectName: "quitDialog"

    // The main window: its quitConfirmed and close().
    property var win: null

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 460
    modal: true
    focus: true
    padding: Theme.s6
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.dim }

    // The question is about the run: it goes when the run has ended by itself.
    readonly property bool runGoing: backend.converting
    onRunGoingChanged: if (!runGoing && visible) close()

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: quitDialog }
    }

    contentItem: ColumnLayout {
        spacing: Theme.s3
        Text {
            objectName: "quitTitle"
            Layout.fillWidth: true
            text: "Conversions are running"
            wrapMode: Text.Wrap
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "quitBody"
            Layout.fillWidth: true
            // "Stop and quit" cancels: the converter stops at once and the project it was
            // writing is removed, so the body says that, not that the project finishes.
            text: "\u201cStop and quit\u201d stops the conversion in hand at once and removes "
                  + "what it had written. Finished conversions are kept, and the sessions not yet "
                  + "converted stay in the queue."
            wrapMode: Text.Wrap
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        RowLayout {
            Layout.topMargin: Theme.s2
            Layout.alignment: Qt.AlignRight
            spacing: Theme.s2
            TextButton {
                objectName: "stopAndQuit"
                label: "Stop and quit"
                onClicked: {
                    quitDialog.close()
                    backend.cancel()
                    quitDialog.win.quitConfirmed = true
                    quitDialog.win.close()
                }
            }
            TextButton {
                objectName: "keepConverting"
                label: "Keep converting"
                primary: true
                onClicked: quitDialog.close()
            }
        }
    }

}
