import QtQuick
import Sesquin

// The Scan button: "Scan folder" or "Rescan"; while busy, "Scanning…" beside a spinner, and
// no clicks unless a new folder was typed in the field. With no folder set a click asks for
// one instead.
Rectangle {
    id: button

    property Item rail: null
    readonly property bool busy: !!rail && rail.scanBusy

    objectName: "scanButton"
    implicitHeight: 30
    radius: Theme.radiusSmall
    color: area.containsMouse ? Theme.hover : Theme.raised
    Behavior on color { ColorAnimation { duration: Theme.fast } }
    border.width: 1
    border.color: Theme.controlBorder

    Row {
        anchors.centerIn: parent
        spacing: 6

        ScanSpinner {
            objectName: "scanSpinner"
            anchors.verticalCenter: parent.verticalCenter
            visible: button.busy
        }
        Text {
            objectName: "scanLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: button.busy ? "Scanning\u2026" : backend.libraryCount > 0 ? "Rescan" : "Scan folder"
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
    }

    MouseArea {
        id: area
        objectName: "scanArea"
        anchors.fill: parent
        hoverEnabled: true
        enabled: !button.busy || (!!button.rail && button.rail.rootField.typedAhead)
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.rail.scanPressed()
    }
}
