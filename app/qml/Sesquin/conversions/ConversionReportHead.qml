import QtQuick
import QtQuick.Controls
import Sesquin

// The selected conversion's name, its five actions and the path of the project it wrote.
// With nothing selected the block fades out in place and keeps its height.
Column {
    id: head

    property Item host: null

    // The button of the row: as wide as its label plus its padding, never elided.
    component RowAction: Rectangle {
        id: act
        property string label: ""
        property bool primary: false
        property string altLabel: ""
        property real pad: Theme.s3
        property int px: 11
        // The button's own condition; the header's fade-out disables input without dimming.
        property bool allowed: true
        readonly property real natural: Math.max(fixedMain.advanceWidth,
                                                 altLabel !== "" ? fixedAlt.advanceWidth : 0)
        signal clicked()

        TextMetrics { id: fixedMain; font.family: Theme.uiFont; font.pixelSize: 11; text: act.label }
        TextMetrics { id: fixedAlt; font.family: Theme.uiFont; font.pixelSize: 11; text: act.altLabel }
        TextMetrics { id: drawnMain; font.family: Theme.uiFont; font.pixelSize: act.px; text: act.label }
        TextMetrics { id: drawnAlt; font.family: Theme.uiFont; font.pixelSize: act.px; text: act.altLabel }

        width: Math.max(drawnMain.advanceWidth, altLabel !== "" ? drawnAlt.advanceWidth : 0)
               + 2 * pad
        height: 26
        radius: Theme.radiusSmall
        border.width: 1
        border.color: primary ? Theme.accent : Theme.controlBorder
        readonly property bool live: allowed && enabled
        readonly property bool hot: actArea.containsMouse && live
        color: primary ? (hot ? Qt.lighter(Theme.accent, 1.12) : Theme.accent)
                       : (hot ? Theme.hover : Theme.raised)
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        opacity: allowed ? 1 : 0.4

        Text {
            anchors.centerIn: parent
            text: act.label
            font.family: Theme.uiFont
            font.pixelSize: act.px
            color: act.primary ? Theme.bg : Theme.text
        }
        MouseArea {
            id: actArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: act.live ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: if (act.live) act.clicked()
        }
    }

    // The fit of the buttons to a width: padding and label size, from fixed measurements.
    function fitFor(w, sum) {
        var spare = w - sum - Theme.s1 * (n - 1)
        var share = spare / (2 * n)
        return { spare: spare,
                 pad: Math.max(3, Math.min(Theme.s3, Math.floor(share))),
                 px: share < 3 ? 10 : 11 }
    }

    readonly property int n: 5
    readonly property real naturalSum: openBtn.natural + revealProject.natural
                                       + revealReport.natural + revealSource.natural
                                       + reportBtn.natural
    readonly property var fit: fitFor(width, naturalSum)

    readonly property bool shown: backend.selectedConversion >= 0
    spacing: 2
    opacity: shown ? 1 : 0
    enabled: shown
    Behavior on opacity { NumberAnimation { duration: Theme.fast } }

    Text {
        objectName: "reportTitle"
        width: head.width
        text: backend.selectedReportTitle
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.text
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeTitle
        font.weight: Font.DemiBold
        // An empty title keeps its line.
        height: Math.ceil(titleMetrics.height)
        TextMetrics { id: titleMetrics; font.family: Theme.uiFont; font.pixelSize: Theme.fontSizeTitle; font.weight: Font.DemiBold; text: "Xg" }
    }

    Item {
        id: headRow
        objectName: "headRow"
        width: head.width
        height: 26
        clip: false

        Row {
            id: btnRow
            objectName: "btnRow"
            spacing: Theme.s1

            RowAction {
                id: openBtn
                objectName: "openInReaper"
                label: "Open in REAPER"
                primary: true
                pad: head.fit.pad
                px: head.fit.px
                allowed: head.host ? head.host.heldExists : true
                // What the last press was told ("" when REAPER took the project).
                property string said: ""
                onClicked: {
                    said = backend.openInReaper(backend.selectedOutput)
                    if (said !== "")
                        ToolTip.show(said, 5000)
                }
            }
            RowAction {
                id: revealProject
                objectName: "revealProject"
                label: "Reveal project " + Theme.revealIn
                pad: head.fit.pad
                px: head.fit.px
                allowed: head.host ? head.host.heldExists : true
                onClicked: backend.revealPath(backend.selectedOutput)
            }
            RowAction {
                id: revealReport
                objectName: "revealReport"
                label: "Reveal report " + Theme.revealIn
                pad: head.fit.pad
                px: head.fit.px
                allowed: head.host ? head.host.heldReportExists : true
                onClicked: backend.revealPath(backend.selectedReportPath)
            }
            RowAction {
                id: revealSource
                objectName: "revealSource"
                label: "Reveal original project " + Theme.revealIn
                pad: head.fit.pad
                px: head.fit.px
                allowed: head.host ? head.host.heldSourceExists : true
                onClicked: backend.revealPath(backend.selectedSource)
            }
            RowAction {
                id: reportBtn
                objectName: "reportProblem"
                label: "Report a problem"
                pad: head.fit.pad
                px: head.fit.px
                onClicked: head.host.reportRequested()
            }
        }
    }

    Item {
        width: head.width
        height: Math.ceil(pathMetrics.height)
        TextMetrics { id: pathMetrics; font.family: Theme.monoFont; font.pixelSize: 11; text: "Xg" }

        Text {
            id: pathText
            objectName: "outputPath"
            width: parent.width
            text: backend.selectedOutput
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.family: Theme.monoFont
            font.pixelSize: 11
            color: pathArea.containsMouse ? Theme.accent : Theme.textMuted
            Behavior on color { ColorAnimation { duration: Theme.fast } }
        }
        MouseArea {
            id: pathArea
            objectName: "outputPathArea"
            width: Math.min(pathText.contentWidth, pathText.width)
            height: parent.height
            visible: backend.selectedOutput !== ""
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: backend.revealPath(backend.selectedOutput)
            ToolTip.visible: containsMouse
            ToolTip.delay: 1000
            ToolTip.text: "Reveal project " + Theme.revealIn
        }
    }
}
