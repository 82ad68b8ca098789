import QtQuick
import QtQuick.Layouts
import Sesquin

// The library rail's lower blocks stacked as the rail stacks them (filter row, hint, list
// with its empty message, footer), for pictures of the pieces on the rail's ground.
Rectangle {
    id: pieces

    property alias list: list
    property alias filterBar: filterBar
    property alias sessionMenu: sessMenu
    property alias emptyBox: emptyBox

    width: 280
    height: 640
    color: Theme.rail

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.s4
        spacing: Theme.s3

        LibraryFilterBar { id: filterBar; Layout.fillWidth: true }
        LibraryHint { Layout.fillWidth: true }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            FoldersList { id: list; anchors.fill: parent }
            LibraryEmptyState { id: emptyBox; anchors.fill: parent; rowCount: list.count }
            LibrarySessionMenu { id: sessMenu }
        }
        LibraryFooter { Layout.fillWidth: true }
    }
}
