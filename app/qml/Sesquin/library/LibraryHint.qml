import QtQuick
import Sesquin

// The two lines under the filter row that say what a click, a drag and a right click do in
// the current view, and, in the Folders view, the links that open or close every folder.
// The break between the lines is part of the text, so the pair stays the same at any width.
Column {
    id: hint

    readonly property string foldersText: "Click a folder to open, drag to queue the folder.\n"
                                          + "Right-click opens the folder"
                                          + (Theme.isMac ? " in Finder" : "") + "."
    readonly property string allText: "Click or drag to queue a session.\n"
                                      + "Click again to remove, right-click for more."

    visible: backend.scanned || backend.libraryCount > 0
    spacing: 2

    Text {
        objectName: "hintText"
        width: hint.width
        text: backend.groupByFolder ? hint.foldersText : hint.allText
        font.family: Theme.uiFont
        font.pixelSize: 10
        color: Theme.textFaint
        lineHeight: 1.25
        lineHeightMode: Text.ProportionalHeight
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Item {
        objectName: "foldLinks"
        width: hint.width
        height: links.implicitHeight
        visible: backend.groupByFolder
        Row {
            id: links
            anchors.right: parent.right
            spacing: Theme.s3
            FoldAllLink {
                objectName: "expandAll"
                label: "Expand all"
                active: !backend.allOpen
                onClicked: backend.allExpanded = true
            }
            FoldAllLink {
                objectName: "collapseAll"
                label: "Collapse all"
                active: backend.anyOpen
                onClicked: backend.allExpanded = false
            }
        }
    }
}
