import QtQuick
import QtQuick.Templates as T

// Every tool tip of the application. A style file loads before the application's own module,
// so the colours are written out here and the look comes from backend.uiDark (dark when there
// is no backend or it does not say).
T.ToolTip {
    id: control

    readonly property var host: typeof backend !== "undefined" ? backend : null
    readonly property bool darkLook: !host || host.uiDark !== false
    // Hidden while a panel is dragged to scroll, so no tip trails the hand.
    readonly property bool quiet: !!host && host.dragScrolling === true

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 6
    padding: 7
    leftPadding: 9
    rightPadding: 9
    delay: 1000
    timeout: -1
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
                 | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        font.family: "Segoe UI"
        font.pixelSize: 11
        wrapMode: Text.Wrap
        color: control.darkLook ? "#e6e6ea" : "#1b1b20"
        opacity: control.quiet ? 0 : 1
    }

    background: Rectangle {
        radius: 4
        color: control.darkLook ? "#2a2a2e" : "#ffffff"
        border.color: control.darkLook ? "#4a4a51" : "#b4b7c0"
        opacity: control.quiet ? 0 : 1
    }

    // Two clear frames first, so the tip has its final size and place before it is seen.
    enter: Transition {
        SequentialAnimation {
            PropertyAction { property: "opacity"; value: 0 }
            PauseAnimation { duration: 32 }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
    }
}
