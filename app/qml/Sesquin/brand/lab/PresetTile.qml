import QtQuick
import Sesquin
import "lab_math.js" as LabMath

// One named look as a clickable tile: its mark follows the look whole (crop, close-up, flat
// plate and all), and the tile is lit while the Theme's settings equal the look.
Rectangle {
    id: tile
    property var preset: null
    signal clicked()

    readonly property bool chosen: LabMath.presetIsOn(Theme, preset)
    readonly property bool hot: area.containsMouse

    implicitWidth: 96
    implicitHeight: 96
    radius: Theme.radiusSmall
    color: hot ? Theme.hover : "transparent"
    border.color: chosen ? Theme.accent : (hot ? Theme.controlBorder : "transparent")
    border.width: chosen ? 2 : 1

    LogoMark {
        id: mark
        size: 60
        x: Math.round((tile.width - width) / 2)
        y: 8
        Component.onCompleted: applyPreset(tile.preset)
    }
    // The name stays inside the tile: it wraps onto a second line and is cut after that.
    Text {
        objectName: "presetName"
        x: 4
        width: tile.width - 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        text: tile.preset ? tile.preset.name : ""
        color: tile.chosen ? Theme.text : Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: 11
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }
}
