import QtQuick

// The members of Backend that the scrolling, menu and dialog controls use, recording calls.
QtObject {
    property bool uiDark: true
    property bool dragScrolling: false
    property point cursor: Qt.point(0, 0)
    property int panDir: -1
    property int panAxes: 0
    property int panCalls: 0
    property bool scrollDragCursor: false
    property int scrollDragCalls: 0
    property var notes: []

    signal pressedOffTheApp()
    signal popupWindowPressedOutside(var window)

    function cursorPos() { return cursor }
    function setPanCursor(dir, axes) { panDir = dir; panAxes = axes; panCalls += 1 }
    function setScrollDragCursor(on) { scrollDragCursor = on; scrollDragCalls += 1 }
    function windowNote(line) { notes.push(line) }
    function windowShown(w) { return !!w && w.visible }
    function windowForceShow(w) {}
    function windowState(w, over) { return w ? "qt visible=" + w.visible : "no window" }
    function reset() {
        cursor = Qt.point(0, 0); panDir = -1; panAxes = 0; panCalls = 0
        scrollDragCursor = false; scrollDragCalls = 0; notes = []; dragScrolling = false
    }
}
