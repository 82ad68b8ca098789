import QtQuick
import Sesquin

// A quiet text link of the library's Folders view ("Expand all", "Collapse all"). While it has
// nothing to do (`active` false) it dims, shows no hover and ignores clicks.
Item {
    id: link

    property string label: ""
    property bool active: true
    readonly property bool hovered: area.containsMouse
    signal clicked()

    implicitWidth: caption.implicitWidth
    implicitHeight: caption.implicitHeight
    opacity: active ? 1 : 0.6
    Behavior on opacity { NumberAnimation { duration: Theme.fast } }

    Text {
        id: caption
        text: link.label
        font.family: Theme.uiFont
        font.pixelSize: 11
        color: !link.active ? Theme.textFaint : (link.hovered ? Theme.text : Theme.textMuted)
        Behavior on color { ColorAnimation { duration: Theme.fast } }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -3
        enabled: link.active
        hoverEnabled: true
        cursorShape: link.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (link.active) link.clicked()
    }
}
