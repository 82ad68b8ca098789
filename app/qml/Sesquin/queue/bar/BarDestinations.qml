import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// Where converted projects go, as a sentence completed with a click: "Projects go" (the settings
// layer sets it on the line above, over the chips' left end, so the bar fits the window's least
// width) and three chips, the one in force lit; under them what lands where, and where a found
// folder came from. The three lines form one block as wide as the chips, centred in the column.
ColumnLayout {
    id: col
    property Item runBar: null

    readonly property real chipsWidth: destChips.implicitWidth
    readonly property var chipTextW: [chip0.textW, chip1.textW, chip2.textW]
    readonly property alias chips: destChips
    // Where the chips' row starts in the column: "Projects go" stands over it.
    readonly property real chipsX: destChips.x
    readonly property alias chip0: chip0
    readonly property alias chip1: chip1
    readonly property alias chip2: chip2
    readonly property alias destLine: destLine
    readonly property alias sourceLine: sourceLine

    // A long path cut in its middle, so both its start and its last folders stay readable.
    function midElide(s, most) {
        if (s.length <= most)
            return s
        var head = Math.ceil((most - 1) / 2)
        return s.substring(0, head) + "\u2026" + s.substring(s.length - (most - 1 - head))
    }

    // The sentence with a long chosen folder cut in its middle; the line still wraps at the
    // chips' measure.
    readonly property string shown: {
        var text = backend.destDisplay || ""
        var path = backend.destPath || ""
        if (path.length > 48 && text.indexOf(path) >= 0)
            text = text.replace(path, midElide(path, 48))
        return text
    }

    // ---- The line never changes words in place: out, new words, in ------------------------
    property bool swapping: false
    property bool hasPending: false
    property string pending: ""
    property string swapTo: ""

    function startSwap(words) {
        swapTo = words
        swapping = true
        lineSwap.restart()
    }
    onShownChanged: {
        if (swapping) {
            pending = shown
            hasPending = true
        } else {
            startSwap(shown)
        }
    }
    Component.onCompleted: destLine.text = shown

    SequentialAnimation {
        id: lineSwap
        NumberAnimation { target: destLine; property: "opacity"; to: 0; duration: Theme.fast * 0.6 }
        ScriptAction { script: destLine.text = col.swapTo }
        NumberAnimation { target: destLine; property: "opacity"; to: 1; duration: Theme.fast }
        onFinished: {
            col.swapping = false
            if (col.hasPending) {
                col.hasPending = false
                col.startSwap(col.pending)
            }
        }
    }

    spacing: Theme.s1

    component DestChip: Rectangle {
        id: chip
        property string label: ""
        property string tip: ""
        property int mode: 0
        property int cap: 160
        property int pad: 12
        // The label's natural width in whole pixels, measured apart from the drawn (perhaps
        // cut) label. Whole, so the chip's width is exactly what the bar's fit counts: a part
        // of a pixel the fit missed would come back through the bar's least width, move its
        // fixed part and refit the chips in the middle of their own layout.
        readonly property real textW: Math.ceil(natural.advanceWidth)
        readonly property bool on: backend.destMode === mode
        readonly property alias hovered: chipArea.containsMouse
        // The drawn label, for tests that check it stays inside the outline.
        readonly property alias labelItem: chipText
        signal picked(int mode)

        implicitWidth: Math.min(textW, cap) + 2 * pad
        implicitHeight: 24
        width: implicitWidth
        height: 24
        radius: 12
        color: on ? Theme.accentDim : (chipArea.containsMouse ? Theme.hover : Theme.raised)
        border.width: 1
        border.color: on ? Theme.accent : Theme.controlBorder
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        Behavior on border.color { ColorAnimation { duration: Theme.fast } }

        TextMetrics {
            id: natural
            font: chipText.font
            text: chip.label
        }
        Text {
            id: chipText
            anchors.centerIn: parent
            // The chip's own width less its padding: whatever width the chip has, the label
            // is cut inside its outline, never drawn past it.
            width: Math.max(0, chip.width - 2 * chip.pad)
            text: chip.label
            elide: Text.ElideRight
            color: chip.on ? Theme.text : Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: 11
        }
        MouseArea {
            id: chipArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: chip.picked(chip.mode)
            ToolTip.visible: containsMouse && chip.tip !== "" && Theme.popupsOpen === 0
            ToolTip.delay: 1000
            ToolTip.text: chip.tip
        }
    }

    function pick(mode) {
        if (mode === 2)
            runBar.openDestDialog()
        else
            backend.destMode = mode
    }

    // A plain row, not a layout: each chip keeps the width its label and the bar's fit give
    // it (a layout writes its items' widths, and keeps what it wrote if a chip's width
    // changes while it is arranging them), and the row is as wide as the chips.
    Row {
        id: destChips
        objectName: "destChips"
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.s2

        DestChip {
            id: chip0
            objectName: "chip0"
            label: "in REAPER's projects folder"
            mode: 0
            cap: col.runBar.chipCap
            pad: col.runBar.chipPad
            onPicked: function(m) { col.pick(m) }
        }
        DestChip {
            id: chip1
            objectName: "chip1"
            label: "next to each session"
            mode: 1
            cap: col.runBar.chipCap
            pad: col.runBar.chipPad
            onPicked: function(m) { col.pick(m) }
        }
        DestChip {
            id: chip2
            objectName: "chip2"
            label: "in a folder I choose\u2026"
            mode: 2
            cap: col.runBar.chipCap
            pad: col.runBar.chipPad
            tip: (backend.destPath || "") === "" ? "Choose a folder"
                 : col.midElide(backend.destPath, 90) + "\nClick to choose a different folder"
            onPicked: function(m) { col.pick(m) }
        }
    }

    Text {
        id: destLine
        objectName: "destLine"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: destChips.implicitWidth
        Layout.preferredHeight: 32
        color: Theme.text
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Text {
        id: sourceLine
        objectName: "sourceLine"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: destChips.implicitWidth
        Layout.preferredHeight: 14
        text: (backend.destSource || "") !== "" ? backend.destSource : " "
        color: Theme.textFaint
        font.family: Theme.uiFont
        font.pixelSize: 11
        elide: Text.ElideRight
    }
}
