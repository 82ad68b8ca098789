import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import Sesquin

// The Queue tab: the one list in which the sessions to convert gather. Drops anywhere on the
// pane and the add pickers feed it; the list alone decides the highlight and the current row,
// from the backend's press and release signals.
Item {
    id: pane

    // The window's `pane` is 2: the list holds the keyboard focus.
    property bool listFocus: true
    // Rows moved by one page: a screenful less one row.
    readonly property int pageRows: Math.max(1, Math.floor(list.height / 54) - 1)
    property double lastPageAt: 0

    readonly property alias list: list
    readonly property alias dropArea: drop
    readonly property alias header: header
    readonly property alias warnings: warnings
    readonly property alias emptyState: emptyState
    // Null while the offer has not been made.
    readonly property var tourOffer: tourOfferMaker.item
    readonly property alias toTop: toTop

    signal presetsRequested(int row, string name)
    signal tourRequested()
    // A press landed in the list: the window's `pane` becomes 2.
    signal listPressed()

    // ---- Functions the window calls ------------------------------------------------------
    function scrollHome() { list.glideToPos(0) }
    function scrollEnd() { list.glideToPos(list.count) }
    function topRow() { return Math.round((list.contentY - list.originY) / 54) }
    function pageBy(dir) {
        var now = Date.now()
        var repeating = (now - lastPageAt) < 250
        lastPageAt = now
        var r = topRow() + dir * pageRows
        if (repeating)
            list.jumpToPos(r)
        else
            list.glideToPos(r)
    }
    function pageUp() { pageBy(-1) }
    function pageDown() { pageBy(1) }
    function importFiles() { addFiles.pick() }
    function importFolder() { addFolder.pick() }
    // One step of the duplicates walk: the same walk, with the same position, as a click on
    // the red warning line.
    function walkCollisions() { warnings.walkCollisions() }
    // The folder picked for "Save reports".
    function saveReportsTo(folderUrl) { backend.saveReports(backend.localPath(folderUrl)) }

    // ---- Drops ---------------------------------------------------------------------------
    readonly property string sessionKey: "application/x-sesquin-session"
    readonly property string folderKey: "application/x-sesquin-folder"
    readonly property string headerKey: "application/x-sesquin-header"

    function carries(drag, format) {
        var f = drag.formats || []
        for (var i = 0; i < f.length; ++i)
            if (f[i] === format)
                return true
        return false
    }
    function dragPaths(drag) {
        var out = []
        var urls = drag.urls || []
        for (var i = 0; i < urls.length; ++i)
            out.push(backend.localPath(urls[i]))
        return out
    }
    // True when the drop could add nothing: every dragged session is queued already. A folder
    // or a header may always hold a session not yet queued.
    function wouldAddNothing(drag) {
        if (carries(drag, headerKey) || carries(drag, folderKey))
            return false
        if (carries(drag, sessionKey))
            return backend.allQueued([drag.getDataAsString(sessionKey)])
        if (drag.hasUrls)
            return backend.allQueued(dragPaths(drag))
        return false
    }
    function dragEntered(drag) {
        if (wouldAddNothing(drag))
            drag.accepted = false
    }
    function dropped(d) {
        if (carries(d, headerKey))
            backend.addHeaderToQueue(d.getDataAsString(headerKey))
        else if (carries(d, folderKey))
            backend.addFolderToQueue(d.getDataAsString(folderKey))
        else if (carries(d, sessionKey))
            backend.addPaths([d.getDataAsString(sessionKey)])
        else if (d.hasUrls)
            backend.addUrls(d.urls)
        d.acceptProposedAction()
    }

    Connections {
        target: backend
        function onCopiesShown(first) {
            Qt.callLater(function() {
                list.glideToRow(first)
                backend.queueCurrent = first
            })
        }
        // Sessions another launch handed over: their first row comes into view.
        function onHandedOverShown(row) {
            Qt.callLater(function() { list.glideToRow(row) })
        }
        function onRowNudged(i) {
            Qt.callLater(function() {
                list.glideToRow(i)
                backend.clearQueueMarks()
                backend.setQueueMarked(i, true)
                backend.queueCurrent = i
            })
        }
        function onReportReady(row, title, destination, text) {
            previewDlg.get().show(title, destination, text)
        }
        // The folder opens only when a report went into it; why others did not is the save notice's.
        function onReportsFinished(written, folder) {
            if (written > 0)
                backend.openPath(folder)
        }
    }
    Connections {
        target: list
        // The first session to reach the queue retires the tour offer for good.
        function onCountChanged() {
            if (list.count > 0 && !backend.tourSeen)
                backend.tourSeen = true
        }
    }

    DropArea {
        id: drop
        objectName: "queueDrop"
        anchors.fill: parent
        keys: ["text/uri-list", pane.sessionKey, pane.folderKey, pane.headerKey]
        onEntered: function(drag) { pane.dragEntered(drag) }
        onDropped: function(d) { pane.dropped(d) }
        onContainsDragChanged: {
            if (containsDrag) {
                ringFade.restart()
            } else {
                ringFade.stop()
                ring.opacity = 0
            }
        }
    }

    onListFocusChanged: if (listFocus) list.forceActiveFocus()

    // True when a window point lies on the pane's header or warnings line.
    function onOwnLines(x, y) {
        var lines = [header, warnings]
        for (var i = 0; i < lines.length; ++i) {
            var q = lines[i].mapFromItem(null, x, y)
            if (lines[i].visible && q.x >= 0 && q.y >= 0 && q.x < lines[i].width && q.y < lines[i].height)
                return true
        }
        return false
    }

    // ---- The pane's windows, each made when it first opens -------------------------------
    // Each is given by its file, so its types too are compiled when it first opens.
    OnFirstUse {
        id: rowSettingsDlg
        url: Qt.resolvedUrl("../dialogs/RowSettingsDialog.qml")
    }
    Connections {
        target: rowSettingsDlg.item
        function onPresetsRequested(i, n) { pane.presetsRequested(i, n) }
        function onChooseFolder(i) { list.pickDest(i) }
        function onChooseReportFolder(i) {
            rowReportDest.forRow = i
            rowReportDest.pick()
        }
    }
    OnFirstUse {
        id: previewDlg
        url: Qt.resolvedUrl("../dialogs/PreviewReportDialog.qml")
    }
    OnFirstUse {
        id: detailsDlg
        url: Qt.resolvedUrl("../dialogs/SessionDetailsDialog.qml")
    }
    OnFirstUse {
        id: duplicateDlg
        url: Qt.resolvedUrl("../dialogs/DuplicateDialog.qml")
    }
    Connections {
        target: duplicateDlg.item
        function onEditSettings(r, n) { rowSettingsDlg.get().openFor(r, n) }
    }

    ColumnLayout {
        id: queueCol
        anchors.fill: parent
        anchors.leftMargin: Theme.s5
        anchors.rightMargin: Theme.s5
        anchors.topMargin: Theme.s3
        anchors.bottomMargin: 0
        spacing: Theme.s3

        // ---- Dialogs and pickers the pane owns ----------------------------------------
        // The folder pickers are made the first time each is picked.
        FolderPickerOnFirstUse {
            id: rowReportDest
            property int forRow: -1
            title: "Choose a folder for this report"
            currentFolder: backend.libraryRoot !== "" ? backend.fileUrl(backend.libraryRoot) : ""
            onChosen: function(folder) { backend.setRowReportDir(forRow, backend.localPath(folder)) }
        }
        FolderPickerOnFirstUse {
            id: reportFolder
            objectName: "reportFolder"
            title: "Choose a folder for reports"
            currentFolder: backend.libraryRoot !== "" ? backend.fileUrl(backend.libraryRoot) : ""
            onChosen: function(folder) { pane.saveReportsTo(folder) }
        }
        FolderPickerOnFirstUse {
            id: rowDest
            objectName: "rowDest"
            property int forRow: -1
            property int count: 1
            title: count > 1 ? "Choose a folder for these " + count + " projects"
                             : "Choose a folder for this project"
            currentFolder: backend.libraryRoot !== "" ? backend.fileUrl(backend.libraryRoot) : ""
            onChosen: function(folder) { backend.setRowDestination(forRow, backend.localPath(folder)) }
        }
        FilesPicker {
            id: addFiles
            objectName: "addFiles"
            title: "Choose Pro Tools sessions"
            nameFilters: ["Pro Tools sessions (*.ptx)", "All files (*)"]
            currentFolder: backend.libraryRoot !== "" ? backend.fileUrl(backend.libraryRoot) : ""
            onAccepted: backend.addUrls(selectedFiles)
        }
        FolderPickerOnFirstUse {
            id: addFolder
            objectName: "addFolder"
            title: "Choose a folder of Pro Tools sessions"
            currentFolder: backend.libraryRoot !== "" ? backend.fileUrl(backend.libraryRoot) : ""
            onChosen: function(folder) { backend.addUrls([folder]) }
        }

        // ---- Header and warnings --------------------------------------------------------
        QueueHeader {
            id: header
            objectName: "queueHeader"
            Layout.fillWidth: true
            onSaveReportsRequested: reportFolder.pick()
        }
        QueueWarnings {
            id: warnings
            objectName: "queueWarnings"
            Layout.fillWidth: true
            list: list
        }

        // ---- The list ------------------------------------------------------------------
        Item {
            id: listBox
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Rows scrolled under the top edge fade out there; there is never a bottom fade.
            Rectangle {
                z: 2
                width: parent.width
                height: 14
                opacity: list.contentY > list.originY + 1 ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(Theme.bg.r, Theme.bg.g, Theme.bg.b, 0.8) }
                    GradientStop { position: 1; color: Theme.clear(Theme.bg) }
                }
            }

            Item {
                id: listClip
                x: -28
                width: listBox.width + 28
                height: listBox.height
                clip: true

                ListView {
                    id: list
                    objectName: "queueList"
                    x: 28
                    width: listBox.width
                    height: listBox.height
                    interactive: false
                    keyNavigationEnabled: false
                    spacing: 0
                    clip: false
                    boundsBehavior: Flickable.StopAtBounds
                    opacity: backend.queueLocked ? 0.72 : 1
                    Behavior on opacity { NumberAnimation { duration: Theme.normal } }
                    focus: pane.listFocus
                    model: QueueRows { id: qdm; list: list }
                    cacheBuffer: 108
                    bottomMargin: removeSlack

                    property int followedRow: -1
                    property int holdRow: -1
                    property bool holdFired: false
                    property bool letGoOnRelease: false
                    property Item cursorOwner: null
                    property int cursorWant: Qt.ArrowCursor
                    property bool gripHeld: false
                    property Item dragRow: null
                    property Item dragCard: null
                    property int dragEdge: 0
                    property bool dragFramed: false

                    // ---- The filter ------------------------------------------------------
                    property string findText: ""
                    property bool findSettling: false
                    property int findRows: -1
                    property real removeSlack: 0
                    // The rows of a run's last batch leave in the layout after the run has
                    // ended: they go at once too, for a moment after the end.
                    property bool runConverting: backend.converting
                    onRunConvertingChanged: if (!runConverting) runRowsHold.restart()
                    property bool quickRows: runConverting || runRowsHold.running
                    Timer {
                        id: runRowsHold
                        interval: 500
                    }

                    function applyFind(w) { qdm.applyFind(w) }
                    function syncFind() { qdm.syncFind(findText) }
                    // Plain assignments in this order, so no row sees the new words before the
                    // settling flag is up.
                    function setFind(w) {
                        findSettling = true
                        applyFind(w)
                        findText = w
                        Theme.queueFilter = w
                        backend.setQueueFilterText(w)
                        findSettle.restart()
                        if (w !== "")
                            contentY = originY
                    }
                    Timer {
                        id: findSettle
                        interval: 200
                        onTriggered: list.findSettling = false
                    }
                    Connections {
                        target: backend
                        function onQueueChanged() {
                            if (list.findText !== "" && backend.queueCount !== list.findRows)
                                list.syncFind()
                        }
                    }
                    Connections {
                        target: backend.queueModel
                        // A reset announces every row anew, and under a filter a new row joins
                        // no group by itself: the group is made again, also when the count held.
                        function onModelReset() {
                            if (list.findText === "")
                                return
                            list.applyFind(list.findText)
                            Qt.callLater(function() {
                                if (list.findText !== "")
                                    list.applyFind(list.findText)
                            })
                        }
                        // A removal at the end of a list scrolled to its end: the bottom margin
                        // takes up what leaves, so the view is not clamped up in one frame.
                        function onRowsAboutToBeRemoved(parent, first, last) {
                            if (last !== backend.queueCount - 1)
                                return
                            if (!list.atYEnd || list.contentHeight <= list.height)
                                return
                            slackClose.stop()
                            list.removeSlack = 54 * (last - first + 1)
                            slackClose.restart()
                        }
                    }
                    SequentialAnimation {
                        id: slackClose
                        PauseAnimation { duration: Theme.fast }
                        NumberAnimation {
                            target: list
                            property: "removeSlack"
                            to: 0
                            duration: Theme.normal
                            easing.type: Easing.OutCubic
                        }
                    }

                    // ---- Reordering by the grip ------------------------------------------
                    function dragMove(from, to) { dragDriver.move(from, to) }
                    function endDrag(landed) { dragDriver.end(landed) }
                    // A press that became a drag is no click: letting go un-highlights nothing.
                    function dragBegan() {
                        holdRename.stop()
                        letGoOnRelease = false
                        holdRow = -1
                    }
                    QueueDragDriver {
                        id: dragDriver
                        objectName: "dragDriver"
                        list: list
                    }

                    // ---- Row transitions -------------------------------------------------
                    add: Transition {
                        enabled: !list.findSettling
                        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.normal }
                        NumberAnimation { property: "x"; from: -28; to: 0; duration: Theme.normal; easing.type: Easing.OutCubic }
                    }
                    // During a run rows leave faster than they could fade or slide: they go at
                    // once, and the rows under them close up at once, so no row is ever drawn
                    // over another and only the row being converted reads "Converting…".
                    remove: Transition {
                        enabled: !list.findSettling && !backend.bulkQueueChange && !list.quickRows
                        NumberAnimation { property: "opacity"; to: 0; duration: Theme.fast }
                        NumberAnimation { property: "x"; to: 20; duration: Theme.fast; easing.type: Easing.InCubic }
                    }
                    move: Transition {
                        enabled: !list.findSettling && !list.dragRow
                        NumberAnimation { property: "y"; duration: Theme.normal; easing.type: Easing.OutCubic }
                    }
                    displaced: Transition {
                        enabled: !list.findSettling && !list.quickRows
                        NumberAnimation { property: "y"; duration: list.dragRow ? Theme.fast : Theme.normal; easing.type: Easing.OutCubic }
                        // A row pushed while it was still coming in ends whole.
                        NumberAnimation { property: "opacity"; to: 1; duration: Theme.fast }
                        NumberAnimation { property: "x"; to: 0; duration: Theme.fast }
                    }
                    removeDisplaced: Transition {
                        enabled: !list.findSettling && !list.quickRows
                        SequentialAnimation {
                            PauseAnimation { duration: backend.bulkQueueChange ? 0 : Theme.fast }
                            NumberAnimation { property: "y"; duration: Theme.normal; easing.type: Easing.OutCubic }
                        }
                        NumberAnimation { property: "opacity"; to: 1; duration: Theme.fast }
                        NumberAnimation { property: "x"; to: 0; duration: Theme.fast }
                    }

                    // Nothing matches the filter: said in the middle of the queue's area as if
                    // the drawer were closed, so it stays put while the drawer opens.
                    Text {
                        objectName: "noMatch"
                        parent: list
                        width: list.width
                        y: Math.round((list.height + Theme.drawerLift - height) / 2)
                        visible: list.findText !== "" && warnings.findBox.found === 0
                        text: "No sessions match the filter."
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: Theme.textMuted
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSizeSmall
                    }

                    ScrollBar.vertical: ScrollBar {
                        id: queueBar
                        parent: listBox
                        x: listBox.width + 5
                        y: 0
                        height: listBox.height
                    }

                    BriskWheel { target: list; perLine: 40 }
                    AutoScroll { target: list }

                    // ---- Glide and jump -------------------------------------------------
                    function landing(r) {
                        var top = originY
                        var max = top + Math.max(0, contentHeight - height)
                        return Math.max(top, Math.min(max, top + r * 54))
                    }
                    // Glides to queue row r; while filtered to its place among the rows shown,
                    // and nowhere for a row the filter hides.
                    function glideToRow(r) {
                        var p = findText === "" ? r : qdm.positionOf(r)
                        if (p < 0)
                            return
                        glideToPos(p, r)
                    }
                    // Glides to list position p. `row`, when given, is the row the caller
                    // makes current next: the glide claims the follow for it. A move of the
                    // view alone (paging, Home, End, back to top) leaves the follow with the
                    // current row, so the next queue change does not pull the view back to it.
                    function glideToPos(p, row) {
                        glide.stop()
                        cancelFlick()
                        var target = landing(p)
                        if (Math.abs(target - contentY) < 1)
                            return
                        followedRow = row === undefined ? backend.queueCurrent : row
                        glide.from = contentY
                        glide.to = target
                        glide.start()
                    }
                    function jumpToRow(r) {
                        jumpToPos(r)
                        followedRow = r
                    }
                    // The view at list position p at once; the follow stays with the current row.
                    function jumpToPos(p) {
                        glide.stop()
                        cancelFlick()
                        contentY = landing(p)
                        followedRow = backend.queueCurrent
                    }

                    // ---- What the rows ask of the list ----------------------------------
                    function pickDest(i) {
                        rowDest.forRow = i
                        rowDest.count = backend.selectionCountFor(i)
                        rowDest.pick()
                    }
                    function rowSettings(i, name) { rowSettingsDlg.get().openFor(i, name) }
                    function rowDetails(i) { detailsDlg.get().openFor(i) }
                    function duplicateRow(i, name) { duplicateDlg.get().openFor(i, name) }
                    function reportView() {
                        var first = Math.max(0, Math.floor(contentY / 54))
                        var last = Math.ceil((contentY + height) / 54)
                        backend.setQueueView(first, last)
                    }

                    onContentYChanged: reportView()
                    onHeightChanged: reportView()
                    Component.onCompleted: reportView()

                    NumberAnimation {
                        id: glide
                        target: list
                        property: "contentY"
                        duration: 360
                        easing.type: Easing.InOutCubic
                    }

                    // ---- Selection from the press observer --------------------------------
                    function rowItemAt(lx, ly) {
                        var item = itemAt(lx + contentX, ly + contentY)
                        return item && item.rowIndex !== undefined ? item : null
                    }
                    function hit(item, fn, x, y) {
                        return !!item && typeof item[fn] === "function" && item[fn](x, y)
                    }
                    function pressAt(x, y, button, modifiers) {
                        if (!visible || Theme.tourUp || Theme.popupsOpen > 0)
                            return
                        // The back-to-top circle over the rows takes its own press.
                        var t = toTop.mapFromItem(null, x, y)
                        if (toTop.visible && t.x >= 0 && t.y >= 0 && t.x < toTop.width && t.y < toTop.height)
                            return
                        var p = mapFromItem(null, x, y)
                        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) {
                            // The pane's own header and warnings line act on the highlight
                            // ("Save 2 reports"): a press there keeps it.
                            if (pane.onOwnLines(x, y))
                                return
                            backend.queueCurrent = -1
                            backend.clearQueueMarks()
                            return
                        }
                        forceActiveFocus()
                        pane.listPressed()
                        var item = rowItemAt(p.x, p.y)
                        // A press inside a rename editor belongs to the editor.
                        if (hit(item, "pointOnEditor", x, y))
                            return
                        var idx = item ? item.rowIndex : -1
                        var right = button === Qt.RightButton
                        if (idx < 0) {
                            if (!right) {
                                backend.clearQueueMarks()
                                backend.queueCurrent = -1
                            }
                            return
                        }
                        var shift = (modifiers & Qt.ShiftModifier) !== 0
                        var ctrl = (modifiers & Qt.ControlModifier) !== 0
                        var marked = backend.queueMarked(idx)
                        if (!shift && !ctrl && !right && !marked && hit(item, "pointOnRemove", x, y))
                            return
                        var anchor = backend.selectAnchor(0)
                        if (shift && ctrl) {
                            backend.markQueueRangeAdd(anchor >= 0 ? anchor : idx, idx)
                        } else if (ctrl) {
                            backend.setQueueMarked(idx, !marked)
                            backend.setSelectAnchor(0, idx)
                        } else if (shift) {
                            backend.markQueueRange(anchor >= 0 ? anchor : idx, idx)
                        } else if (!marked) {
                            backend.beginGesture()
                            backend.clearQueueMarks()
                            backend.setQueueMarked(idx, true)
                            backend.endGesture()
                            backend.setSelectAnchor(0, idx)
                        } else if (!right) {
                            holdRow = idx
                            holdFired = false
                            letGoOnRelease = !hit(item, "pointOnTick", x, y) && !hit(item, "pointOnRemove", x, y)
                            if (hit(item, "pointOnName", x, y))
                                holdRename.restart()
                        }
                        backend.queueCurrent = idx
                    }
                    function releaseAt() {
                        holdRename.stop()
                        if (letGoOnRelease && !holdFired && holdRow >= 0) {
                            backend.setQueueMarked(holdRow, false)
                            if (backend.queueMarkedCount === 0)
                                backend.queueCurrent = -1
                        }
                        holdRow = -1
                        holdFired = false
                        letGoOnRelease = false
                    }

                    Timer {
                        id: holdRename
                        interval: 550
                        onTriggered: {
                            if (list.holdRow >= 0) {
                                backend.requestRename(list.holdRow)
                                list.holdFired = true
                            }
                        }
                    }

                    Connections {
                        target: backend
                        function onPointerPressed(x, y, button, modifiers) { list.pressAt(x, y, button, modifiers) }
                        function onPointerReleased() { list.releaseAt() }
                        // The view keeps the current row in sight, once per change of it.
                        function onQueueChanged() {
                            if (backend.queueCurrent === list.followedRow)
                                return
                            list.followedRow = backend.queueCurrent
                            if (list.dragRow || glide.running)
                                return
                            var at = list.findText === "" ? list.followedRow : qdm.positionOf(list.followedRow)
                            if (at >= 0)
                                list.positionViewAtIndex(at, ListView.Contain)
                        }
                    }

                    // ---- Keys ------------------------------------------------------------
                    Keys.onPressed: function(event) {
                        var shift = (event.modifiers & Qt.ShiftModifier) !== 0
                        switch (event.key) {
                        case Qt.Key_Up:
                            backend.moveQueueCurrent(-1, shift)
                            event.accepted = true
                            break
                        case Qt.Key_Down:
                            backend.moveQueueCurrent(1, shift)
                            event.accepted = true
                            break
                        case Qt.Key_Return:
                        case Qt.Key_Enter:
                            if ((event.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) === 0) {
                                backend.toggleCheckedSelection()
                                event.accepted = true
                            }
                            break
                        case Qt.Key_Home:
                            backend.queueCurrent = 0
                            event.accepted = true
                            break
                        case Qt.Key_End:
                            backend.queueCurrent = backend.queueCount - 1
                            event.accepted = true
                            break
                        default:
                            break
                        }
                    }

                    // ---- The queue's own menu, under the rows ------------------------------
                    MouseArea {
                        parent: list
                        anchors.fill: parent
                        z: -1
                        acceptedButtons: Qt.RightButton
                        onClicked: function(mouse) { queueMenuMaker.get().popup() }
                    }
                    OnFirstUse {
                        id: queueMenuMaker
                        sourceComponent: DarkMenu {
                            objectName: "queueMenu"
                            title: "Queue"
                            Action { text: "Add files…"; onTriggered: addFiles.pick() }
                            Action { text: "Add folder…"; onTriggered: addFolder.pick() }
                            DarkMenu.Sep {}
                            Action {
                                text: "Select every row"
                                enabled: backend.queueCount > 0 && backend.checkedCount < backend.queueCount
                                onTriggered: backend.setAllChecked(true)
                            }
                            Action {
                                text: "Deselect every row"
                                enabled: backend.checkedCount > 0
                                onTriggered: backend.setAllChecked(false)
                            }
                            DarkMenu.Sep {}
                            Action {
                                text: "Highlight every row"
                                enabled: backend.queueCount > 0
                                onTriggered: backend.markAllQueue()
                            }
                            Action {
                                text: "Clear highlight"
                                enabled: backend.queueMarkedCount > 0
                                onTriggered: backend.clearQueueMarks()
                            }
                            DarkMenu.Sep {}
                            Action {
                                text: "Clear queue"
                                enabled: backend.queueCount > 0
                                onTriggered: backend.clearQueue()
                            }
                        }
                    }

                    // ---- The pointer's shape over the rows, above them ---------------------
                    MouseArea {
                        objectName: "pointerLayer"
                        parent: list
                        anchors.fill: parent
                        z: 60
                        acceptedButtons: Qt.NoButton
                        hoverEnabled: false
                        cursorShape: (list.dragRow || list.gripHeld) ? Qt.ClosedHandCursor
                                     : list.cursorOwner ? list.cursorWant
                                     : Qt.ArrowCursor
                    }
                }
            }
        }
    }

    // ---- Empty queue and tour offer ----
    EmptyQueue {
        id: emptyState
        objectName: "emptyState"
        x: queueCol.x + listBox.x
        y: queueCol.y + listBox.y
        width: list.width
        height: list.height
        paneHeight: pane.height
        onChooseFiles: pane.importFiles()
    }
    // The tour's offer is made only by a start that has not seen the tour; once made it stays
    // through its own fade when the tour is seen.
    MadeWhenWanted {
        id: tourOfferMaker
        objectName: "tourOfferMaker"
        x: queueCol.x
        y: queueCol.y
        z: 5
        visible: true
        wanted: !backend.tourSeen
        url: Qt.resolvedUrl("TourOffer.qml")
        props: ({ objectName: "tourOffer" })
    }
    Connections {
        target: tourOfferMaker.item
        function onTourRequested() { pane.tourRequested() }
    }

    // The drop ring: the one highlight of an accepted drag over the pane.
    Rectangle {
        id: ring
        objectName: "dropRing"
        anchors.fill: parent
        opacity: 0
        visible: opacity > 0
        color: Theme.lift(0.03)
        border.width: 2
        border.color: Theme.accent
        radius: Theme.radius
        NumberAnimation {
            id: ringFade
            target: ring
            property: "opacity"
            to: 1
            duration: Theme.fast
        }
    }

    // ---- Back to top ----
    BackToTop {
        id: toTop
        objectName: "toTop"
        list: pane.list
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.s4
    }
}
