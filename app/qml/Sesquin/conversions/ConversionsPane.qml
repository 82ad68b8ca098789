import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Sesquin

// The Conversions tab: the history of finished conversions on the left (counts, actions and
// a filter above the list), the selected conversion's report on the right, and between them
// a split the user drags on the report card's left edge. The window lays the pane over its
// whole panes area and fades it in while the Conversions tab is shown.
Item {
    id: convPane

    // The window opens the report-a-problem form with the selected conversion's report.
    signal reportRequested()
    // The window opens the problem-report form for these problem ids.
    signal problemReportRequested(var ids)

    // The window's Home, End, PgUp and PgDown.
    function scrollHome() { historyList.scrollHome() }
    function scrollEnd() { historyList.scrollEnd() }
    function pageUp() { historyList.pageUp() }
    function pageDown() { historyList.pageDown() }

    visible: opacity > 0

    // ---- The existence answers of the selected conversion, held through a deselection ----
    property bool heldExists: true
    property bool heldReportExists: true
    property bool heldSourceExists: true
    readonly property bool liveExists: backend.selectedExists === true
    readonly property bool liveReportExists: backend.selectedReportExists === true
    readonly property bool liveSourceExists: backend.selectedSourceExists === true
    readonly property int liveSelection: backend.selectedConversion === undefined
                                         ? -1 : backend.selectedConversion

    function holdExists() {
        // Read afresh: the mirrors change one by one, in no fixed order.
        var selected = backend.selectedConversion
        if (selected === undefined || selected < 0)
            return
        heldExists = backend.selectedExists === true
        heldReportExists = backend.selectedReportExists === true
        heldSourceExists = backend.selectedSourceExists === true
    }
    onLiveExistsChanged: holdExists()
    onLiveReportExistsChanged: holdExists()
    onLiveSourceExistsChanged: holdExists()
    onLiveSelectionChanged: holdExists()

    // ---- Stamps ----------------------------------------------------------------------------
    readonly property var monthNames: ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                       "Sep", "Oct", "Nov", "Dec"]

    function dayText(d) {
        return Qt.formatDate(d, "yyyy-MM-dd")
    }

    // The time of a stamp of today, else its date.
    function whenShort(w) {
        if (w === undefined || w === null || String(w).length < 16)
            return w === undefined || w === null ? "" : String(w)
        var s = String(w)
        if (s.substring(0, 10) === dayText(new Date()))
            return s.substring(11)
        return s.substring(0, 10)
    }

    // The label of the band that opens a run.
    function runLabel(w) {
        if (w === undefined || w === null || String(w).length < 16)
            return w === undefined || w === null ? "" : String(w)
        var s = String(w)
        var d = s.substring(0, 10)
        var t = s.substring(11)
        var now = new Date()
        if (d === dayText(now))
            return "Today \u00b7 " + t
        var before = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1, 12, 0, 0)
        if (d === dayText(before))
            return "Yesterday \u00b7 " + t
        var year = parseInt(s.substring(0, 4), 10)
        var month = parseInt(s.substring(5, 7), 10)
        var day = parseInt(s.substring(8, 10), 10)
        var date = new Date(year, month - 1, day, 12, 0, 0)
        var name = isNaN(date.getTime()) ? "" : monthNames[date.getMonth()]
        var written = isNaN(date.getTime()) ? d
                      : name + " " + date.getDate() + ", " + date.getFullYear()
        return written + " \u00b7 " + t
    }

    // ---- The split ---------------------------------------------------------------------------
    // The saved width, in window.ini beside the window's own keys. The file is named once, when
    // the pane is made.
    // Only a drag writes it, so a pane that was merely shown leaves the file as it was.
    Component {
        id: sizesComp
        WindowIni { category: "conversions" }
    }
    property WindowIni convSizes: null
    property int savedW: 440
    Component.onCompleted: {
        convSizes = sizesComp.createObject(convPane,
                                           { fileName: backend.appDataDir + "/window.ini" })
        var w = parseInt(convSizes.value("listW", 440), 10)
        savedW = isNaN(w) ? 440 : w
        holdExists()
    }

    QtObject {
        id: convSplit
        objectName: "convSplit"
        readonly property int least: 300
        readonly property real rowW: mainRow.width
        readonly property real gap: Theme.s4
        readonly property real buttonsBare: reportHead.naturalSum + (reportHead.n - 1) * Theme.s1
        readonly property int most: Math.max(least, Math.floor(rowW - gap
                                                               - (buttonsBare + 2 * reportHead.n * 3)))
        readonly property int dragMost: Math.max(least, Math.floor(rowW - gap
                                                 - (buttonsBare + 2 * reportHead.n * Theme.s3)))
        readonly property int listW: Math.max(least, Math.min(most, convPane.savedW))
        property real startX: 0
        property int startW: 0
    }
    // The split's numbers, read by the tests.
    readonly property alias split: convSplit

    function dragTo(windowX) {
        var s = convSplit
        var upper = Math.max(s.dragMost, Math.min(s.startW, s.most))
        var want = Math.floor(s.startW + windowX - s.startX + 0.5)
        savedW = Math.max(s.least, Math.min(upper, want))
        convSizes.setValue("listW", savedW)
    }
    function dragStart(windowX) {
        convSplit.startX = windowX
        convSplit.startW = convSplit.listW
    }

    // ---- Dialogs -----------------------------------------------------------------------------
    FilePicker {
        id: findProject
        objectName: "findProject"
        title: "Where is this project now?"
        fileMode: FileDialog.OpenFile
        nameFilters: ["REAPER projects (*.rpp)", "All files (*)"]
        onAccepted: convPane.acceptProject(selectedFile)
    }
    FilePicker {
        id: findReport
        objectName: "findReport"
        title: "Where is this report now?"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Conversion reports (*.txt)", "All files (*)"]
        onAccepted: convPane.acceptReport(selectedFile)
    }
    function acceptProject(url) { backend.relocateSelected(backend.localPath(url)) }
    function acceptReport(url) { backend.relocateSelectedReport(backend.localPath(url)) }
    function findProjectOpen() { findProject.pick() }
    function findReportOpen() { findReport.pick() }

    DeleteConversionsDialog {
        id: deleteDlg
        objectName: "deleteDlg"
    }
    function askDelete() { deleteDlg.ask() }

    // ---- The window's part of the list's keyboard ----------------------------------------
    // The window sets it while its `pane` is 2 and this tab shows: the list has the keys.
    property bool listFocus: false
    // A left press in the list: the window makes the list its `pane` (2).
    signal listPressed()
    onListFocusChanged: if (listFocus) historyList.takeFocus()
    function takeListFocus() {
        listPressed()
        historyList.takeFocus()
    }

    // ---- Empty state ------------------------------------------------------------------------
    Column {
        id: emptyState
        objectName: "emptyState"
        anchors.centerIn: parent
        spacing: Theme.s2
        visible: backend.totalConversionCount === 0
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Nothing converted yet."
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Finished conversions appear here, one at a time, with their reports."
            color: Theme.textFaint
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
    }

    // ---- Two columns -----------------------------------------------------------------------
    Item {
        id: mainRow
        objectName: "mainRow"
        visible: backend.totalConversionCount > 0
        x: Theme.s5
        y: Theme.s3
        width: Math.max(0, convPane.width - 2 * Theme.s5)
        height: Math.max(0, convPane.height - Theme.s3 + Theme.radius + 1)

        Column {
            id: listCol
            objectName: "listCol"
            width: convSplit.listW
            height: parent.height
            spacing: Theme.s2

            ConversionsHeader {
                id: historyHeader
                host: convPane
                width: parent.width
            }
            ConversionsList {
                id: historyList
                host: convPane
                width: parent.width
                height: Math.max(0, listCol.height - historyHeader.height - listCol.spacing)
            }
        }

        Column {
            id: reportCol
            objectName: "reportCol"
            x: convSplit.listW + Theme.s4
            width: Math.max(0, mainRow.width - x)
            height: parent.height
            spacing: Theme.s2

            ConversionReportHead {
                id: reportHead
                host: convPane
                width: parent.width
            }
            ConversionProblemBanner {
                id: banner
                host: convPane
                width: parent.width
            }
            ConversionReportCard {
                id: reportCard
                host: convPane
                width: parent.width
                height: Math.max(0, reportCol.height - y)
            }
        }

        // The split's edge on the report card's left side.
        Item {
            id: convDrag
            objectName: "convDrag"
            x: reportCol.x - 6
            y: reportCol.y + reportCard.y
            width: 12
            height: reportCard.height
            z: 5
            readonly property bool lit: dragArea.containsMouse || dragArea.pressed

            Rectangle {
                objectName: "convDragLine"
                x: 6
                y: Theme.radius
                width: 1
                height: Math.max(0, convDrag.height - 2 * Theme.radius)
                color: convDrag.lit ? Theme.borderStrong : Theme.clear(Theme.borderStrong)
                Behavior on color { ColorAnimation { duration: Theme.fast } }
            }
            MouseArea {
                id: dragArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.SplitHCursor
                onPressed: function(mouse) {
                    convPane.dragStart(mapToItem(null, mouse.x, mouse.y).x)
                }
                onPositionChanged: function(mouse) {
                    if (pressed)
                        convPane.dragTo(mapToItem(null, mouse.x, mouse.y).x)
                }
            }
        }
    }
}
