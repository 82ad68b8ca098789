import QtQuick
import QtQuick.Controls
import Sesquin
import "picker_look.js" as Look

// What every file and folder picker of the window shares: it opens only when Qt's dialog
// implementation loads (else the backend's pickerRefused says why, and nothing opens), takes
// the Theme's look and the room the window gives it when shown, and is counted in
// Theme.popupsOpen while it is. Declare one inside the dialog: PickerGuard { id: guard } and
// open the dialog with guard.pick().
QtObject {
    id: guard

    // The FileDialog or FolderDialog guarded.
    property var dialog: null
    property bool counted: false

    function pick() {
        if (!dialog || !backend.pickerReady())
            return false
        dialog.open()
        return true
    }
    function dressNow() {
        var w = dialog ? dialog.parentWindow : null
        var item = w && w.contentItem ? Look.dialogItem(w.contentItem.Overlay.overlay) : null
        if (!item)
            return
        Look.dress(item, Theme)
        fit(item, w.contentItem.Overlay.overlay)
    }
    // At its own size (600 x 400) Qt's dialog shows about five rows: it takes the window's room
    // instead, and follows the window while it is open. Its frame, its list and its Open key are
    // named for the real-window tests, which find them where the window says they are.
    function fit(item, overlay) {
        var popup = Look.popupOf(item)
        if (!popup)
            return
        popup.width = Qt.binding(function() { return Look.fitted(overlay.width, 880) })
        popup.height = Qt.binding(function() { return Look.fitted(overlay.height, 960) })
        item.objectName = "pickerDialog"
        var keys = Look.buttonBoxOf(item)
        var open = keys ? keys.standardButton(Dialog.Open) : null
        if (open)
            open.objectName = "pickerOpen"
    }
    function count(on) {
        if (on !== counted) {
            Theme.popupsOpen += on ? 1 : -1
            counted = on
        }
    }

    property Connections links: Connections {
        target: guard.dialog
        function onVisibleChanged() {
            if (guard.dialog.visible)
                guard.dressNow()
            guard.count(guard.dialog.visible)
        }
    }
    property Connections looks: Connections {
        target: Theme
        function onDarkChanged() {
            if (guard.dialog && guard.dialog.visible)
                guard.dressNow()
        }
    }
    Component.onDestruction: count(false)
}
