import QtQuick
import QtQuick.Layouts
import Sesquin

// The Filter box at the right end of the warnings line: narrows the list to the rows whose
// names hold the typed words. Never hidden, so the line keeps its 28 px with an empty queue.
Rectangle {
    id: findBox
    objectName: "findBox"

    property Item list: null

    readonly property alias field: findField
    // The words: trimmed at both ends and lower-cased, so case and outer spaces never filter anew.
    readonly property string words: findField.text.trim().toLowerCase()
    readonly property int found: backend.queueCount > 0 && words !== "" ? backend.queueFindCount(words) : 0

    Layout.preferredWidth: 190
    Layout.minimumWidth: 190
    Layout.maximumWidth: 190
    Layout.preferredHeight: 28
    implicitWidth: 190
    implicitHeight: 28
    radius: Theme.radiusSmall
    color: Theme.surface
    border.width: 1
    border.color: findField.activeFocus ? Theme.accent : Theme.border
    Behavior on border.color { ColorAnimation { duration: Theme.fast } }
    opacity: backend.queueCount > 0 ? 1 : 0
    enabled: backend.queueCount > 0
    Behavior on opacity { NumberAnimation { duration: Theme.fast } }

    onWordsChanged: if (list) list.setFind(words)

    // An emptied queue takes its filter with it: words left here would hide the next rows.
    Connections {
        target: backend
        function onQueueChanged() {
            if (backend.queueCount === 0 && findField.text !== "")
                findField.text = ""
        }
    }

    TextInput {
        id: findField
        objectName: "findField"
        anchors.fill: parent
        anchors.leftMargin: Theme.s2
        anchors.rightMargin: text === "" ? Theme.s2 : 22
        verticalAlignment: TextInput.AlignVCenter
        color: Theme.text
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        selectByMouse: true
        selectionColor: Theme.selection
        selectedTextColor: Theme.text
        clip: true

        // Escape belongs to the box while it has the keys, ahead of the window's shortcut.
        Keys.onShortcutOverride: function(event) {
            if (event.key === Qt.Key_Escape)
                event.accepted = true
        }
        Keys.onEscapePressed: function(event) {
            text = ""
            event.accepted = true
            if (findBox.list)
                findBox.list.forceActiveFocus()
        }

        IBeamArea {}
        EditMenu {}

        Text {
            objectName: "findPlaceholder"
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            text: "Filter"
            color: Theme.textFaint
            font: findField.font
            visible: findField.text === ""
        }
    }

    Text {
        id: clearMark
        objectName: "findClear"
        anchors.right: parent.right
        anchors.rightMargin: Theme.s2
        anchors.verticalCenter: parent.verticalCenter
        visible: findField.text !== ""
        text: "\u2715"
        font.family: Theme.uiFont
        font.pixelSize: 12
        color: clearArea.containsMouse ? Theme.text : Theme.textFaint
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        MouseArea {
            id: clearArea
            anchors.fill: parent
            anchors.margins: -6
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                findField.text = ""
                findField.forceActiveFocus()
            }
        }
    }
}
