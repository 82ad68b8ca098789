import QtQuick
import QtQuick.Layouts
import Sesquin

// The second line of the queue pane: rows that would write the same file (red), rows that need
// a look (yellow) and rows with settings of their own (accent), each in a fixed slot, then the
// Filter box at the right end. Nothing on the line can move another part of it.
RowLayout {
    id: warnings

    // The queue list: walks glide it, the Filter box narrows it.
    property Item list: null

    readonly property alias collisionWarning: collisionWarning
    readonly property alias lookWarning: lookWarning
    readonly property alias customWarning: customWarning
    readonly property alias findBox: findBox

    spacing: 0

    function walkCollisions() { collisionWarning.walk() }

    Item {
        id: redSlot
        Layout.preferredWidth: 220
        Layout.minimumWidth: 220
        Layout.maximumWidth: 220
        Layout.preferredHeight: 18
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.s3
            WarningLine {
                id: collisionWarning
                objectName: "collisionWarning"
                // Counted in rows, so two separate pairs read as the four sessions they are.
                live: backend.collisionRowCount
                list: warnings.list
                tone: Theme.danger
                hoverLift: 1.25
                hasDot: true
                dotX: 0
                leftPadding: 12
                wording: function(h) { return h + " duplicates" }
                nextRow: function(after) { return backend.nextCollisionRow(after) }
                tip: backend.collisionRowCount + " sessions would write the same file. Rename, move or remove one."

                // The walk starts again whenever rows come or go: the numbers it walked by
                // now name other rows.
                property int knownCount: -1
                function restartIfRenumbered() {
                    if (backend.queueCount !== knownCount) {
                        knownCount = backend.queueCount
                        lastShown = -1
                    }
                }
                Connections {
                    target: backend
                    function onQueueChanged() { collisionWarning.restartIfRenumbered() }
                }
                Component.onCompleted: knownCount = backend.queueCount
            }
            LinkText {
                objectName: "clearDuplicates"
                text: "clear duplicates"
                anchors.verticalCenter: parent.verticalCenter
                opacity: backend.collisionRowCount > 1 ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                onClicked: backend.removeDuplicates()
            }
        }
    }

    Item {
        id: yellowSlot
        Layout.preferredWidth: 140
        Layout.minimumWidth: 140
        Layout.maximumWidth: 140
        Layout.preferredHeight: 18
        WarningLine {
            id: lookWarning
            objectName: "lookWarning"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            live: backend.attentionRowCount
            list: warnings.list
            tone: Theme.attention
            hasDot: true
            dotX: Theme.s4
            leftPadding: Theme.s4 + 12
            rightPadding: Theme.s3
            wording: function(h) { return h === 1 ? "1 needs a look" : h + " need a look" }
            nextRow: function(after) { return backend.nextAttentionRow(after) }
            tip: "The report for a yellow marked session lists items that will not transfer."
        }
    }

    Item {
        id: customSlot
        Layout.preferredWidth: 310
        Layout.minimumWidth: 310
        Layout.maximumWidth: 310
        Layout.preferredHeight: 18
        WarningLine {
            id: customWarning
            objectName: "customWarning"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            live: backend.customRowCount
            list: warnings.list
            tone: Theme.accent
            leftPadding: Theme.s4
            rightPadding: Theme.s3
            wording: function(h) {
                return h === 1 ? "1 session has custom settings" : h + " sessions have custom settings"
            }
            nextRow: function(after) { return backend.nextCustomRow(after) }
            tip: "Sessions with their own settings, destination or report folder. Click to step through these sessions."
        }
        LinkText {
            objectName: "clearCustom"
            x: customWarning.x + customWarning.width
            anchors.verticalCenter: parent.verticalCenter
            text: "clear custom settings"
            opacity: backend.customRowCount > 0 ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
            onClicked: backend.clearAllCustom()
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.preferredHeight: 18
    }

    QueueFilterBox {
        id: findBox
        list: warnings.list
    }
}
