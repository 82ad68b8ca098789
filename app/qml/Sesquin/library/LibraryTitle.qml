import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// "Library", how many sessions the list holds and "Queue all".
RowLayout {
    id: title

    property Item rail: null
    readonly property int count: backend.libraryCount

    // "Library" is never cut. Where the rail is too narrow for the row at its usual spacing (a
    // wide face such as DejaVu Sans, a rail at its least width), the gaps narrow first; where
    // even that leaves no room for the whole count, the count shows its number alone, which
    // still says how many.
    // A walk that stopped at its limit says so: "+" after the count, and why on hover.
    readonly property string capMark: backend.libraryCapped ? "+" : ""
    readonly property string fullCount: count > 0 ? count + capMark
                                                    + (count === 1 && capMark === "" ? " session" : " sessions") : ""
    readonly property real natural: word.implicitWidth + Math.ceil(fullMetrics.advanceWidth)
                                    + divider.implicitWidth + queueAll.implicitWidth
    // The width the gaps and the count are fitted to, taken once the layout pass that gave it
    // is over: a change the row makes to itself during that pass would not be laid out.
    property real room: 0
    onWidthChanged: Qt.callLater(takeRoom)
    Component.onCompleted: takeRoom()
    function takeRoom() { room = width }
    spacing: count <= 0 || natural + 3 * Theme.s3 <= room ? Theme.s3
             : natural + 3 * Theme.s2 <= room ? Theme.s2 : Theme.s1
    readonly property real countRoom: room - word.implicitWidth - divider.implicitWidth
                                      - queueAll.implicitWidth - 3 * spacing
    TextMetrics {
        id: fullMetrics
        font: countText.font
        text: title.fullCount
    }

    Text {
        id: word
        objectName: "libraryWord"
        Layout.fillWidth: true
        Layout.minimumWidth: implicitWidth
        text: "Library"
        color: Theme.text
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeTitle
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }
    Text {
        id: countText
        objectName: "libraryCount"
        Layout.maximumWidth: Math.max(0, title.countRoom)
        elide: Text.ElideRight
        text: title.count <= 0 ? ""
              : Math.ceil(fullMetrics.advanceWidth) <= title.countRoom ? title.fullCount
              : String(title.count) + title.capMark
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall

        MouseArea {
            id: countArea
            anchors.fill: parent
            hoverEnabled: backend.libraryCapped
            ToolTip.visible: containsMouse && backend.libraryCapped
            ToolTip.delay: 500
            ToolTip.text: "The library folder holds more sessions than are listed: the walk stops after 200,000. Choose a folder further in to see the rest."
        }
    }
    Rectangle {
        id: divider
        objectName: "countDivider"
        visible: title.count > 0
        implicitWidth: 1
        implicitHeight: 12
        color: Theme.border
    }
    Text {
        id: queueAll
        objectName: "queueAll"
        visible: title.count > 0
        text: "Queue all"
        color: queueAllArea.containsMouse ? Theme.text : Theme.textMuted
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall

        MouseArea {
            id: queueAllArea
            objectName: "queueAllArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: title.rail.queueAll()
        }
    }
}
