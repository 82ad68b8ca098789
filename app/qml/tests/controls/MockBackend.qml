import QtQuick

// The few members of Backend that the shared controls and the style read.
QtObject {
    property bool uiDark: true
    property bool dragScrolling: false
}
