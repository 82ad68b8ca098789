import QtQuick
import Sesquin

// The run bar across the foot of the work area: where projects go, whether media is copied,
// why Convert is grey, Convert itself, and the one progress display of a run. Two layers take
// turns: the settings layer while no run is on screen, the progress layer from 320 ms after a
// run starts until 520 ms after it ends. Every way of starting a run goes through
// requestConvert().
Rectangle {
    id: bar

    // ---- State ----------------------------------------------------------------------------
    // The progress layer is the one on screen (follows the run with a delay and a hold).
    property bool showProgress: false
    // The width the bar may take: the window's width less the rail at its least and the divider.
    property real room: 1e9
    // Everything in neededWidth that is not a chip label or a chip's side padding; written
    // only by measureFixed(), never bound, so the chip fit cannot feed on the layout it changes.
    property real fixedPart: 0
    // A Convert has been asked for during this launch.
    property bool convertedOnce: false

    // ---- What the bar reads of the backend, with a plain value when a member is absent -----
    readonly property bool runOn: backend.converting === true
    readonly property bool winding: backend.cancelling === true
    readonly property int queueCount: backend.queueCount || 0
    readonly property int checkedCount: backend.checkedCount || 0
    readonly property int collisions: backend.collisionCount || 0
    // Rows taking part in duplicates; never fewer than one group of collisions + 1 rows.
    readonly property int collidingRows: Math.max(backend.collisionRowCount || 0,
                                                  collisions > 0 ? collisions + 1 : 0)
    readonly property bool destUnset: backend.destinationUnset === true
    // Every ticked row's destination is write-protected: nothing could run.
    readonly property string unwritableWhy: backend.unwritableWhy || ""

    // ---- Derived --------------------------------------------------------------------------
    readonly property bool preflighting: (backend.preflightPending || 0) > 0
    readonly property real neededWidth: 280 + Theme.s4 + settingsLayer.chipsWidth + Theme.s4
                                        + 178 + Theme.s3 + 2 * Theme.s5 + Theme.s1
    readonly property var chipFit: fitChips(fixedPart, room, settingsLayer.chipTextW[0],
                                            settingsLayer.chipTextW[1], settingsLayer.chipTextW[2])
    readonly property int chipPad: chipFit[0]
    readonly property int chipCap: chipFit[1]

    // The duplicates sentence names the rows involved, not collisions + 1: two separate pairs
    // are four sessions writing two files.
    readonly property string duplicatesWhy: collisions <= 0 ? ""
        : collidingRows + " sessions would write the same "
          + (collidingRows - collisions > 1 ? "files" : "file")
    readonly property string blockedWhy: {
        if (runOn || queueCount === 0)
            return ""
        if (Theme.queueFilter !== "")
            return "Clear the queue filter to convert"
        if (destUnset)
            return "No folder chosen. Choose a folder beside \u201cProjects go\u201d."
        if (checkedCount === 0)
            return "Nothing selected"
        if (unwritableWhy !== "")
            return unwritableWhy
        return duplicatesWhy
    }
    readonly property string walkTip: collisions > 0 && Theme.queueFilter === "" && blockedWhy !== ""
                                      ? blockedWhy + ". Rename, move or remove one." : blockedWhy
    readonly property string blockedBrief: {
        if (blockedWhy === "")
            return ""
        if (Theme.queueFilter !== "")
            return blockedWhy
        if (destUnset)
            return "No folder"
        if (checkedCount === 0)
            return blockedWhy
        return walkTip
    }

    // The tour's spotlight targets.
    readonly property alias copyItem: settingsLayer.copyItem
    readonly property alias convertItem: settingsLayer.convertItem
    readonly property alias settingsLayer: settingsLayer
    // The progress layer's maker; the layer itself is its `item` once made (a run's start makes it).
    readonly property alias progressLayer: progressLayer
    readonly property alias destDialog: destDialog
    // The delay before the progress layer and the hold after a run, for tests that decide when
    // each one runs out.
    readonly property alias showDelay: progOn
    readonly property alias endHold: progOff

    signal changedClicked()
    signal collisionWalkRequested()
    signal closeSettingsRequested()

    implicitHeight: Theme.bottomBarHeight
    height: Theme.bottomBarHeight
    color: Theme.panel

    // ---- Fitting the chips ----------------------------------------------------------------
    // [side padding, label cap] for the destination chips: the padding gives way first
    // (12, 10, 8), then the cap comes down 2 px at a time; 90 is the floor, fitting or not.
    function fitChips(fixed, space, w0, w1, w2) {
        if (!(fixed > 0))
            return [Theme.s3, 160]
        function labels(cap) { return Math.min(w0, cap) + Math.min(w1, cap) + Math.min(w2, cap) }
        var full = labels(160)
        for (var pad = Theme.s3; pad >= 8; pad -= 2) {
            if (fixed + 6 * pad + full <= space)
                return [pad, 160]
        }
        for (var cap = 158; cap > 90; cap -= 2) {
            if (fixed + 48 + labels(cap) <= space)
                return [8, cap]
        }
        return [8, 90]
    }

    function measureFixed() {
        var w = settingsLayer.chipTextW
        var labels = Math.min(w[0], chipCap) + Math.min(w[1], chipCap) + Math.min(w[2], chipCap)
        var f = Math.ceil(neededWidth - labels - 6 * chipPad)
        if (Math.abs(f - fixedPart) > 0.5)
            fixedPart = f
    }
    onNeededWidthChanged: measureFixed()
    Component.onCompleted: measureFixed()

    // ---- Starting a run -------------------------------------------------------------------
    function requestConvert() {
        if (Theme.queueFilter !== "")
            return
        firstConvertClosesSettings()
        backend.convert()
    }

    // On the first launch the settings drawer closes on the first Convert, once, whatever the
    // run then does.
    function firstConvertClosesSettings() {
        if (backend.firstBoot === true && !convertedOnce)
            closeSettingsRequested()
        convertedOnce = true
    }

    // ---- The destination folder picker ----------------------------------------------------
    // Where the picker opens: the chosen folder when that mode holds one, else the library's
    // source folder, else nowhere in particular.
    function destStartFolder() {
        var p = backend.destMode === 2 && (backend.destPath || "") !== "" ? backend.destPath
                                                                        : (backend.libraryRoot || "")
        return p !== "" ? backend.fileUrl(p) : ""
    }
    // The picked folder becomes the destination; no other switch moves with it.
    function chooseFolder(url) {
        backend.chooseDestFolder(backend.localPath(url))
    }
    function openDestDialog() {
        destDialog.currentFolder = destStartFolder()
        destDialog.pick()
    }

    FolderPickerOnFirstUse {
        id: destDialog
        title: "Choose where converted projects go"
        onChosen: function(folder) { bar.chooseFolder(folder) }
    }

    // ---- Which layer is on screen ---------------------------------------------------------
    // Started, never restarted, by the stream of signals a media copy sends, so the progress
    // layer still arrives 320 ms after the start.
    Timer { id: progOn; interval: 320; onTriggered: bar.showProgress = true }
    Timer { id: progOff; interval: 520; onTriggered: bar.showProgress = false }

    function followRun() {
        if (runOn || winding) {
            progOff.stop()
            if (!showProgress && !progOn.running)
                progOn.start()
        } else {
            progOn.stop()
            if (showProgress)
                progOff.restart()
        }
    }

    Connections {
        target: backend
        ignoreUnknownSignals: true
        function onConvertChanged() { bar.followRun() }
    }

    onShowProgressChanged: {
        if (showProgress) {
            toSettings.stop()
            toProgress.restart()
        } else {
            toProgress.stop()
            toSettings.restart()
        }
    }

    // One layer goes out completely before the other comes in, both ways; no start values,
    // so a swap that reverses half-way carries on from where the opacities stand.
    SequentialAnimation {
        id: toProgress
        NumberAnimation { target: settingsLayer; property: "opacity"; to: 0; duration: Theme.normal; easing.type: Easing.OutQuad }
        NumberAnimation { target: progressLayer; property: "opacity"; to: 1; duration: Theme.normal; easing.type: Easing.InQuad }
    }
    SequentialAnimation {
        id: toSettings
        NumberAnimation { target: progressLayer; property: "opacity"; to: 0; duration: Theme.normal; easing.type: Easing.OutQuad }
        NumberAnimation { target: settingsLayer; property: "opacity"; to: 1; duration: Theme.normal; easing.type: Easing.InQuad }
    }

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.border
    }

    // The progress layer (its part in `item`) is made the first time a run shows it, and made
    // ahead, a piece at a time between frames, while a run waits out its delay; a start makes
    // none of it. Its opacity lives here, where the layers' swap moves it.
    MadeWhenWanted {
        id: progressLayer
        objectName: "progressMaker"
        url: Qt.resolvedUrl("bar/BarProgressLayer.qml")
        props: ({ runBar: bar })
        wanted: bar.showProgress
        ahead: bar.runOn || bar.winding
        anchors.fill: parent
        anchors.leftMargin: Theme.s5
        anchors.rightMargin: Theme.s5
        anchors.topMargin: Theme.s4
        anchors.bottomMargin: Theme.s5
        opacity: 0
        visible: opacity > 0
    }

    BarSettingsLayer {
        id: settingsLayer
        runBar: bar
        anchors.fill: parent
        anchors.leftMargin: Theme.s5
        anchors.rightMargin: Theme.s5
        anchors.topMargin: Theme.s4
        anchors.bottomMargin: Theme.s3
        opacity: 1
        visible: opacity > 0
    }
}
