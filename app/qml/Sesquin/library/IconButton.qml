import QtQuick
import QtQuick.Controls
import Sesquin

// A square button with one glyph, its tool tip, and a ring that lights up when the rail asks
// the user to press it (`flash`, 0 to 1).
Rectangle {
    id: button

    property string glyph: ""
    property string tip: ""
    property real flash: 0
    signal clicked()

    implicitWidth: 30
    implicitHeight: 30
    radius: Theme.radiusSmall
    color: area.containsMouse ? Theme.hover : Theme.raised
    Behavior on color { ColorAnimation { duration: Theme.fast } }
    border.width: 1
    border.color: Theme.controlBorder

    Text {
        anchors.centerIn: parent
        text: button.glyph
        color: Theme.text
        font.pixelSize: 14
    }

    Rectangle {
        objectName: "flashRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: Theme.radiusSmall + 3
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
        opacity: button.flash
        visible: button.flash > 0

        Rectangle {
            anchors.fill: parent
            anchors.margins: 3
            radius: Theme.radiusSmall
            color: Theme.accent
            opacity: 0.18
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
        ToolTip.visible: containsMouse && button.tip !== ""
        ToolTip.delay: 1000
        ToolTip.text: button.tip
    }
}
