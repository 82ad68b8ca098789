import QtQuick
import QtQuick.Controls
import Sesquin

// The keyboard-shortcuts sheet: every key the main window answers, with what it does.
HouseDialog {
    id: dialog
    objectName: "shortcutsDialog"

    // Each row: the keys, then what they do. On macOS Ctrl is written as Cmd, as Qt reads it.
    readonly property var rows: [
        ["Ctrl+Return", "Convert the ticked sessions"],
        ["Space", "Pause or resume the run"],
        ["Escape", "Pause the run; a second time, cancel it"],
        ["Shift+Return", "Cancel the run"],
        ["Ctrl+I", "Add session files to the queue"],
        ["Ctrl+Shift+I", "Add a folder of sessions to the queue"],
        ["Delete, Backspace", "Remove the current or highlighted sessions from the queue"],
        ["Ctrl+A", "Highlight every row shown"],
        ["Ctrl+D, Ctrl+Shift+A, X", "Clear the highlight"],
        ["Ctrl+C", "Copy the highlighted session\u2019s settings; with more or none highlighted, the session paths"],
        ["Ctrl+V", "Paste copied settings onto the highlighted sessions; otherwise add the sessions in the clipboard"],
        ["Alt+V", "Paste copied settings onto the highlighted sessions"],
        ["Ctrl+S", "Presets of the highlighted session, or of the settings"],
        ["Ctrl+Z", "Undo"],
        ["Ctrl+Y, Ctrl+Shift+Z", "Redo"],
        ["Tab, Shift+Tab", "Switch between Queue and Conversions"],
        ["Ctrl+1, Ctrl+2", "Show Queue, show Conversions"],
        ["Home, End", "Go to the top or the bottom of the list"],
        ["PgUp, PgDown", "Move the list by a page"],
        ["S", "Open or close the settings"],
        ["F11", "Maximize the window, or bring it back"],
        ["Ctrl+,", "App settings"]
    ]

    function keyText(keys) {
        return Theme.isMac ? keys.replace(/Ctrl/g, "Cmd") : keys
    }

    title: "Keyboard shortcuts"
    width: 560
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Flickable {
        id: scroller
        width: parent.width
        height: Math.min(table.implicitHeight, dialog.roomForScroll)
        contentHeight: table.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        Column {
            id: table
            objectName: "shortcutTable"
            width: scroller.width - Theme.s3
            Repeater {
                model: dialog.rows
                Rectangle {
                    required property var modelData
                    required property int index
                    width: table.width
                    height: Math.max(keys.implicitHeight, action.implicitHeight) + 2 * Theme.s1 + 2
                    color: index % 2 === 0 ? Theme.clear(Theme.surface) : Theme.surface
                    radius: Theme.radiusSmall
                    Text {
                        id: keys
                        objectName: "shortcutKeys"
                        x: Theme.s2
                        y: Theme.s1 + 1
                        width: 170
                        text: dialog.keyText(modelData[0])
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.monoFont
                        font.pixelSize: Theme.fontSizeMono
                    }
                    DialogText {
                        id: action
                        objectName: "shortcutAction"
                        x: keys.x + keys.width + Theme.s3
                        y: Theme.s1 + 1
                        width: parent.width - x - Theme.s2
                        text: modelData[1]
                    }
                }
            }
        }
    }
}
