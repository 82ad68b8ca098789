import QtQuick
import QtQuick.Controls
import Sesquin

// The multi-line box for a message, capped at maxChars characters, with a quiet counter from
// 80 % of the cap on. Return and Enter break the line here instead of pressing a dialog's
// default button.
Rectangle {
    id: root

    property alias text: area.text
    property alias area: area
    property int maxChars: 5000

    radius: Theme.radiusSmall
    color: Theme.surface
    border.color: area.activeFocus ? Theme.accent : Theme.border
    Behavior on border.color { ColorAnimation { duration: Theme.fast } }

    // Keeps the first maxChars characters wherever the insertion happened.
    function cap() {
        if (area.length <= maxChars)
            return
        var c = area.cursorPosition
        area.remove(maxChars, area.length)
        area.cursorPosition = Math.min(c, maxChars)
    }

    function grouped(n) {
        return Number(n).toLocaleString(Qt.locale("en_US"), "f", 0)
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width

        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        TextArea.flickable: TextArea {
            id: area
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
            wrapMode: TextEdit.Wrap
            padding: Theme.s3
            bottomPadding: Theme.s3 + (counter.visible ? counter.height : 0)
            background: null
            selectByMouse: true
            selectionColor: Theme.accentDim
            selectedTextColor: Theme.text
            onTextChanged: root.cap()
            Keys.onShortcutOverride: function(event) {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                    event.accepted = true
            }
            IBeamArea {}
            EditMenu {}
        }
    }

    Text {
        id: counter
        anchors.right: parent.right
        anchors.rightMargin: Theme.s3
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.s1
        font.family: Theme.uiFont
        font.pixelSize: 11
        visible: area.length >= 0.8 * root.maxChars
        color: area.length >= root.maxChars ? Theme.attention : Theme.textFaint
        text: root.grouped(area.length) + " / " + root.grouped(root.maxChars)
    }
}
