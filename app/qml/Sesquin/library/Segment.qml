import QtQuick
import Sesquin

// One half of a two-part switch. The outer corners are rounded, the shared edge is square;
// the lit half lies above its neighbour, so its border is the one drawn on the join.
Item {
    id: seg

    property string label: ""
    // This half is the current choice.
    property bool on: false
    // This is the left half (its left corners rounded); otherwise the right one.
    property bool first: true
    readonly property bool hovered: area.containsMouse
    signal clicked()

    readonly property color fill: on ? Theme.accentDim : (hovered ? Theme.hover : Theme.raised)
    readonly property color edge: on ? Theme.accent : Theme.controlBorder

    implicitWidth: caption.implicitWidth + 2 * Theme.s3
    implicitHeight: 28
    z: on ? 1 : 0

    // The fill fades; border and label change at once.
    property color shownFill: fill
    Behavior on shownFill { ColorAnimation { duration: Theme.fast } }

    Rectangle {
        id: rounded
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: seg.shownFill
        border.width: 1
        border.color: seg.edge
    }
    // The square side: the same box without corners, cut to the half at the join.
    Item {
        x: seg.first ? seg.width / 2 : 0
        width: seg.width / 2
        height: seg.height
        clip: true
        Rectangle {
            x: seg.first ? -seg.width / 2 : 0
            width: seg.width
            height: seg.height
            color: seg.shownFill
            border.width: 1
            border.color: seg.edge
        }
    }

    Text {
        id: caption
        objectName: "segmentLabel"
        anchors.centerIn: parent
        text: seg.label
        font.family: Theme.uiFont
        font.pixelSize: 11
        color: seg.on ? Theme.text : Theme.textMuted
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: seg.clicked()
    }
}
