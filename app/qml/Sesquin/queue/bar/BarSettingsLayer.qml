import QtQuick
import QtQuick.Layouts
import Sesquin

// The run bar's settings layer: the status line over three columns, the copy-media switch
// (280 px), where projects go (the spare width, never less than its chips) and Convert
// (178 px). Every slot keeps its size, so no change of wording moves anything.
Item {
    id: layer
    property Item runBar: null

    readonly property alias copyItem: copyToggle
    readonly property alias convertItem: convertCol.convertItem
    readonly property alias statusRow: statusRow
    readonly property alias destinations: destCol
    readonly property alias convertColumn: convertCol
    // What the bar's width sum and chip fit read: the chips row's implicit width and the
    // chips' natural label widths.
    readonly property real chipsWidth: destCol.chipsWidth
    readonly property var chipTextW: destCol.chipTextW

    // The start of the destinations' sentence, over the chips' left end.
    Text {
        id: goLabel
        objectName: "goLabel"
        x: destCol.x + destCol.chipsX
        anchors.verticalCenter: statusRow.verticalCenter
        text: "Projects go"
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
    }

    BarStatusRow {
        id: statusRow
        runBar: layer.runBar
        anchors.top: parent.top
        anchors.left: goLabel.right
        anchors.leftMargin: Theme.s3
        anchors.right: parent.right
        anchors.rightMargin: Theme.s3
        height: 16
    }

    RowLayout {
        id: settingsRow
        objectName: "settingsRow"
        anchors.top: statusRow.bottom
        anchors.topMargin: Theme.s2
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.s4

        Toggle {
            id: copyToggle
            objectName: "copyToggle"
            Layout.preferredWidth: 280
            Layout.minimumWidth: 280
            Layout.maximumWidth: 280
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignTop
            label: "Copy media into project"
            checked: backend.copyMedia === true
            line: backend.copyMediaLine || ""
            lineOff: "Projects use the Pro Tools media.\nMoving that folder takes media offline."
            onToggled: function(on) { backend.copyMedia = on }
        }

        BarDestinations {
            id: destCol
            runBar: layer.runBar
            Layout.fillWidth: true
            Layout.minimumWidth: chipsWidth
            // A column layout's own maximum is its widest fixed child: unbounded here, so the
            // column takes the bar's spare width and Convert ends at the bar's right edge.
            Layout.maximumWidth: Number.POSITIVE_INFINITY
            Layout.alignment: Qt.AlignTop
        }

        BarConvertColumn {
            id: convertCol
            runBar: layer.runBar
            Layout.preferredWidth: 178
            Layout.minimumWidth: 178
            Layout.maximumWidth: 178
            Layout.rightMargin: Theme.s3
            Layout.alignment: Qt.AlignTop
        }
    }
}
