import QtQuick
import QtQuick.Dialogs
import Sesquin

// Qt's file dialog as the window shows it: in the Theme's look, counted among the open popups,
// and opened with pick(), which opens nothing when the dialog's implementation cannot load
// (the backend says why instead).
FileDialog {
    id: picker

    function pick() { return guard.pick() }

    PickerGuard {
        id: guard
        dialog: picker
    }
}
