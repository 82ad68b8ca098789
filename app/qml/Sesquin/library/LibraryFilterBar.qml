import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin
import "library_text.js" as Words

// The row over the library list: the filter field, the All | Folders switch and the sort
// button with its menu. Each control writes one library setting of the backend and shows the
// backend's value; the filter text is the only thing the row keeps. The row stands while a
// scan has completed or sessions are listed, so the control that emptied the list stays at hand.
RowLayout {
    id: bar

    readonly property bool usable: backend.scanned || backend.libraryCount > 0
    readonly property alias filterField: filterField
    readonly property var sortMenu: sortMenuMaker.item
    readonly property alias sortButton: sortButton

    visible: usable
    spacing: Theme.s2

    // ---- Filter field -------------------------------------------------------------------
    Rectangle {
        id: filterBox
        objectName: "filterBox"
        Layout.fillWidth: true
        Layout.preferredHeight: 28
        color: Theme.surface
        radius: Theme.radiusSmall
        border.width: 1
        border.color: filterField.activeFocus ? Theme.accent : Theme.border
        Behavior on border.color { ColorAnimation { duration: Theme.fast } }

        TextInput {
            id: filterField
            objectName: "filterField"
            anchors.fill: parent
            anchors.leftMargin: Theme.s2
            anchors.rightMargin: text === "" ? Theme.s2 : 22
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            color: Theme.text
            selectionColor: Theme.selection
            selectedTextColor: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            // Every change goes to the backend whole and at once: spaces are part of the text.
            onTextChanged: backend.filter = text

            IBeamArea {}
            EditMenu {}

            Text {
                objectName: "filterPlaceholder"
                anchors.verticalCenter: parent.verticalCenter
                text: "Filter"
                color: Theme.textFaint
                font: filterField.font
                visible: filterField.text === ""
            }
        }

        Text {
            id: clearMark
            objectName: "filterClear"
            anchors.right: parent.right
            anchors.rightMargin: Theme.s2
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2715"
            visible: filterField.text !== ""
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
                    filterField.text = ""
                    filterField.forceActiveFocus()
                }
            }
        }
    }

    // ---- All | Folders ------------------------------------------------------------------
    Row {
        objectName: "viewSwitch"
        spacing: -1
        Segment {
            objectName: "segmentAll"
            label: "All"
            first: true
            on: !backend.groupByFolder
            onClicked: backend.groupByFolder = false
        }
        Segment {
            objectName: "segmentFolders"
            label: "Folders"
            first: false
            on: backend.groupByFolder
            onClicked: backend.groupByFolder = true
        }
    }

    // ---- Sort ---------------------------------------------------------------------------
    Rectangle {
        id: sortButton
        objectName: "sortButton"
        Layout.preferredWidth: 28
        Layout.preferredHeight: 28
        radius: Theme.radiusSmall
        border.width: 1
        border.color: Theme.controlBorder
        color: sortArea.containsMouse || (!!sortMenuMaker.item && sortMenuMaker.item.visible) ? Theme.hover : Theme.raised
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        // Faint and deaf until there is a library to sort.
        readonly property bool usable: bar.usable
        enabled: usable
        opacity: usable ? 1 : 0.35
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }

        readonly property string tip: backend.librarySort === 1 ? "Sorted by newest" : "Sorted by name"
        // Never while the menu is open.
        readonly property bool tipWanted: sortArea.containsMouse && !(!!sortMenuMaker.item && sortMenuMaker.item.visible)

        Text {
            anchors.centerIn: parent
            text: "\u21c5"
            font.pixelSize: 13
            color: Theme.textMuted
        }

        MouseArea {
            id: sortArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: sortMenuMaker.get().popup(sortButton, 0, sortButton.height + 4)
        }

        ToolTip.visible: tipWanted
        ToolTip.delay: 1000
        ToolTip.text: tip

        OnFirstUse {
            id: sortMenuMaker
            sourceComponent: DarkMenu {
                objectName: "sortMenu"
                title: "Sort"
                Action {
                    text: Words.sortItem("Sort by name", 0, backend.librarySort)
                    onTriggered: backend.librarySort = 0
                }
                Action {
                    text: Words.sortItem("Sort by newest", 1, backend.librarySort)
                    onTriggered: backend.librarySort = 1
                }
            }
        }
    }
}
