import QtQuick
import QtQuick.Controls
import Sesquin
import "picker_look.js" as Look

// What every file and folder picker of the window shares: it opens only when Qt's dialog
// implementation loads (else the backend's pickerRefused says why, and nothing opens), takes
// the Theme's look when shown and is counted in Theme.popupsOpen while it is. Declare one
// inside the dialog: PickerGuard { id: guard } and open the dialog with guard.pick().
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
        if (item)
            Look.dress(item, Theme)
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
