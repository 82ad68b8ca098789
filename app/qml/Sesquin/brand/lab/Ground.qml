import QtQuick
import QtQuick.Layouts
import Sesquin

// The current mark at 16, 24, 44 and 88 px on a fixed dark or light ground.
Rectangle {
    id: ground
    property bool light: false

    Layout.fillWidth: true
    implicitHeight: 128
    radius: Theme.radiusSmall
    color: light ? "#f2f3f5" : "#121417"
    border.color: light ? "#d6d8dc" : "#23262b"
    border.width: 1

    Row {
        id: sizes
        anchors.centerIn: parent
        spacing: 18
        Repeater {
            model: [16, 24, 44, 88]
            Column {
                anchors.bottom: sizes.bottom
                spacing: 6
                LogoMark {
                    size: modelData
                    tone: ground.light ? 1 : 0
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Text {
                    text: modelData + " px"
                    color: ground.light ? "#6b6e76" : "#7b7f88"
                    font.family: Theme.uiFont
                    font.pixelSize: 10
                    anchors.horizontalCenter: parent.horizontalCenter
                }
            }
        }
    }
}
