import QtQuick
import QtQuick.Controls
import Sesquin

// The Conversions tab's pane, for now a plain list of the history's names. The window fills
// its pane area with it and calls its scrolling functions; the full pane arrives with the
// conversions list.
Item {
    id: pane

    // The window's `pane` is 2 and this tab is showing: the list has the keyboard.
    property bool listFocus: false

    signal listPressed()
    signal reportRequested()
    signal problemReportRequested(var ids)

    function scrollHome() {
        history.contentY = history.originY
    }
    function scrollEnd() {
        history.contentY = history.originY + Math.max(0, history.contentHeight + history.bottomMargin
                                                       - history.height)
    }
    function pageBy(dir) {
        var step = Math.max(40, history.height - 54)
        var top = history.originY
        var max = top + Math.max(0, history.contentHeight + history.bottomMargin - history.height)
        history.contentY = Math.max(top, Math.min(max, history.contentY + dir * step))
    }
    function pageUp() { pageBy(-1) }
    function pageDown() { pageBy(1) }

    ListView {
        id: history
        objectName: "conversionsList"
        anchors.fill: parent
        anchors.leftMargin: Theme.s5
        anchors.rightMargin: Theme.s5
        anchors.topMargin: Theme.s3
        clip: true
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        focus: pane.listFocus
        model: backend.conversionsModel
        ScrollBar.vertical: ScrollBar {}
        BriskWheel { target: history; perLine: 40 }
        delegate: Text {
            required property string name
            width: ListView.view ? ListView.view.width : 0
            height: 32
            verticalAlignment: Text.AlignVCenter
            text: name
            elide: Text.ElideRight
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
        }
        TapHandler { onTapped: pane.listPressed() }
    }
}
