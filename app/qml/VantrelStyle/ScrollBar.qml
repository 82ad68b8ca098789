import QtQuick
import QtQuick.Templates as T
import Sesquin

// Every scroll bar of the application: a thin gray thumb that shows only while the content
// does not fit. While the thumb is held the plain pointer is pinned application-wide.
T.ScrollBar {
    id: control

    readonly property var host: typeof backend !== "undefined" ? backend : null
    property bool pinnedPointer: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 2
    minimumSize: 0.06
    visible: policy !== T.ScrollBar.AlwaysOff

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: Theme.dark
               ? (control.pressed ? "#9c9caa" : control.hovered ? "#7e7e8c" : "#5a5a62")
               : (control.pressed || control.hovered ? "#c3c6cd" : "#cbced5")
        opacity: control.size < 1.0 ? 1 : 0
        // A change of look lands at once; only use fades the thumb.
        Behavior on color { ColorAnimation { duration: Theme.switching ? 0 : 120 } }
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }

    background: null

    function pinPointer(on) {
        if (pinnedPointer === on)
            return
        pinnedPointer = on
        if (host && typeof host.setScrollDragCursor === "function")
            host.setScrollDragCursor(on)
    }
    onPressedChanged: pinPointer(pressed)
    Component.onDestruction: pinPointer(false)
}
