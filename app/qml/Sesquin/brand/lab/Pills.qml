import QtQuick
import Sesquin

// A choice among a few names as a strip of joined pills. It never lights a pill itself: a
// click reports chose(i) and the owner's `current` says which pill is lit.
Row {
    id: pills
    property var names: []
    property int current: 0
    signal chose(int i)

    // Neighbouring borders share one column of pixels.
    spacing: -1

    Repeater {
        model: pills.names
        Item {
            id: pill
            objectName: "pill" + index
            readonly property bool lit: pills.current === index
            readonly property bool hot: area.containsMouse
            readonly property color fill: lit ? Theme.accentDim
                                        : hot ? Theme.hover : Theme.clear(Theme.hover)
            readonly property color edge: lit ? Theme.accent : Theme.controlBorder
            readonly property string text: modelData

            width: caption.implicitWidth + 2 * Theme.s4
            height: 26
            // The lit pill is drawn over both neighbours, so its accent shows on both edges.
            z: lit ? 1 : 0

            PillFace {
                anchors.fill: parent
                leftRadius: index === 0 ? Theme.radiusSmall : 0
                rightRadius: index === pills.names.length - 1 ? Theme.radiusSmall : 0
                fill: pill.fill
                edge: pill.edge
            }
            Text {
                id: caption
                anchors.centerIn: parent
                text: modelData
                color: pill.lit ? Theme.text : Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: 11
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: pills.chose(index)
            }
        }
    }
}
