import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// A file or folder the desktop would not open (no file manager or program took it): "Open
// folder when done" at the end of a run, the folder of saved reports, a folder link. Shown
// when the backend says so, until OK; a second refusal while it shows is added to it.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "openNotice"

    // The places not opened, in the order refused, each once.
    property var paths: []
    readonly property string bodyText: paths.length === 0 ? ""
        : paths.length === 1
          ? "No file manager or program on this computer opened \u201c" + paths[0]
            + "\u201d. Nothing is lost: open it from your file manager."
          : "No file manager or program on this computer opened these. Nothing is lost: open them "
            + "from your file manager.\n" + paths.join("\n")

    // A place the desktop did not open: added to what shows, and shown.
    function refused(path) {
        if (paths.indexOf(path) < 0)
            paths = paths.concat([path])
        if (!opened)
            open()
    }
    Connections {
        target: backend
        ignoreUnknownSignals: true
        function onOpenRefused(path) { dialog.refused(path) }
    }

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
            text: "Not opened"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "openNoticeBody"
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
                objectName: "openNoticeOk"
                label: "OK"
                primary: true
                onClicked: dialog.close()
            }
        }
    }

    onClosed: paths = []
    onOpened: contentItem.forceActiveFocus()
}
