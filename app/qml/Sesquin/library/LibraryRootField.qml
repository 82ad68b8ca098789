import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// The source folder field and its browse button. Typed text becomes the library's root on
// Enter or through the Scan button; leaving the field any other way keeps what was typed in
// it, and only Escape puts the stored root back. An emptied box left behind clears the
// library.
RowLayout {
    id: field

    property Item rail: null
    readonly property alias input: input
    readonly property bool editing: input.activeFocus
    // The box holds a folder typed in it that is not the library's root yet.
    readonly property bool typedAhead: input.text.trim() !== "" && input.text !== knownRoot
    // The root the box was last given by the backend.
    property string knownRoot: ""
    Component.onCompleted: knownRoot = backend.libraryRoot

    spacing: Theme.s2

    function commit() {
        if (input.text.trim() === "") {
            backend.clearLibrary()
            input.text = ""
        } else {
            backend.libraryRoot = input.text
            input.text = backend.libraryRoot
            backend.scanLibrary()
        }
        input.focus = false
    }
    // Makes the typed folder the library's root without a scan (the Scan button's own follows).
    function takeTyped() {
        backend.libraryRoot = input.text
        input.text = backend.libraryRoot
        input.focus = false
    }
    function cancel() {
        input.text = backend.libraryRoot
        input.focus = false
    }
    function focusLost() {
        if (input.text.trim() === "" && backend.libraryRoot !== "")
            backend.clearLibrary()
    }

    // A new root (from the folder dialog, Enter or a clear) replaces the box's text unless it
    // is being typed in; the other changes of the library leave a typed folder alone.
    Connections {
        target: backend
        function onLibraryChanged() {
            if (backend.libraryRoot === field.knownRoot)
                return
            field.knownRoot = backend.libraryRoot
            if (!input.activeFocus)
                input.text = backend.libraryRoot
        }
    }

    Rectangle {
        id: box
        objectName: "rootBox"
        Layout.fillWidth: true
        implicitHeight: 30
        radius: Theme.radiusSmall
        color: Theme.surface
        border.width: 1
        border.color: input.activeFocus ? Theme.accent : Theme.border
        Behavior on border.color { ColorAnimation { duration: Theme.fast } }

        // The folder prompt's light around the box.
        Rectangle {
            objectName: "rootFlash"
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: Theme.accent
            opacity: field.rail ? field.rail.folderFlash * 0.8 : 0
        }

        TextInput {
            id: input
            objectName: "rootField"
            x: Theme.s2
            width: parent.width - 2 * Theme.s2
            height: parent.height
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            color: Theme.text
            selectionColor: Theme.selection
            selectedTextColor: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            opacity: activeFocus ? 1 : 0
            text: backend.libraryRoot

            // Escape belongs to the field while it has the keyboard: the window's Escape
            // (pause or cancel a run) never sees it.
            Keys.onShortcutOverride: function(event) {
                if (event.key === Qt.Key_Escape)
                    event.accepted = true
            }
            Keys.onEscapePressed: field.cancel()
            onAccepted: field.commit()
            onActiveFocusChanged: if (!activeFocus) field.focusLost()

            IBeamArea {}
            EditMenu {}
        }

        // The stored root, its middle elided so that both its start and its end stay in view.
        Text {
            id: shown
            objectName: "rootElided"
            x: Theme.s2
            width: parent.width - 2 * Theme.s2
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            visible: !input.activeFocus
            text: input.text
            color: Theme.text
            font: input.font
            elide: Text.ElideMiddle

            HoverHandler { id: shownHover }
            ToolTip.visible: shownHover.hovered && input.text !== ""
            ToolTip.delay: 900
            ToolTip.text: input.text
        }
    }

    IconButton {
        objectName: "browseButton"
        glyph: "\u2026"
        tip: "Browse for a folder"
        flash: field.rail ? field.rail.folderFlash : 0
        onClicked: field.rail.browse()
    }
}
