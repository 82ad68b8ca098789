import QtQuick
import QtQuick.Layouts
import Sesquin

// A section caption of the logo tool windows; the caller writes it in capitals.
Text {
    color: Theme.textFaint
    font.family: Theme.uiFont
    font.pixelSize: 11
    font.letterSpacing: 0.8
    Layout.topMargin: Theme.s2
}
