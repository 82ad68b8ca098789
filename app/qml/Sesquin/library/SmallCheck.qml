import QtQuick
import Sesquin

// A small tick box with a clickable label. It never changes `checked` itself: a click on the
// box or the label asks for the opposite through `toggled`, and the owner binds `checked` to
// the value it keeps.
Item {
    id: check

    property string label: ""
    property bool checked: false
    signal toggled(bool v)

    implicitWidth: box.width + Theme.s2 + caption.implicitWidth
    implicitHeight: 16

    Checkbox {
        id: box
        objectName: "smallCheckBox"
        x: 0
        y: 1
        size: 14
        checked: check.checked
        onToggled: function(on) { check.toggled(on) }
    }

    Text {
        id: caption
        objectName: "smallCheckLabel"
        x: box.width + Theme.s2
        y: 0
        text: check.label
        font.family: Theme.uiFont
        font.pixelSize: 11
        color: Theme.textMuted
    }

    MouseArea {
        objectName: "smallCheckLabelArea"
        x: caption.x
        width: caption.implicitWidth
        height: check.height
        onClicked: check.toggled(!check.checked)
    }
}
