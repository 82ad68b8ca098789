import QtQuick
import QtQuick.Controls
import Sesquin

// The settings layer's top line, right-aligned above Convert: how many conversion settings are
// off their defaults (with "· reset"), then why Convert is grey. Both fade in place and keep
// saying their last true words while they fade out. The line is as wide as the settings layer
// leaves it beside "Projects go"; where the two do not fit it, the reason is cut first (its
// tooltip then says all of it), then the count; "· reset" always stays whole.
Item {
    id: row
    property Item runBar: null

    // ---- Changed settings -----------------------------------------------------------------
    readonly property int live: backend.flaggedCount || 0
    property int held: 1
    onLiveChanged: if (live > 0) held = live
    readonly property string countText: held === 1 ? "1 setting off default"
                                                   : held + " settings off defaults"

    // ---- The reason ----------------------------------------------------------------------
    readonly property bool raised: runBar.blockedWhy !== ""
    readonly property string liveBrief: runBar.blockedBrief
    readonly property bool liveCollision: runBar.collisions > 0
    property string heldBrief: ""
    property string heldTip: ""
    property bool heldCollision: false
    readonly property bool walkOn: runBar.collisions > 0 && raised && Theme.queueFilter === ""

    function hold() {
        if (liveBrief === "")
            return
        heldBrief = liveBrief
        heldTip = runBar.walkTip
        heldCollision = liveCollision
    }
    // Once the turn's bindings have settled, so the words, tooltip and colour are taken together.
    onLiveBriefChanged: Qt.callLater(hold)
    onLiveCollisionChanged: Qt.callLater(hold)

    readonly property alias changedSlot: changedSlot
    readonly property alias changedContent: changedContent
    readonly property alias countLabel: countLabel
    readonly property alias countArea: countArea
    readonly property alias resetArea: resetArea
    readonly property alias reasonLine: blockedRow
    readonly property alias reasonText: reasonText
    readonly property alias reasonArea: reasonArea
    readonly property alias reasonDot: reasonDot
    // What the reason's tooltip says: its whole sentence where the line shows less of it.
    readonly property string reasonTip: reasonText.truncated || heldBrief !== heldTip ? heldTip : ""

    // ---- Fitting the line -----------------------------------------------------------------
    // The texts' natural widths in whole pixels, measured apart from the drawn (perhaps cut)
    // texts, and what each part takes besides its text: the dots and the spacing.
    readonly property real countNatural: Math.ceil(countMetrics.advanceWidth)
    readonly property real reasonNatural: Math.ceil(reasonMetrics.advanceWidth)
    readonly property bool changedOn: changedContent.opacity > 0
    readonly property bool reasonOn: blockedRow.visible
    readonly property real textRoom: width
        - (changedOn ? 6 + 2 * Theme.s1 + resetLink.implicitWidth : 0)
        - (reasonOn ? 6 + Theme.s1 : 0)
        - (changedOn && reasonOn ? Theme.s4 : 0)
    // The reason keeps at least its first words; the count gives way only past that.
    readonly property real reasonLeast: Math.min(reasonNatural, 120)
    readonly property real reasonWidth: Math.min(reasonNatural,
        Math.max(reasonLeast, textRoom - (changedOn ? countNatural : 0)))
    readonly property real countWidth: Math.min(countNatural,
        Math.max(0, textRoom - (reasonOn ? reasonWidth : 0)))

    TextMetrics {
        id: countMetrics
        font: countLabel.font
        text: row.countText
    }
    TextMetrics {
        id: reasonMetrics
        font: reasonText.font
        text: row.heldBrief
    }

    Component.onCompleted: {
        if (live > 0)
            held = live
        hold()
    }

    // The slot slides to its new place when the reason leaves or joins the line. (Moving it
    // at once would jump; a short out-cubic slide reads as the line making room.)
    Item {
        id: changedSlot
        objectName: "changedSlot"
        height: 16
        anchors.verticalCenter: parent.verticalCenter
        // The room the reason takes to the slot's right; only this slides, not a resize.
        property real reasonRoom: blockedRow.visible ? blockedRow.width + Theme.s4 : 0
        Behavior on reasonRoom { NumberAnimation { duration: Theme.fast; easing.type: Easing.OutCubic } }
        // 200 px where the line has them, never past the line's left end nor narrower than
        // the count (which is fitted to the line).
        width: Math.max(changedContent.width, Math.min(200, row.width - reasonRoom))
        x: row.width - width - reasonRoom

        Row {
            id: changedContent
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.s1
            opacity: row.live > 0 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.normal } }

            Dot {
                size: 6
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: countLabel
                objectName: "changedCount"
                anchors.verticalCenter: parent.verticalCenter
                width: row.countWidth
                text: row.countText
                elide: Text.ElideRight
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
                font.weight: Font.Medium

                MouseArea {
                    id: countArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: row.live > 0
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: row.runBar.changedClicked()
                    ToolTip.visible: containsMouse && row.live > 0 && Theme.popupsOpen === 0
                                     && (backend.flaggedText || "") !== ""
                    ToolTip.delay: 800
                    ToolTip.text: backend.flaggedText || ""
                }
            }
            Text {
                id: resetLink
                objectName: "resetLink"
                anchors.verticalCenter: parent.verticalCenter
                text: "\u00b7 reset"
                color: resetArea.containsMouse ? Theme.text : Theme.textMuted
                Behavior on color { ColorAnimation { duration: Theme.fast } }
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall

                MouseArea {
                    id: resetArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: row.live > 0
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: backend.resetFlagged()
                }
            }
        }
    }

    Row {
        id: blockedRow
        objectName: "reasonLine"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.s1
        opacity: row.raised ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.normal } }

        Dot {
            id: reasonDot
            size: 6
            pulsing: true
            tone: row.heldCollision ? Theme.danger : Theme.attention
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: reasonText
            objectName: "reasonText"
            anchors.verticalCenter: parent.verticalCenter
            width: row.reasonWidth
            text: row.heldBrief
            elide: Text.ElideRight
            color: row.heldCollision
                   ? (reasonArea.containsMouse && row.walkOn ? Qt.lighter(Theme.danger, 1.25) : Theme.danger)
                   : Theme.attention
            Behavior on color { ColorAnimation { duration: Theme.fast } }
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            font.weight: Font.Medium

            // Hover is always tracked (the tooltip of "No folder" needs it); the click and
            // the hand only while the line walks the duplicates.
            MouseArea {
                id: reasonArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                cursorShape: row.walkOn ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: if (row.walkOn) row.runBar.collisionWalkRequested()
                ToolTip.visible: containsMouse && row.reasonTip !== "" && Theme.popupsOpen === 0
                ToolTip.delay: 800
                ToolTip.text: row.reasonTip
            }
        }
    }
}
