import QtQuick
import Sesquin

// The run bar's place under the panes, holding for now one Convert button and the run's main
// line. Every way of starting a run goes through requestConvert(). The bar's settings and
// progress layers arrive with the run bar.
Rectangle {
    id: bar

    // The window's width less the rail at its least and the divider: the room the bar has.
    property int room: 0
    // The least width the bar needs beside the rail.
    readonly property int neededWidth: convertItem.width + 2 * Theme.s5

    signal changedClicked()
    signal closeSettingsRequested()
    signal collisionWalkRequested()

    // The one route to a run; nothing while the queue is narrowed by the Filter box.
    function requestConvert() {
        if (Theme.queueFilter !== "")
            return
        backend.convert()
    }

    implicitHeight: Theme.bottomBarHeight
    color: Theme.panel

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.border
    }

    Text {
        objectName: "runLine"
        anchors.left: parent.left
        anchors.leftMargin: Theme.s5
        anchors.right: convertItem.left
        anchors.rightMargin: Theme.s4
        anchors.verticalCenter: parent.verticalCenter
        text: backend.progressText
        elide: Text.ElideRight
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
    }

    TextButton {
        id: convertItem
        objectName: "convertButton"
        anchors.right: parent.right
        anchors.rightMargin: Theme.s5
        anchors.verticalCenter: parent.verticalCenter
        width: 178
        height: 36
        label: "Convert"
        primary: true
        enabled: backend.checkedCount > 0 && !backend.converting
        onClicked: bar.requestConvert()
    }
}
