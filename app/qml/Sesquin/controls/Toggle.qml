import QtQuick
import Sesquin
import QtQuick.Controls
import QtQuick.Layouts

// A labelled switch with its consequence line underneath, a changed-from-default dot that
// also resets, and a soft flash on request. It never changes its own `checked`: a click asks
// for the opposite through `toggled`, and the owner writes its setting and binds `checked`.
Item {
    id: root
    property string label: ""
    property string tip: ""
    property string line: ""
    property string lineOff: ""
    property bool checked: false
    property bool flagged: false
    property bool defaultOn: false
    property bool dotResets: true
    property string dotTip: "Not the default. Click to reset."
    property int lines: Theme.consequenceLines
    readonly property bool flashWanted: flagged && dotResets && checked !== defaultOn

    signal toggled(bool on)
    signal resetRequested()

    function flash() { flashSteps.restart() }

    // The consequence being shown, and the one the state asks for.
    readonly property string shownLine: consequenceText.text
    readonly property string wantedLine: (checked || lineOff === "") ? line : lineOff

    // The running swap of the consequence words (see settle()).
    property bool swapRunning: false
    property bool swapReplaced: false
    property string swapTarget: ""
    property bool hasPending: false
    property string pendingLine: ""

    readonly property real trackWidth: 34
    readonly property real labelRoom: Math.max(1, width - trackWidth - Theme.s3 - 14)

    implicitWidth: 320
    implicitHeight: switchRow.height + (line !== "" ? 2 + consequence.height : 0)
    Layout.fillWidth: true

    activeFocusOnTab: Theme.kbNav
    Keys.onReturnPressed: if (enabled) toggled(!checked)
    Keys.onEnterPressed: if (enabled) toggled(!checked)

    FocusRing { on: root.activeFocus }

    onWantedLineChanged: Qt.callLater(root.settle)
    Component.onCompleted: consequenceText.text = wantedLine

    // Several changes in one pass settle once. A swap still fading out only changes where it
    // goes; one already fading in keeps the newest words for afterwards.
    function settle() {
        if (swapRunning && !swapReplaced) {
            swapTarget = wantedLine
        } else if (swapRunning) {
            pendingLine = wantedLine
            hasPending = true
        } else if (consequenceText.text !== wantedLine) {
            startSwap(wantedLine)
        }
    }

    function startSwap(words) {
        swapTarget = words
        swapReplaced = false
        swapRunning = true
        swap.restart()
    }

    function swapFinished() {
        swapRunning = false
        if (hasPending) {
            hasPending = false
            if (pendingLine !== consequenceText.text)
                startSwap(pendingLine)
        }
    }

    // Two soft beats of accent behind the whole control.
    Rectangle {
        id: flashFill
        x: -7
        y: -Theme.s1
        width: root.width + 8
        height: root.height + 2 * Theme.s1
        radius: Theme.radiusSmall
        color: Theme.accent
        opacity: 0
    }
    SequentialAnimation {
        id: flashSteps
        NumberAnimation { target: flashFill; property: "opacity"; to: 0.11; duration: Theme.normal; easing.type: Easing.OutCubic }
        NumberAnimation { target: flashFill; property: "opacity"; to: 0.02; duration: Theme.normal; easing.type: Easing.InOutCubic }
        NumberAnimation { target: flashFill; property: "opacity"; to: 0.09; duration: Theme.normal; easing.type: Easing.OutCubic }
        NumberAnimation { target: flashFill; property: "opacity"; to: 0; duration: Theme.slow; easing.type: Easing.OutCubic }
    }

    HoverHandler { id: wholeHover }
    ToolTip.visible: root.tip !== "" && wholeHover.hovered && !dotArea.containsMouse
                     && Theme.popupsOpen === 0
    ToolTip.delay: 1200
    ToolTip.text: root.tip

    Item {
        id: switchRow
        width: root.width
        height: Math.max(20, labelText.height)

        Rectangle {
            id: track
            y: 1
            width: root.trackWidth
            height: 18
            radius: 9
            color: root.checked ? Theme.accent : Theme.borderStrong
            opacity: root.enabled ? 1 : 0.4
            Behavior on color { ColorAnimation { duration: Theme.fast } }

            Rectangle {
                id: knob
                width: 14
                height: 14
                radius: 7
                y: 2
                x: root.checked ? track.width - 14 - 2 : 2
                color: root.checked ? Theme.bg : (Theme.dark ? Theme.text : "#ffffff")
                Behavior on x { NumberAnimation { duration: Theme.fast; easing.type: Easing.OutCubic } }
                Behavior on color { ColorAnimation { duration: Theme.fast } }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (root.enabled) root.toggled(!root.checked)
            }
        }

        // Laid out off-screen at the widest the label may be, so the label's own width never
        // feeds back into its wrapping.
        Text {
            id: measure
            visible: false
            width: root.labelRoom
            text: root.label
            font: labelText.font
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Text {
            id: labelText
            x: root.trackWidth + Theme.s3
            y: lineCount > 1 ? 0 : (20 - height) / 2
            width: Math.min(Math.ceil(measure.contentWidth) + 1, root.labelRoom)
            text: root.label
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (root.enabled) root.toggled(!root.checked)
            }
        }

        Dot {
            id: changedDot
            objectName: "changedDot"
            readonly property bool shown: root.flagged && root.checked !== root.defaultOn
            x: labelText.x + labelText.width + Theme.s3
            y: (20 - size) / 2
            tone: Theme.accent
            size: 7
            visible: shown
            opacity: 0
            onShownChanged: {
                if (shown) {
                    opacity = 0
                    dotFade.restart()
                } else {
                    dotFade.stop()
                    opacity = 0
                }
            }
            Component.onCompleted: if (shown) opacity = 1
            NumberAnimation { id: dotFade; target: changedDot; property: "opacity"; to: 1; duration: Theme.fast }

            MouseArea {
                id: dotArea
                anchors.fill: parent
                anchors.margins: -6
                hoverEnabled: true
                cursorShape: root.dotResets ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: if (root.dotResets) root.resetRequested()
                ToolTip.visible: containsMouse && root.dotTip !== ""
                ToolTip.delay: 900
                ToolTip.text: root.dotTip
            }
        }
    }

    Item {
        id: consequence
        visible: root.line !== ""
        x: root.trackWidth + Theme.s3
        y: switchRow.height + 2
        width: Math.max(0, root.width - x)
        height: Math.max(root.lines * 1.35 * Theme.fontSizeSmall, consequenceText.implicitHeight)
        clip: true

        Text {
            id: consequenceText
            objectName: "consequenceText"
            width: parent.width
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            wrapMode: Text.WordWrap
            // A long sentence grows the area, but only so far (far enough for the settings
            // drawer's longest at its narrowest column); beyond that its end is cut.
            maximumLineCount: Math.max(root.lines, 4) + 6
            elide: Text.ElideRight
        }
    }

    SequentialAnimation {
        id: swap
        NumberAnimation { target: consequenceText; property: "opacity"; to: 0; duration: Theme.fast * 0.6 }
        ScriptAction {
            script: {
                consequenceText.text = root.swapTarget
                root.swapReplaced = true
            }
        }
        NumberAnimation { target: consequenceText; property: "opacity"; to: 1; duration: Theme.fast }
        onFinished: root.swapFinished()
    }
}
