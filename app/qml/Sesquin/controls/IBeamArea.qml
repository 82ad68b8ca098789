import QtQuick

// Gives a text box the I-beam pointer.
HoverHandler {
    cursorShape: Qt.IBeamCursor
}
