import QtQuick
import QtQuick.Controls
import Sesquin

// The right-click menu of a text box (Cut, Copy, Paste, Select all; Copy and Select all in a
// read-only box). Placed inside the TextInput, TextEdit or TextArea it serves; the menu is
// made on the first right press and kept. Left presses and wheel turns pass to the box.
MouseArea {
    id: area

    readonly property Item box: parent
    property var menu: null

    property Component editMenu: Component {
        DarkMenu {
            id: m
            property Item box: null
            title: "Edit"
            Action { text: "Cut"; enabled: !!m.box && m.box.selectedText !== ""; onTriggered: m.box.cut() }
            Action { text: "Copy"; enabled: !!m.box && m.box.selectedText !== ""; onTriggered: m.box.copy() }
            Action { text: "Paste"; enabled: !!m.box && m.box.canPaste; onTriggered: m.box.paste() }
            DarkMenu.Sep {}
            Action { text: "Select all"; enabled: !!m.box && m.box.length > 0; onTriggered: m.box.selectAll() }
        }
    }
    property Component readMenu: Component {
        DarkMenu {
            id: r
            property Item box: null
            title: "Copy"
            Action { text: "Copy"; enabled: !!r.box && r.box.selectedText !== ""; onTriggered: r.box.copy() }
            Action { text: "Select all"; enabled: !!r.box && r.box.length > 0; onTriggered: r.box.selectAll() }
        }
    }

    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    cursorShape: Qt.IBeamCursor

    onPressed: function(mouse) {
        if (!box)
            return
        // The box never sees the right press: its cursor and selection stay.
        if (!box.readOnly && !box.activeFocus)
            box.forceActiveFocus()
        if (!menu)
            menu = (box.readOnly ? readMenu : editMenu).createObject(box, { box: box })
        if (!menu)
            return
        // In a window other than the main one (a dialog of its own, say) the menu is a window
        // of its own, so the edge of a small window cannot cut it off. Popup.Window is 1 and
        // Popup.Item 0 in Popup.PopupType; Qt 6.4 has no pop-up windows (no popupType), and
        // there the menu is always drawn inside the box's window.
        if ("popupType" in menu) {
            var w = box.Window.window
            menu.popupType = w && w.title !== "vantrel" ? 1 : 0
        }
        menu.popup(mouse.x, mouse.y)
    }
}
