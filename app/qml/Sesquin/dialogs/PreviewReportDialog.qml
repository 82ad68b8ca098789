import QtQuick
import QtQuick.Controls
import Sesquin

// The report converting a queued session would give, shown before anything is converted.
// The text is the backend's preview, word for word; the window only frames it.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "previewReportDialog"

    property string title: ""
    property string destination: ""
    property string body: ""
    readonly property string subtitle: "Preview \u00b7 nothing has been converted"
    readonly property alias inner: inner

    function show(t, d, b) {
        title = t
        destination = d
        body = b
        if (!visible)
            open()
        inner.toTop()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: 760
    width: implicitWidth
    height: parent ? Math.min(800, parent.height - 60) : 700
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: dialog }
    }

    contentItem: ReportBody {
        id: inner
        title: dialog.title
        subtitle: dialog.subtitle
        destination: dialog.destination
        text: dialog.body
        onCloseRequested: dialog.close()
        onSaveRequested: backend.saveReportAs(dialog.title, dialog.body)
    }

    onOpened: {
        inner.toTop()
    }
}
