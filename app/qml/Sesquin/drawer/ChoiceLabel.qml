import QtQuick
import QtQuick.Controls
import Sesquin

// The label of a three-way setting, with the dot that marks it away from its default; a click
// on the dot (or within 6 px of it) asks for the reset.
Row {
    id: row

    property string text: ""
    property bool changed: false

    signal reset()

    spacing: Theme.s2

    Text {
        id: caption
        text: row.text
        color: Theme.text
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSize
    }

    Dot {
        id: dot
        objectName: "changedDot"
        anchors.verticalCenter: caption.verticalCenter
        visible: row.changed

        MouseArea {
            id: dotArea
            anchors.fill: parent
            anchors.margins: -6
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.reset()
            ToolTip.visible: containsMouse
            ToolTip.delay: 900
            ToolTip.text: "Not the default. Click to reset."
        }
    }
}
