import QtQuick

// A stand-in for Backend with the members the main window and the queue pane touch, for the
// cases the real Backend cannot set up: a monitor of a chosen size, a run that is going, the
// view's undo frames, and rows in chosen states. Calls are counted in `calls`.
QtObject {
    id: mock

    // ---- Shell ------------------------------------------------------------------------------
    property string appDataDir: ""
    property string appVersion: "1.0.2"
    property var area: ({ w: 1920, h: 1040 })
    property int textScaleNow: 100
    property bool uiDark: true
    property bool dragScrolling: false
    property bool startSettingsOpen: false
    property var calls: ({})
    function count(name) {
        var c = calls
        c[name] = (c[name] || 0) + 1
        calls = c
    }
    function called(name) { return calls[name] || 0 }
    function compareVersions(a, b) {
        var x = String(a).split("."), y = String(b).split(".")
        for (var i = 0; i < Math.max(x.length, y.length); ++i) {
            var d = (Number(x[i]) || 0) - (Number(y[i]) || 0)
            if (d !== 0)
                return d
        }
        return 0
    }
    function screenArea(w) { return area }
    function setWindowBackdrop(w, c) { count("setWindowBackdrop") }
    function fileUrl(p) { return p === "" ? "" : "file://" + p }
    function localPath(u) { var s = String(u); return s.indexOf("file://") === 0 ? s.substring(7) : s }
    function openPath(p) { count("openPath") }
    function setGrabCursor(on) {}

    // ---- Settings ---------------------------------------------------------------------------
    property string themeMode: "dark"
    property int startView: 0
    property bool tourSeen: false
    property string libraryRoot: ""
    property bool copyMedia: true
    property int libraryCurrent: -1

    // ---- What the rail and the queue header read (the pictures want real-looking values) ----
    readonly property real lockupAspect: 4707.3 / 1270
    readonly property real lockupTagRatio: 1780 / 1270
    property string filter: ""
    property int libraryCount: 0
    property bool scanned: false
    property bool scanning: false
    property int hiddenCount: 0
    property int backupCount: 0
    property bool showBackups: false
    property bool libraryOnly: false
    property bool groupByFolder: false
    property int librarySort: 0
    property int folderRev: 0
    property int libraryLayoutRev: 0
    property real libraryExactHeight: 0
    property var libraryModel: null
    property int collisionCount: 0
    property int collisionRowCount: 0
    property int attentionRowCount: 0
    property int customRowCount: 0
    function setLibraryMetrics(a, b, c, d) {}
    function setQueueFilterText(t) {}
    function queueFindRuns(t) { return [] }
    function queueFindCount(t) { return 0 }

    // ---- The view's undo frames -------------------------------------------------------------
    property int viewNow: 0
    property bool drawerNow: false
    property var undoFrames: []
    property var redoFrames: []
    // The viewNow each frame was taken with, in order.
    property var pushedViews: []
    signal viewRestored()
    function pushUndoForView() {
        count("pushUndoForView")
        undoFrames.push({ view: viewNow, drawer: drawerNow })
        redoFrames = []
        pushedViews.push(viewNow)
    }
    function undo() {
        if (undoFrames.length === 0)
            return
        redoFrames.push({ view: viewNow, drawer: drawerNow })
        var f = undoFrames.pop()
        viewNow = f.view
        drawerNow = f.drawer
        viewRestored()
    }
    function redo() {
        if (redoFrames.length === 0)
            return
        undoFrames.push({ view: viewNow, drawer: drawerNow })
        var f = redoFrames.pop()
        viewNow = f.view
        drawerNow = f.drawer
        viewRestored()
    }

    // ---- Runs -------------------------------------------------------------------------------
    property bool converting: false
    property bool cancelling: false
    property bool queueLocked: false
    property bool reportBusy: false
    property string progressText: ""
    function convert() { count("convert"); converting = true }
    function cancel() { count("cancel"); converting = false }
    function saveBeforeQuit() { count("saveBeforeQuit") }

    // ---- The queue --------------------------------------------------------------------------
    property ListModel queueModel: ListModel {}
    property ListModel conversionsModel: ListModel {}
    property int checkedCount: 0
    property int unreadCount: 0
    readonly property int queueCount: queueModel.count
    property int queueCurrent: -1
    property int queueMarkedCount: 0
    property int anchor: -1
    signal queueChanged()
    signal rowNudged(int i)
    signal copiesShown(int first)
    signal handedOverShown(int row)
    signal reportReady(int row, string title, string destination, string text)
    signal reportsFinished(int written, string folder)
    signal pointerPressed(double x, double y, int button, int modifiers)
    signal pointerReleased()
    signal pointerLanded(bool onControl)
    signal userInput()
    function watchUserInput() {}
    onQueueCurrentChanged: queueChanged()

    function queueMarked(i) { return i >= 0 && i < queueModel.count && queueModel.get(i).marked }
    function setQueueMarked(i, on) {
        if (i < 0 || i >= queueModel.count || queueMarked(i) === on)
            return
        queueModel.setProperty(i, "marked", on)
        queueMarkedCount += on ? 1 : -1
        queueChanged()
    }
    function clearQueueMarks() {
        anchor = -1
        for (var i = 0; i < queueModel.count; ++i)
            setQueueMarked(i, false)
    }
    function selectAnchor(p) { return anchor }
    function setSelectAnchor(p, r) { anchor = r }
    function markQueueRange(a, b) {}
    function markQueueRangeAdd(a, b) {}
    function markAllQueue() {}
    function moveQueueCurrent(d, e) {}
    function toggleCheckedSelection() {}
    function selectionCountFor(i) { return queueMarked(i) ? queueMarkedCount : 1 }
    function beginGesture() {}
    function endGesture() {}
    function setQueueView(a, b) {}
    function nextCollisionRow(a) { return -1 }
    function requestRename(i) {}
    function allQueued(paths) { return false }
    function addPaths(p) { count("addPaths") }
    function addUrls(u) { count("addUrls") }
    function addFolderToQueue(g) { count("addFolderToQueue") }
    function addHeaderToQueue(h) { count("addHeaderToQueue") }
    function setAllChecked(on) {}
    function clearQueue() {}
    function setCheckedRowOrMarked(i, on) {}
    function removeRowOrMarked(i) {}
    function previewReport(i) {}
    function clearRowDestination(i) {}
    function setRowDestination(i, d) {}
    function setRowReportDir(i, d) {}
    function saveReports(f) {}
}
