import QtQuick
import QtQuick.Controls
import Sesquin

// The settings layer's top line, right-aligned above Convert: how many conversion settings are
// off their defaults (with "· reset"), then why Convert is grey. Both fade in place and keep
// saying their last true words while they fade out.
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
        width: 200
        height: 16
        anchors.verticalCenter: parent.verticalCenter
        // The room the reason takes to the slot's right; only this slides, not a resize.
        property real reasonRoom: blockedRow.visible ? blockedRow.width + Theme.s4 : 0
        Behavior on reasonRoom { NumberAnimation { duration: Theme.fast; easing.type: Easing.OutCubic } }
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
                text: row.countText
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
            text: row.heldBrief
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
                ToolTip.visible: containsMouse && row.heldBrief !== row.heldTip && Theme.popupsOpen === 0
                ToolTip.delay: 800
                ToolTip.text: row.heldTip
            }
        }
    }
}
