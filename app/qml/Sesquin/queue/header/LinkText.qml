import QtQuick
import Sesquin

// The queue pane's small text link. A danger link is muted red at rest and full red under the
// pointer; an ordinary one goes from the muted text colour to the text colour.
Text {
    id: link

    signal clicked()
    property bool danger: false
    readonly property bool hovered: area.containsMouse

    color: danger ? (hovered ? Qt.lighter(Theme.danger, 1.25) : Qt.darker(Theme.danger, 1.25))
                  : (hovered ? Theme.text : Theme.textMuted)
    Behavior on color { ColorAnimation { duration: Theme.fast } }
    font.family: Theme.uiFont
    font.pixelSize: Theme.fontSizeSmall
    leftPadding: Theme.s3

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}
