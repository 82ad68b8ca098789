import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Sesquin
import "picker_look.js" as Look

// Qt's folder dialog as the window shows it: in the Theme's look, counted among the open popups,
// and opened with pick(), which opens nothing when the dialog's implementation cannot load
// (the backend says why instead). Open chooses the folder the dialog shows unless the user
// picked a row of its list since they came there: read the choice from chosenFolder(), never
// from selectedFolder, which holds the list's first row by itself. `chosen` gives that folder;
// an Open that named none (Wine's dialog gives none for a path typed into its name field), or
// a path typed that is no folder, chooses nothing, and the window says so instead: it must not
// read as "no folder of its own" to a row, nor as a folder mode without a folder.
FolderDialog {
    id: picker

    signal chosen(url folder)

    // The user took a row of the list (a press on it, or a key in the list) in the folder shown.
    property bool rowPicked: false
    property bool inputInList: false
    property Item list: null
    // The path bar's field, where Ctrl+L types a path.
    property Item pathField: null
    property Item openKey: null
    // Open takes the keyboard once it can be pressed, after a folder's path was typed.
    property bool keysToOpen: false

    // The last path typed into the path field that named no folder (a file), as a local path:
    // the dialog shows it as its folder, and Open must not choose it.
    property string notAFolder: ""

    // The folder Open chooses; empty when the path typed names no folder. Read at the time: the
    // list's model tells of a new folder only when its rows change as a whole, so a folder typed
    // or entered with as many rows as the last one would leave anything bound to it behind.
    function chosenFolder() {
        if (rowPicked || !list)
            return selectedFolder
        if (notAFolder !== "" && backend.localPath(list.model.folder) === notAFolder)
            return ""
        return list.model.folder
    }
    // The list's model (a FolderListModel, whose module the window does not import) has the
    // status Null, 0, once a path typed that is no folder was gone to: a file, or nothing there.
    // (Just opened, it may be Null for a while on a real folder too: it is asked only after a
    // path was typed.)
    function shownIsFolder() {
        return !!list && list.model.status !== 0
    }

    function pick() {
        rowPicked = false
        inputInList = false
        notAFolder = ""
        keysToOpen = false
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
        if (pathField)
            pathField.accepted.disconnect(pathEntered)
        if (openKey)
            openKey.enabledChanged.disconnect(openReady)
        list = found
        var bar = item ? Look.findBelow(item, function(c) {
            return String(c).indexOf("FolderBreadcrumbBar") >= 0
        }, 6) : null
        pathField = bar && bar.textField ? bar.textField : null
        var keys = item ? Look.buttonBoxOf(item) : null
        openKey = keys ? keys.standardButton(Dialog.Open) : null
        if (list) {
            list.currentIndexChanged.connect(listMoved)
            list.model.folderChanged.connect(folderShown)
            list.countChanged.connect(openEmpty)
            openEmpty()
        }
        if (pathField)
            pathField.accepted.connect(pathEntered)
        if (openKey)
            openKey.enabledChanged.connect(openReady)
    }
    // Return in the path field goes to the folder typed, and Qt 6.4 leaves the field open,
    // which keeps Open disabled: the list takes the keyboard, which closes the field as later
    // Qt does itself (or an empty folder's list already has), and Open takes it, drawn as having
    // it, as soon as it can be pressed (in a folder without folders, once the list has found it
    // empty): a click, or Space, chooses the folder shown. A path that names no folder keeps the
    // field open, to be put right.
    function pathEntered() {
        if (!pathField || !list)
            return
        if (!shownIsFolder()) {
            notAFolder = backend.localPath(backend.fileUrl(pathField.text))
            return
        }
        if (backend.localPath(list.model.folder) !== backend.localPath(backend.fileUrl(pathField.text)))
            return
        if (pathField.visible)
            list.forceActiveFocus()
        keysToOpen = true
        openReady()
    }
    function openReady() {
        if (keysToOpen && openKey && openKey.enabled) {
            keysToOpen = false
            openKey.forceActiveFocus(Qt.TabFocusReason)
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
        if (inputInList && list && list.currentIndex >= 0) {
            rowPicked = true
            keysToOpen = false
        }
    }

    onVisibleChanged: if (visible) findList()
    // The dialog's own folder tells of every folder gone to, also where the list's model does not.
    onCurrentFolderChanged: if (visible && list) folderShown()
    onAccepted: {
        var folder = chosenFolder()
        if (folder.toString() === "")
            backend.reportEmptyPick()
        else
            chosen(folder)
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
