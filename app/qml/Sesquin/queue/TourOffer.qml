import QtQuick
import QtQuick.Controls
import Sesquin

// A first launch's offer of the guided tour, a small card over the empty queue's top left.
// It goes for good once the tour was taken, the card was closed or a session was queued.
Rectangle {
    id: offer

    readonly property alias link: linkText
    readonly property alias closeMark: closeArea

    signal tourRequested()

    // Someone who found the queue alone needs no offer the next time it is empty. The queue's
    // own count is watched, so a session queued while the Queue page is hidden counts at once.
    readonly property int queued: backend.queueCount
    function retireOnceQueued() {
        if (queued > 0 && !backend.tourSeen)
            backend.tourSeen = true
    }
    onQueuedChanged: retireOnceQueued()
    Component.onCompleted: retireOnceQueued()

    z: 5
    width: row.width + Theme.s4 + 30
    height: row.height + 2 * Theme.s3
    radius: Theme.radius
    color: Theme.raised
    border.width: 1
    border.color: Theme.border
    opacity: backend.tourSeen ? 0 : 1
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Theme.normal } }

    Row {
        id: row
        x: Theme.s4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Text {
            text: "New to vantrel?"
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        Text {
            id: linkText
            objectName: "tourLink"
            text: "Take the one-minute tour"
            color: linkArea.containsMouse ? Qt.lighter(Theme.accent, 1.15) : Theme.accent
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            font.underline: linkArea.containsMouse
            MouseArea {
                id: linkArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: offer.tourRequested()
            }
        }
    }

    Text {
        id: mark
        anchors.top: parent.top
        anchors.topMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: 7
        text: "\u2715"
        color: closeArea.containsMouse ? Theme.text : Theme.textFaint
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        font.family: Theme.uiFont
        font.pixelSize: 10
        MouseArea {
            id: closeArea
            objectName: "tourOfferClose"
            anchors.fill: parent
            anchors.margins: -6
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: backend.tourSeen = true
            ToolTip.visible: containsMouse
            ToolTip.delay: 1000
            ToolTip.text: "Don\u2019t show this again"
        }
    }
}
