import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Sesquin
import "library_text.js" as Words

// The library rail: the window's left column. The user names the source folder, has it scanned
// and moves the sessions found there into the queue with a click, a menu or a drag. Every
// block sits in one column; the window places the rail at the left of its split and answers
// its three signals.
Rectangle {
    id: rail

    // A click in the rail put something into the queue: the window shows the Queue tab.
    signal queueTouched()
    // The rail's version line was clicked.
    signal versionRequested()
    // The rail's name lockup was clicked.
    signal aboutRequested()

    // ---- Identity --------------------------------------------------------------------------
    readonly property string versionLine: versionLineFor(backend.appVersion)
    readonly property int versionDrop: 3

    // "Version " and the version without one trailing pre-release word ("1.0 beta 2" gives
    // "Version 1.0"; a word joined to the number, as in "1.0-beta2", stays).
    function versionLineFor(version) {
        return "Version " + String(version).replace(/\s+(alpha|beta|rc)\s*\d*\s*$/i, "")
    }

    // ---- Queue all -------------------------------------------------------------------------
    function queueAll() {
        backend.queueAllVisible()
        queueTouched()
    }

    // ---- The folder prompt -----------------------------------------------------------------
    property real folderFlash: 0
    property bool needFolder: false
    readonly property int pulseUp: Theme.motion > 0 ? 200 : 0
    readonly property int pulseDown: Theme.motion > 0 ? 320 : 0

    function askForFolder() {
        needFolder = true
        folderFade.stop()
        folderLetGo.restart()
        folderPulse.restart()
    }
    function releaseFolderAsk() {
        folderPulse.stop()
        folderLetGo.stop()
        needFolder = false
        folderFade.restart()
    }

    Timer {
        id: folderLetGo
        objectName: "folderLetGo"
        interval: 5000
        onTriggered: rail.releaseFolderAsk()
    }
    // Three rings, up to full light and down to a glow, then up to full light, where it stays
    // until the prompt is released. Each step starts where the one before left off.
    SequentialAnimation {
        id: folderPulse
        objectName: "folderPulse"
        NumberAnimation { target: rail; property: "folderFlash"; to: 1; duration: rail.pulseUp; easing.type: Easing.OutQuad }
        NumberAnimation { target: rail; property: "folderFlash"; to: 0.15; duration: rail.pulseDown; easing.type: Easing.InQuad }
        NumberAnimation { target: rail; property: "folderFlash"; to: 1; duration: rail.pulseUp; easing.type: Easing.OutQuad }
        NumberAnimation { target: rail; property: "folderFlash"; to: 0.15; duration: rail.pulseDown; easing.type: Easing.InQuad }
        NumberAnimation { target: rail; property: "folderFlash"; to: 1; duration: rail.pulseUp; easing.type: Easing.OutQuad }
        NumberAnimation { target: rail; property: "folderFlash"; to: 0.15; duration: rail.pulseDown; easing.type: Easing.InQuad }
        NumberAnimation { target: rail; property: "folderFlash"; to: 1; duration: rail.pulseUp; easing.type: Easing.OutQuad }
    }
    NumberAnimation {
        id: folderFade
        objectName: "folderFade"
        target: rail
        property: "folderFlash"
        to: 0
        duration: Theme.slow
    }

    // ---- The scan --------------------------------------------------------------------------
    // While it runs the Scan button stays busy, so even a quick rescan shows that it ran.
    Timer {
        id: scanHold
        objectName: "scanHold"
        interval: 700
    }
    // Lets a frame with the busy button be drawn before the scan starts.
    Timer {
        id: scanSoon
        objectName: "scanSoon"
        interval: 30
        onTriggered: backend.rescanLibraryFresh()
    }
    readonly property bool scanBusy: backend.scanning || scanHold.running

    // A folder typed in the field is the one scanned, also while another scan runs (the new
    // one takes its place).
    function scanPressed() {
        if (scanBusy && !fieldRow.typedAhead)
            return
        if (fieldRow.typedAhead)
            fieldRow.takeTyped()
        if (String(backend.libraryRoot).trim() === "") {
            askForFolder()
            return
        }
        scanHold.restart()
        scanSoon.restart()
    }

    Connections {
        target: backend
        function onLibraryChanged() {
            if (rail.needFolder && backend.libraryRoot !== "")
                rail.releaseFolderAsk()
        }
    }

    // ---- The folder dialog -----------------------------------------------------------------
    // Where the dialog opens: the present root, or wherever the platform likes when none is
    // set (never a place that is not a folder).
    function dialogStart() {
        return backend.libraryRoot !== "" ? backend.fileUrl(backend.libraryRoot) : ""
    }
    function browse() {
        folderDialog.currentFolder = dialogStart()
        folderDialog.pick()
    }
    function folderChosen(url) {
        backend.chooseLibraryFolder(url)
    }
    FolderPickerOnFirstUse {
        id: folderDialog
        objectName: "folderDialog"
        title: "Choose source folder"
        onChosen: function(folder) { rail.folderChosen(folder) }
    }

    // ---- Texts of the list's empty state ---------------------------------------------------
    // The list's empty state: what it says, and under it what to do.
    // Each call reads the backend afresh.
    function emptyTitle() { return Words.emptyTitle(backend) }
    function emptyHint() { return Words.emptyHint(backend) }
    // The last folder name of a path, "/" and "\" alike, trailing separators ignored.
    function folderLeaf(path) { return Words.folderLeaf(path) }

    // ---- The session menu ------------------------------------------------------------------
    // A right click on a session row asks for the session menu here.
    function openSessionMenu(index, path, queued, copies) {
        sessMenuMaker.get().openFor(index, path, queued, copies)
    }
    readonly property var sessionMenu: sessMenuMaker.item
    OnFirstUse {
        id: sessMenuMaker
        sourceComponent: LibrarySessionMenu {
            objectName: "sessMenu"
            parent: listBox
            onQueueTouched: rail.queueTouched()
        }
    }

    // ---- The window ------------------------------------------------------------------------
    // The window's pane with the keyboard (1 is the library list); -1 outside a window that
    // keeps one.
    readonly property int windowPane: !!Window.window && Window.window.pane !== undefined
                                      ? Window.window.pane : -1
    function setPane(p) {
        var w = Window.window
        if (w && w.pane !== undefined)
            w.pane = p
    }

    // What a library drag moves: the rows themselves stay put.
    Item {
        id: dummyItem
        objectName: "dragDummy"
        width: 1
        height: 1
        visible: false
    }
    readonly property alias dragDummy: dummyItem

    readonly property alias list: listBox.view
    readonly property alias rootField: fieldRow
    // Null until the filter row first stands.
    readonly property var filterBar: filterBarMaker.item
    readonly property alias emptyBox: listBox.emptyBox

    implicitWidth: 250
    color: Theme.rail

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.s4
        spacing: Theme.s3

        LibraryIdentity {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.s1
            rail: rail
        }
        LibraryTitle {
            Layout.fillWidth: true
            rail: rail
        }
        LibraryRootField {
            id: fieldRow
            Layout.fillWidth: true
            rail: rail
        }
        ScanButton {
            Layout.fillWidth: true
            rail: rail
        }
        Text {
            id: note
            objectName: "scanNote"
            Layout.fillWidth: true
            text: rail.needFolder ? "Choose a folder first: click \u2026 or type a path."
                                  : "Scans any drive. Nothing is uploaded."
            color: rail.needFolder && !fieldRow.editing ? Theme.accent : Theme.textFaint
            font.family: Theme.uiFont
            font.pixelSize: 11
            // The prompt is longer than the rail's least width: it wraps, never cut.
            wrapMode: Text.WordWrap
        }
        // The filter row and the hint lines stand once a scan has completed (hidden, they take
        // no room and no spacing). They are made while the first scan walks the disk, so its
        // end only lists the sessions; else the first time they stand.
        MadeWhenWanted {
            id: filterBarMaker
            objectName: "filterBarMaker"
            Layout.fillWidth: true
            wanted: backend.scanned || backend.libraryCount > 0
            ahead: backend.scanning
            url: Qt.resolvedUrl("LibraryFilterBar.qml")
            props: ({ objectName: "filterBar" })
        }
        MadeWhenWanted {
            objectName: "hintMaker"
            Layout.fillWidth: true
            wanted: filterBarMaker.wanted
            ahead: filterBarMaker.ahead
            url: Qt.resolvedUrl("LibraryHint.qml")
            props: ({ objectName: "hint" })
        }
        LibraryList {
            id: listBox
            Layout.fillWidth: true
            Layout.fillHeight: true
            rail: rail
        }
        // The counts of hidden sessions and backups, made as the filter row is.
        MadeWhenWanted {
            objectName: "footerMaker"
            Layout.fillWidth: true
            wanted: backend.scanned || backend.libraryCount > 0 || backend.hiddenCount > 0
                    || backend.backupCount > 0
            ahead: filterBarMaker.ahead
            url: Qt.resolvedUrl("LibraryFooter.qml")
            props: ({ objectName: "footer" })
        }
    }
}
