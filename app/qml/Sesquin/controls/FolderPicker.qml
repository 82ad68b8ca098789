import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Sesquin
import "picker_look.js" as Look

// Qt's folder dialog as the window shows it: in the Theme's look, counted among the open popups,
// and opened with pick(), which opens nothing when the dialog's implementation cannot load
// (the backend says why instead). Open chooses the folder the dialog shows unless the user
// picked a row of its list since they came there: read the choice from chosenFolder, never
// from selectedFolder, which holds the list's first row by itself. `chosen` gives that folder;
// an Open that named none (Wine's dialog gives none for a path typed into its name field)
// chooses nothing, and the window says so instead: it must not read as "no folder of its own"
// to a row, nor as a folder mode without a folder.
FolderDialog {
    id: picker

    signal chosen(url folder)

    // The folder Open chose.
    readonly property url chosenFolder: rowPicked || !list ? selectedFolder : list.model.folder
    // The user took a row of the list (a press on it, or a key in the list) in the folder shown.
    property bool rowPicked: false
    property bool inputInList: false
    property Item list: null

    function pick() {
        rowPicked = false
        inputInList = false
        return guard.pick()
    }
    function findList() {
        var w = parentWindow
        var item = w && w.contentItem ? Look.dialogItem(w.contentItem.Overlay.overlay) : null
        var found = item ? Look.findNamed(item, "folderDialogListView", 4) : null
        if (found === list)
            return
        if (list) {
            list.currentIndexChanged.disconnect(listMoved)
            list.model.folderChanged.disconnect(folderShown)
            list.countChanged.disconnect(openEmpty)
        }
        list = found
        if (list) {
            list.currentIndexChanged.connect(listMoved)
            list.model.folderChanged.connect(folderShown)
            list.countChanged.connect(openEmpty)
            openEmpty()
        }
    }
    function folderShown() {
        rowPicked = false
        inputInList = false
        openEmpty()
    }
    // Qt's dialog keeps Open disabled in a folder that holds no folder, having no row to
    // select: the folder shown is then given as the selection, so Open chooses it there too.
    function openEmpty() {
        if (list && list.count === 0 && list.model && list.model.folder.toString() !== "")
            selectedFolder = list.model.folder
    }
    function listMoved() {
        if (inputInList && list && list.currentIndex >= 0)
            rowPicked = true
    }

    onVisibleChanged: if (visible) findList()
    onAccepted: {
        if (chosenFolder.toString() === "")
            backend.reportEmptyPick()
        else
            chosen(chosenFolder)
    }

    Connections {
        target: backend
        enabled: picker.visible
        // A key or a press while the list has the keyboard: the row it moves to is the user's.
        function onUserInput() {
            if (picker.list && picker.list.activeFocus)
                picker.inputInList = true
        }
        // A press on a row picks it.
        function onPointerPressed(x, y, button, modifiers) {
            var l = picker.list
            if (!l)
                return
            var p = l.mapFromItem(null, x, y)
            if (p.x < 0 || p.y < 0 || p.x >= l.width || p.y >= l.height)
                return
            if (l.indexAt(p.x + l.contentX, p.y + l.contentY) >= 0) {
                picker.inputInList = true
                picker.rowPicked = true
            }
        }
    }

    PickerGuard {
        id: guard
        dialog: picker
    }
}
