import QtQuick
import Sesquin

// A paragraph of a small window: plain text, wrapped to the width it is given.
Text {
    property bool muted: true
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    lineHeight: 1.2
    color: muted ? Theme.textMuted : Theme.text
    font.family: Theme.uiFont
    font.pixelSize: Theme.fontSizeSmall
}
