import QtQuick
import Sesquin

// One choice of the Logo drafts window: a small mark over its name. The mark is the current
// look with only the tile's own drawing, plate, shape, finish and leaf changed. The tile never
// sets `chosen`; its owner binds it.
Rectangle {
    id: tile
    property int draft: Math.max(1, Theme.logoDraft)
    property int plate: Theme.logoPlate
    property int shape: Theme.logoShape
    property int finish: Theme.logoFinish
    property int leafStyle: Theme.logoLeafStyle
    property real leafWidth: Theme.logoLeafWidth
    property real leafConcave: Theme.logoLeafConcave
    property real leafVein: Theme.logoLeafVein
    property string name: ""
    property bool chosen: false
    signal clicked()

    readonly property bool hot: area.containsMouse
    readonly property alias mark: mark

    implicitWidth: 74
    implicitHeight: 84
    radius: Theme.radiusSmall
    color: hot ? Theme.hover : "transparent"
    Behavior on color { ColorAnimation { duration: Theme.fast } }
    border.color: chosen ? Theme.accent : (hot ? Theme.controlBorder : "transparent")
    border.width: chosen ? 2 : 1

    LogoMark {
        id: mark
        size: 48
        caption: false
        x: Math.round((tile.width - width) / 2)
        y: 9
        draft: tile.draft
        plate: tile.plate
        shape: tile.shape
        finish: tile.finish
        leafStyle: tile.leafStyle
        leafWidth: tile.leafWidth
        leafConcave: tile.leafConcave
        leafVein: tile.leafVein
    }
    Text {
        objectName: "tileName"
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
