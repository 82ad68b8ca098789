import QtQuick
import Sesquin

// The small flat button of dialogs: plain (outlined), primary (accent fill) or danger
// (outlined in the danger colour, never filled).
Rectangle {
    id: root
    property string label: ""
    property bool primary: false
    property bool danger: false
    signal clicked()

    readonly property bool hot: area.containsMouse

    // Return or Enter, handed on by the window whose one answer this button is: the plain key
    // does what a click does, while the button can be clicked.
    function pressByKey(event) {
        // A held Ctrl, Alt or Meta is some other shortcut's, not this answer's.
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        event.accepted = true
        if (enabled && visible)
            clicked()
    }

    implicitHeight: 28
    implicitWidth: caption.implicitWidth + 2 * Theme.s4
    radius: Theme.radiusSmall
    opacity: enabled ? 1 : 0.4
    border.width: 1
    border.color: primary ? "transparent" : (danger ? Theme.danger : Theme.controlBorder)
    color: primary ? (hot ? Qt.lighter(Theme.accent, 1.08) : Theme.accent)
         : danger ? (hot ? Theme.lift(0.10) : Theme.clear(Theme.hover))
         : hot ? Theme.hover
         : (Theme.dark ? Theme.clear(Theme.hover) : Theme.surface)
    Behavior on color { ColorAnimation { duration: Theme.fast } }

    Text {
        id: caption
        anchors.centerIn: parent
        text: root.label
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        font.weight: root.primary ? Font.DemiBold : Font.Normal
        color: root.primary ? Theme.bg : (root.danger ? Theme.danger : Theme.text)
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.enabled) root.clicked()
    }
}
