import QtQuick
import Sesquin
import QtQuick.Controls

// The way out of a dialog: a drawn cross in a 26 px square at its top right.
Rectangle {
    id: root
    property string tip: ""
    signal clicked()

    readonly property bool hot: area.containsMouse

    implicitWidth: 26
    implicitHeight: 26
    width: 26
    height: 26
    radius: Theme.radiusSmall
    color: hot ? Theme.hover : Theme.clear(Theme.hover)
    Behavior on color { ColorAnimation { duration: Theme.fast } }

    Item {
        id: cross
        width: 11
        height: 11
        anchors.centerIn: parent
        readonly property color ink: root.hot ? Theme.text : Theme.textMuted
        Repeater {
            model: [45, -45]
            Rectangle {
                required property var modelData
                anchors.centerIn: parent
                width: 11
                height: 1.4
                radius: 0.7
                rotation: modelData
                color: cross.ink
                Behavior on color { ColorAnimation { duration: Theme.fast } }
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
        ToolTip.visible: root.tip !== "" && containsMouse
        ToolTip.delay: 1100
        ToolTip.text: root.tip
    }
}
