import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// "Library", how many sessions the list holds and "Queue all".
RowLayout {
    id: title

    property Item rail: null
    readonly property int count: backend.libraryCount

    spacing: Theme.s3

    Text {
        objectName: "libraryWord"
        Layout.fillWidth: true
        text: "Library"
        color: Theme.text
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeTitle
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }
    // A walk that stopped at its limit says so: "+" after the count, and why on hover.
    Text {
        objectName: "libraryCount"
        text: title.count > 0 ? title.count + (backend.libraryCapped ? "+" : "")
                                + (title.count === 1 && !backend.libraryCapped ? " session" : " sessions") : ""
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall

        MouseArea {
            id: countArea
            anchors.fill: parent
            hoverEnabled: backend.libraryCapped
            ToolTip.visible: containsMouse && backend.libraryCapped
            ToolTip.delay: 500
            ToolTip.text: "The library folder holds more sessions than are listed: the walk stops after 200,000. Choose a folder further in to see the rest."
        }
    }
    Rectangle {
        objectName: "countDivider"
        visible: title.count > 0
        implicitWidth: 1
        implicitHeight: 12
        color: Theme.border
    }
    Text {
        objectName: "queueAll"
        visible: title.count > 0
        text: "Queue all"
        color: queueAllArea.containsMouse ? Theme.text : Theme.textMuted
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall

        MouseArea {
            id: queueAllArea
            objectName: "queueAllArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: title.rail.queueAll()
        }
    }
}
