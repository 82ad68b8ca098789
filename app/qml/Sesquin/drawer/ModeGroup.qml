import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin
import "choice_row.js" as ChoiceRow

// A three-way setting as one unit: its label with the changed-from-default dot, three choices
// in value order, and the consequence line of the current value. Value 0 is the default.
Item {
    id: group

    property string label: ""
    property var names: ["", "", ""]
    property var lines: []
    property string tip: ""
    property int current: 0
    readonly property bool flashWanted: current !== 0

    signal picked(int v)
    signal reset()

    function flash() { flashSteps.restart() }

    Layout.fillWidth: true
    implicitWidth: inner.implicitWidth
    implicitHeight: inner.implicitHeight

    Rectangle {
        id: mgBg
        objectName: "flashGround"
        x: -7
        y: -Theme.s1
        width: group.width + 8
        height: group.height + 2 * Theme.s1
        radius: Theme.radiusSmall
        color: Theme.accent
        opacity: 0
    }
    SequentialAnimation {
        id: flashSteps
        NumberAnimation { target: mgBg; property: "opacity"; to: 0.11; duration: Theme.normal; easing.type: Easing.OutCubic }
        NumberAnimation { target: mgBg; property: "opacity"; to: 0.02; duration: Theme.normal; easing.type: Easing.InOutCubic }
        NumberAnimation { target: mgBg; property: "opacity"; to: 0.09; duration: Theme.normal; easing.type: Easing.OutCubic }
        NumberAnimation { target: mgBg; property: "opacity"; to: 0; duration: Theme.slow; easing.type: Easing.OutCubic }
    }

    HoverHandler { id: hover }
    ToolTip.visible: group.tip !== "" && hover.hovered && Theme.popupsOpen === 0
    ToolTip.delay: 1200
    ToolTip.text: group.tip

    Column {
        id: inner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 2

        ChoiceLabel {
            text: group.label
            changed: group.current !== 0
            onReset: group.reset()
        }

        Row {
            id: choices
            // Three choices keep within the column: their side room shrinks when needed.
            readonly property real pad: ChoiceRow.fitPad(children, inner.width, Theme.s1, Theme.s3)
            Repeater {
                model: 3
                Choice {
                    required property int index
                    pad: choices.pad
                    label: group.names[index] !== undefined ? group.names[index] : ""
                    value: index
                    current: group.current
                    onPicked: function(v) { group.picked(v) }
                }
            }
        }

        Text {
            objectName: "consequence"
            width: inner.width
            text: group.current >= 0 && group.current < group.lines.length
                  ? group.lines[group.current] : ""
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            wrapMode: Text.WordWrap
        }
    }
}
