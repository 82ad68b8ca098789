import QtQuick
import Sesquin

// A line of text that acts when clicked: accent coloured, underlined under the pointer.
Text {
    id: link
    signal clicked()
    color: Theme.accent
    textFormat: Text.PlainText
    elide: Text.ElideMiddle
    font.family: Theme.uiFont
    font.pixelSize: Theme.fontSizeSmall
    font.underline: area.containsMouse
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}
