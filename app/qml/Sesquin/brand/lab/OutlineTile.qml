import QtQuick
import Sesquin

// The App icon look with one outline width and colour, over a name; lit while it is the
// current choice (its owner binds `chosen`).
Rectangle {
    id: tile
    property int width_: 0
    property int colorIndex: Theme.logoOutlineColor
    property string name: ""
    property bool chosen: false
    signal clicked()

    readonly property bool hot: area.containsMouse
    // An index outside the colour table takes its nearest row, as the mark's own rule does.
    readonly property var ring: {
        var rows = Theme.logoOutlineColors
        return rows[Math.max(0, Math.min(rows.length - 1, colorIndex))]
    }

    implicitWidth: 84
    implicitHeight: 96
    radius: Theme.radiusSmall
    color: hot ? Theme.hover : "transparent"
    border.color: chosen ? Theme.accent : (hot ? Theme.controlBorder : "transparent")
    border.width: chosen ? 2 : 1

    LogoMark {
        size: 60
        caption: false
        x: Math.round((tile.width - width) / 2)
        y: 8
        preset: Theme.logoPresets[0]
        outline: tile.width_
        outlineColor: tile.ring.c
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        width: tile.width - 6
        text: tile.name
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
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
