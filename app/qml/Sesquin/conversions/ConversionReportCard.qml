import QtQuick
import QtQuick.Controls
import Sesquin

// The selected conversion's report as coloured monospace text: scrolled both ways, selected
// and copied; with nothing selected a one-line hint in the middle of the card.
Rectangle {
    id: card
    objectName: "reportCard"

    property Item host: null
    readonly property bool reading: backend.selectedConversion >= 0
    readonly property alias scroller: reportScroll
    readonly property alias textItem: reportText
    // The rich text last handed to the reader.
    property string source: ""

    radius: Theme.radius
    color: Theme.reportBg
    border.width: 1
    border.color: Theme.border

    // The text again from the backend, coloured, and the view back at its top-left corner.
    function refresh() {
        source = Theme.colorizeReport(backend.selectedReportText, Theme.reportRed,
                                      Theme.reportAmber, Theme.monoFont, Theme.fontSizeMono,
                                      Theme.reportInk)
        reportText.text = source
        reportText.deselect()
        reportScroll.contentY = 0
        reportScroll.contentX = 0
    }
    Component.onCompleted: refresh()
    Connections {
        target: backend
        ignoreUnknownSignals: true
        function onSelectionChanged() { card.refresh() }
    }
    readonly property string inkKey: Theme.colourText(Theme.reportInk) + Theme.colourText(Theme.reportRed)
                                     + Theme.colourText(Theme.reportAmber)
    onInkKeyChanged: refresh()

    Text {
        objectName: "reportHint"
        anchors.centerIn: parent
        visible: !card.reading
        text: "Click a conversion to read the report."
        color: Theme.reportInk
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
    }

    Flickable {
        id: reportScroll
        objectName: "reportScroll"
        x: 1
        y: 1
        width: card.width - 2
        height: card.height - 2
        visible: card.reading
        clip: true
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: Math.max(width, reportText.contentWidth + reportText.leftPadding
                               + reportText.rightPadding)
        contentHeight: reportText.height

        TextEdit {
            id: reportText
            objectName: "reportText"
            width: reportScroll.width
            readOnly: true
            selectByMouse: true
            selectByKeyboard: false
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            padding: Theme.s4
            color: Theme.text
            selectionColor: Theme.accentDim
            selectedTextColor: Theme.text
            font.family: Theme.monoFont
            font.pixelSize: Theme.fontSizeMono
            activeFocusOnPress: true

            Keys.onPressed: function(event) {
                if (event.matches(StandardKey.Copy)) {
                    reportText.copy()
                    event.accepted = true
                } else if (event.matches(StandardKey.SelectAll)) {
                    reportText.selectAll()
                    event.accepted = true
                }
            }

            BriskWheel {
                id: reportWheel
                target: reportScroll
                perLine: 28
                sideways: true
            }
            BriskWheel {
                target: reportScroll
                perLine: 28
                orientation: Qt.Horizontal
                lockFrom: reportWheel
            }
            AutoScroll {
                target: reportScroll
            }
            MouseArea {
                objectName: "reportMenuArea"
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                cursorShape: Qt.IBeamCursor
                onClicked: reportMenuMaker.get().popup()
            }
        }
    }

    // The bars, placed by hand over the text and its paddings.
    component Track: Rectangle {
        property ScrollBar bar: null
        implicitWidth: 8
        implicitHeight: 8
        radius: 4
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.06)
        opacity: bar && bar.size < 1 ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }

    ScrollBar {
        id: vbar
        objectName: "reportVBar"
        parent: reportScroll
        orientation: Qt.Vertical
        policy: ScrollBar.AlwaysOn
        width: 10
        x: reportScroll.width - width - 2
        y: reportScroll.topMargin
        height: Math.max(0, reportScroll.height - (Theme.radius + 1))
        size: reportScroll.visibleArea.heightRatio
        position: reportScroll.visibleArea.yPosition
        onPositionChanged: if (active) reportScroll.contentY = position * reportScroll.contentHeight
        background: Track { bar: vbar }
    }
    ScrollBar {
        id: hbar
        objectName: "reportHBar"
        parent: reportScroll
        orientation: Qt.Horizontal
        policy: ScrollBar.AlwaysOn
        height: 10
        x: reportScroll.leftMargin
        y: reportScroll.height - height - 2 - (Theme.radius + 1)
        width: reportScroll.width
        size: reportScroll.visibleArea.widthRatio
        position: reportScroll.visibleArea.xPosition
        onPositionChanged: if (active) reportScroll.contentX = position * reportScroll.contentWidth
        background: Track { bar: hbar }
    }

    OnFirstUse {
        id: reportMenuMaker
        sourceComponent: DarkMenu {
            objectName: "reportMenu"
            title: "Report"
            Action {
                text: reportText.selectedText !== "" ? "Copy" : "Copy whole report"
                onTriggered: {
                    if (reportText.selectedText === "")
                        reportText.selectAll()
                    reportText.copy()
                }
            }
            Action {
                text: "Select all"
                onTriggered: reportText.selectAll()
            }
            DarkMenu.Sep {}
            Action {
                text: backend.selectedReportExists ? "Reveal report " + Theme.revealIn
                                                   : "Find report\u2026"
                onTriggered: {
                    if (backend.selectedReportExists)
                        backend.revealPath(backend.selectedReportPath)
                    else
                        card.host.findReportOpen()
                }
            }
        }
    }
}
