import QtQuick
import Sesquin
import "picker_look.js" as Look

// The picker for several files at once, as the window shows it: in the Theme's look, counted
// among the open popups, and opened with pick(), which opens nothing when the dialog cannot
// be made (the backend's pickerRefused says why instead). The dialog (FilesDialog) is made at
// the first pick, so a module it needs that is missing never keeps the window from loading.
// An invisible item: layouts leave it out, and the dialog finds the window through it.
Item {
    id: picker
    visible: false

    property string title
    property var nameFilters: []
    property url currentFolder
    // The files chosen when accepted fires.
    property var selectedFiles: []
    signal accepted()

    property var dialog: null
    property bool counted: false

    function pick() {
        if (!backend.filesPickerReady())
            return false
        if (!dialog && !make())
            return false
        dialog.title = title
        dialog.nameFilters = nameFilters
        if (currentFolder.toString() !== "")
            dialog.folder = currentFolder
        backend.setDialogColours(Look.widgetRoles(Theme))
        dialog.open()
        return true
    }
    function make() {
        var c = Qt.createComponent("FilesDialog.qml")
        if (c.status !== Component.Ready) {
            backend.pickerRefused(c.errorString().trim())
            return false
        }
        dialog = c.createObject(picker)
        dialog.accepted.connect(function() {
            picker.selectedFiles = dialog.files
            picker.accepted()
        })
        dialog.visibleChanged.connect(function() { picker.count(dialog.visible) })
        return true
    }
    function count(on) {
        if (on !== counted) {
            Theme.popupsOpen += on ? 1 : -1
            counted = on
        }
    }

    Connections {
        target: Theme
        function onDarkChanged() {
            if (picker.counted)
                backend.setDialogColours(Look.widgetRoles(Theme))
        }
    }
    Component.onDestruction: count(false)
}
