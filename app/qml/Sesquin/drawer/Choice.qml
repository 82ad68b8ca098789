import QtQuick
import Sesquin

// One button of a three-way row: square corners, its own border, lit while `current` equals
// `value`. A click asks for its value, also when it is already on.
Rectangle {
    id: choice

    property string label: ""
    property int value: 0
    property int current: 0
    readonly property bool on: current === value
    // Room each side of the label; a row that would outgrow its column closes it up.
    property real pad: Theme.s3
    readonly property real labelWidth: caption.implicitWidth

    signal picked(int v)

    implicitWidth: caption.implicitWidth + 2 * pad
    implicitHeight: 24
    radius: 0
    border.width: 1
    border.color: on ? Theme.accent : Theme.controlBorder
    color: on ? Theme.accentDim : (area.containsMouse ? Theme.hover : Theme.raised)
    Behavior on color { ColorAnimation { duration: Theme.fast } }

    Text {
        id: caption
        anchors.centerIn: parent
        text: choice.label
        color: choice.on ? Theme.text : Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: 11
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: choice.picked(choice.value)
    }
}
