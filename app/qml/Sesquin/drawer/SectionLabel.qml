import QtQuick
import Sesquin

// The small capitalised heading at the top of a drawer column.
Text {
    color: Theme.textFaint
    font.family: Theme.uiFont
    font.pixelSize: 11
    font.letterSpacing: 0.8
    font.capitalization: Font.AllUppercase
    bottomPadding: Theme.s1
}
