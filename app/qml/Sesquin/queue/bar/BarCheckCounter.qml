import QtQuick
import Sesquin

// The background check's counter above Convert: "Checking 7 of 557" with a small track. It
// reserves room for its widest count, so the word "Checking" stays put for every count up to
// 999 (and for one session); a sweep of 1000 rows or more moves it once, for the whole sweep.
Row {
    id: counter
    property Item runBar: null

    readonly property int liveTotal: backend.preflightTotal || 0
    readonly property int livePending: backend.preflightPending || 0
    property int shownTotal: 0
    property int shownPending: 0

    function hold() {
        if (liveTotal > 0) {
            shownTotal = liveTotal
            shownPending = livePending
        } else if (runBar.preflighting) {
            shownTotal = 0
            shownPending = 0
        }
    }
    onLiveTotalChanged: hold()
    onLivePendingChanged: hold()
    Component.onCompleted: hold()

    readonly property string text: shownTotal <= 1 ? "Checking"
        : "Checking " + Math.min(shownTotal, shownTotal - shownPending + 1) + " of " + shownTotal
    readonly property int digits: Math.max(3, String(shownTotal).length)
    readonly property real reserve: Math.ceil(widestLine.advanceWidth)
    readonly property real fullWidth: 6 + Theme.s1 + reserve + Theme.s1 + 20
    readonly property alias preText: preText
    readonly property alias track: track

    spacing: Theme.s1
    opacity: runBar.preflighting ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: Theme.normal } }

    TextMetrics {
        id: widestLine
        font: preText.font
        text: {
            var n = new Array(counter.digits + 1).join("9")
            return "Checking " + n + " of " + n
        }
    }

    Dot {
        size: 6
        pulsing: counter.opacity > 0
        tone: Theme.accent
        anchors.verticalCenter: parent.verticalCenter
    }
    // The text's slot is the reserve, so the track ends at the same place whatever it says.
    Item {
        width: counter.reserve
        height: preText.height
        anchors.verticalCenter: parent.verticalCenter
        Text {
            id: preText
            objectName: "preText"
            width: Math.min(implicitWidth, counter.reserve)
            text: counter.text
            elide: Text.ElideRight
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            font.weight: Font.Medium
        }
    }
    Rectangle {
        id: track
        width: 20
        height: 4
        radius: 2
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.raised
        clip: true
        opacity: counter.shownTotal > 1 ? 1 : 0

        Rectangle {
            height: parent.height
            radius: 2
            color: Theme.accent
            width: counter.shownTotal > 0
                   ? parent.width * (counter.shownTotal - counter.shownPending) / counter.shownTotal : 0
            Behavior on width { NumberAnimation { duration: 120 * Theme.motion } }
        }
    }
}
