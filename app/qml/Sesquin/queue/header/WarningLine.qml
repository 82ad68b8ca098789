import QtQuick
import QtQuick.Controls
import Sesquin

// One line of the warnings line: a count of rows of one kind, in its own colour, whose click
// walks the list to the next such row. The text is built from `held`, the last count above 0,
// so a line that fades out still says the number it said.
Text {
    id: line

    // The backend's count of such rows.
    property int live: 0
    property int held: 0
    property int lastShown: -1
    // function(int after) -> int: the next such row after `after`, negative for none.
    property var nextRow: null
    // function(int held) -> string
    property var wording: null
    property string tip: ""
    property color tone: Theme.accent
    property real hoverLift: 1.2
    property bool hasDot: false
    property real dotX: 0
    // The list that glides to the row; walk() does nothing without one.
    property Item list: null

    readonly property bool filtered: Theme.queueFilter !== ""
    readonly property bool hovered: area.containsMouse && area.enabled

    function walk() {
        if (typeof nextRow !== "function")
            return
        var r = nextRow(lastShown)
        if (r < 0)
            return
        lastShown = r
        if (list)
            list.glideToRow(r)
        backend.clearQueueMarks()
        backend.setQueueMarked(r, true)
        backend.queueCurrent = r
    }

    onLiveChanged: if (live > 0) held = live
    Component.onCompleted: if (live > 0) held = live

    text: typeof wording === "function" ? wording(held) : ""
    color: hovered ? Qt.lighter(tone, hoverLift) : tone
    Behavior on color { ColorAnimation { duration: Theme.fast } }
    font.family: Theme.uiFont
    font.pixelSize: Theme.fontSizeSmall
    verticalAlignment: Text.AlignVCenter
    opacity: (live > 0 ? 1 : 0) * (filtered ? 0.4 : 1)
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Theme.fast } }

    Dot {
        visible: line.hasDot
        size: 6
        tone: line.tone
        x: line.dotX
        anchors.verticalCenter: parent.verticalCenter
        pulsing: line.hasDot && !line.filtered && line.visible
    }

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -4
        enabled: !line.filtered
        hoverEnabled: true
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: line.walk()
        ToolTip.visible: line.hovered && line.tip !== "" && Theme.popupsOpen === 0
        ToolTip.delay: 900
        ToolTip.text: line.tip
    }
}
