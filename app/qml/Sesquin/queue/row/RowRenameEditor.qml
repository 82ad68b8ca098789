import QtQuick
import Sesquin

// A queue row's rename, typed in place over the name. Return stores it, Escape or a press
// anywhere else keeps the old name, and losing the keys any other way (the window losing
// activation) stores a name that is not blank.
TextInput {
    id: nameEdit
    objectName: "nameEdit"

    // The row's card (editingName, rowIndex, cancelRename) and its wrapper (wantCursor, view).
    property Item card: null
    property Item owner: null

    readonly property string trimmed: text.trim()
    // What the project will be called when the typed name is not kept exactly: the file
    // system refuses some characters and drops trailing dots. Empty when it is kept.
    readonly property string preview: card && card.editingName && trimmed !== ""
                                      && backend.fileNameFor(text) !== trimmed
                                      ? backend.rowProjectNameFor(card.rowIndex, text) : ""

    function begin(from) {
        text = from
        forceActiveFocus()
        selectAll()
    }
    function handBack() {
        if (activeFocus && owner && owner.view)
            owner.view.forceActiveFocus()
        else
            focus = false
    }
    function commit() {
        var typed = text
        card.editingName = false
        backend.setRowName(card.rowIndex, typed)
        handBack()
    }

    visible: !!card && card.editingName
    maximumLength: 100
    clip: true
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.text
    font.family: Theme.uiFont
    font.pixelSize: Theme.fontSize
    font.weight: Font.Medium
    selectByMouse: true
    selectionColor: Theme.selection
    selectedTextColor: Theme.text

    // Escape belongs to the rename while it has the keys, ahead of the window's shortcut.
    Keys.onShortcutOverride: function(event) {
        if (event.key === Qt.Key_Escape)
            event.accepted = true
    }
    Keys.onReturnPressed: function(event) { event.accepted = true; commit() }
    Keys.onEnterPressed: function(event) { event.accepted = true; commit() }
    Keys.onEscapePressed: function(event) { event.accepted = true; card.cancelRename() }

    onActiveFocusChanged: {
        if (activeFocus || !card || !card.editingName)
            return
        if (trimmed !== "")
            commit()
        else
            card.cancelRename()
    }

    HoverHandler {
        onHoveredChanged: if (nameEdit.owner) nameEdit.owner.wantCursor(nameEdit, hovered, Qt.IBeamCursor)
    }
    Component.onDestruction: if (owner) owner.wantCursor(nameEdit, false, Qt.IBeamCursor)
    EditMenu {}
}
