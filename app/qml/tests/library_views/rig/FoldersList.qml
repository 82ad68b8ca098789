import QtQuick
import Sesquin

// A library list laid out as the rail lays its list out, for trying the folder and header
// rows on their own: sections by folder key open with their header lines and folder row,
// session rows take the heights the backend's geometry uses.
ListView {
    id: list

    property alias dragDummy: dummy

    model: backend.libraryModel
    spacing: 0
    interactive: false
    clip: true
    section.property: backend.groupByFolder ? "groupPath" : ""
    section.criteria: ViewSection.FullString
    section.delegate: Column {
        id: sec
        required property string section
        readonly property var headerLines: backend.headerLinesAt(section, backend.folderRev)
        width: list.width - 10
        Repeater {
            model: sec.headerLines
            LibraryHeaderRow {
                required property string modelData
                width: sec.width
                header: modelData
                dragTarget: dummy
            }
        }
        LibraryFolderRow {
            width: sec.width
            section: sec.section
            dragTarget: dummy
        }
    }
    delegate: Rectangle {
        required property int index
        required property string groupPath
        required property bool isPrimary
        required property string name
        readonly property int rowIndex: index
        readonly property bool shown: !backend.groupByFolder
            || (backend.folderShown(groupPath, backend.folderRev) && !backend.isCollapsed(groupPath))
        width: list.width - 10
        height: !shown ? 0 : (!backend.groupByFolder && !isPrimary ? 32 : 24)
        visible: height > 0
        color: "transparent"
        Text { text: parent.name; color: Theme.text; font.pixelSize: 12; x: 32 }
    }
    Component.onCompleted: backend.setLibraryMetrics(24, 32, 26, 26)

    Item { id: dummy; width: 1; height: 1; visible: false }
}
