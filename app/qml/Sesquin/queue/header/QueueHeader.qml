import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// The first line of the queue pane: how many rows are ticked, the links that act on the whole
// queue, and the lock notice during a run. Every width that could change is reserved and
// every element fades in place, so nothing on the line slides when a count or a label changes.
RowLayout {
    id: header

    // Asked for by "Save reports": the pane opens its folder picker.
    signal saveReportsRequested()

    readonly property alias countText: countText
    readonly property var sortMenu: sortMenuMaker.item
    readonly property alias saveReportsLink: saveReportsLink

    spacing: 5

    // ---- 1. The tick count, two generations deep ---------------------------------------------
    Text {
        id: countText
        objectName: "countText"

        readonly property int liveN: backend.checkedCount
        readonly property int liveOf: backend.queueCount
        property string curText: ""
        property string prevText: ""
        // The text shown while the queue is empty (fading out): the last state the user saw.
        property string goneText: ""
        // True from a change of curText to the end of that turn of the event loop.
        property bool freshTurn: false

        function note() {
            if (liveOf <= 0)
                return
            var t = liveN + " of " + liveOf + " selected"
            if (t === curText)
                return
            prevText = curText === "" ? t : curText
            curText = t
            freshTurn = true
            Qt.callLater(function() { countText.freshTurn = false })
        }
        onLiveNChanged: note()
        onLiveOfChanged: {
            // Emptying the queue can take the ticks away a moment before the rows: a text
            // made in this same turn is that transient, and the one before it is kept.
            if (liveOf <= 0)
                goneText = freshTurn ? prevText : curText
            note()
        }
        Component.onCompleted: note()

        text: liveOf > 0 ? curText : goneText
        color: Theme.accent
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        verticalAlignment: Text.AlignVCenter
        readonly property int room: Math.ceil(widest.advanceWidth) + Theme.s5
        Layout.minimumWidth: room
        Layout.maximumWidth: room
        Layout.preferredWidth: room
        opacity: backend.queueCount > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }

        TextMetrics {
            id: widest
            font: countText.font
            text: "9999 of 9999 selected"
        }
    }

    // ---- 2. The tick slot: both links keep their places ------------------------------------
    Item {
        objectName: "tickSlot"
        Layout.preferredWidth: 156
        Layout.minimumWidth: 156
        Layout.maximumWidth: 156
        Layout.preferredHeight: 18
        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.s4
            opacity: backend.queueCount > 0 ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
            LinkText {
                id: deselectAll
                objectName: "deselectAll"
                text: "Deselect all"
                opacity: backend.checkedCount > 0 ? 1 : 0
                enabled: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                onClicked: backend.setAllChecked(false)
            }
            LinkText {
                id: selectAll
                objectName: "selectAll"
                text: "Select all"
                opacity: backend.queueCount > 0 && backend.checkedCount < backend.queueCount ? 1 : 0
                enabled: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                onClicked: backend.setAllChecked(true)
            }
        }
    }

    // ---- 3. Spacer -------------------------------------------------------------------------
    Item { Layout.fillWidth: true; Layout.preferredHeight: 1 }

    // ---- 4. Refresh -------------------------------------------------------------------------
    LinkText {
        id: refreshLink
        objectName: "refreshLink"
        text: "Refresh queue"
        Layout.rightMargin: Theme.s5
        opacity: backend.queueCount > 0 && !backend.converting ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        onClicked: backend.checkQueueAgain()
        ToolTip.visible: hovered && Theme.popupsOpen === 0
        ToolTip.delay: 900
        ToolTip.text: "Checks every queued session again. Use after installing a plug-in for REAPER, "
                      + "putting missing audio back, or saving a session again in Pro Tools."
    }

    // ---- 5. Save reports --------------------------------------------------------------------
    LinkText {
        id: saveReportsLink
        objectName: "saveReportsLink"
        text: backend.reportBusy ? "reports " + backend.reportDone + " of " + backend.reportTotal + "..."
              : backend.queueMarkedCount > 1 ? "Save " + backend.queueMarkedCount + " reports"
              : "Save reports"
        opacity: backend.queueCount > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        onClicked: if (!backend.reportBusy) header.saveReportsRequested()
    }

    // ---- 6. Sort: its room is kept from the first row on -------------------------------------
    LinkText {
        id: sortLink
        objectName: "sortLink"
        text: "Sort"
        Layout.leftMargin: Theme.s4
        opacity: backend.queueCount > 1 ? 1 : 0
        enabled: backend.queueCount > 1
        visible: saveReportsLink.visible || opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        onClicked: sortMenuMaker.get().popup()
    }

    // ---- 7-9. The gap and divider before the one destructive link ----------------------------
    Item {
        Layout.preferredWidth: Theme.s4
        Layout.preferredHeight: 1
        opacity: backend.queueCount > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
    }
    Rectangle {
        Layout.preferredWidth: 1
        Layout.preferredHeight: 12
        Layout.alignment: Qt.AlignVCenter
        color: Theme.border
        opacity: backend.queueCount > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
    }
    Item {
        Layout.preferredWidth: Theme.s2
        Layout.preferredHeight: 1
        opacity: backend.queueCount > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
    }

    // ---- 10. Clear queue ----------------------------------------------------------------------
    LinkText {
        objectName: "clearQueueLink"
        text: "Clear queue"
        danger: true
        opacity: backend.queueCount > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        onClicked: backend.clearQueue()
    }

    // ---- 11. The lock notice ------------------------------------------------------------------
    Text {
        objectName: "lockNotice"
        text: "Locked while converting. Pause to make changes."
        color: Theme.textFaint
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        leftPadding: Theme.s3
        opacity: backend.queueLocked ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
    }

    OnFirstUse {
        id: sortMenuMaker
        sourceComponent: DarkMenu {
            objectName: "sortMenu"
            title: "Sort"
            Action { text: "By name, A to Z"; onTriggered: backend.sortQueue(0, false) }
            Action { text: "By name, Z to A"; onTriggered: backend.sortQueue(0, true) }
            DarkMenu.Sep {}
            Action { text: "By size, largest first"; onTriggered: backend.sortQueue(1, true) }
            Action { text: "By size, smallest first"; onTriggered: backend.sortQueue(1, false) }
            DarkMenu.Sep {}
            Action { text: "By date, newest first"; onTriggered: backend.sortQueue(4, true) }
            Action { text: "By date, oldest first"; onTriggered: backend.sortQueue(4, false) }
            DarkMenu.Sep {}
            Action { text: "By folder of origin"; onTriggered: backend.sortQueue(2, false) }
            Action { text: "By destination folder"; onTriggered: backend.sortQueue(3, false) }
        }
    }
}
