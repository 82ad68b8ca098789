import QtQuick

// A stand-in backend for the run bar's timing, hang and failure states: a test drives the run
// by hand (start, steps, a media copy, the end, a hang that only Cancel stops) and every
// change emits convertChanged as the real backend does.
QtObject {
    id: mock

    // Settings and the queue
    property int queueCount: 2
    property int checkedCount: 2
    property int collisionCount: 0
    property int collisionRowCount: 0
    property bool destinationUnset: false
    property int destMode: 1
    property string destPath: ""
    property string destDisplay: "Each project gets its own folder next to its Pro Tools session, holding the project and its report; the media stays where it is."
    property string destSource: ""
    property string libraryRoot: ""
    property bool firstBoot: false
    property int flaggedCount: 0
    property string flaggedText: ""
    property bool copyMedia: false
    property string copyMediaLine: "Stays working if the Pro Tools folder\nis moved or archived."
    property string queueBytesText: ""
    property int preflightPending: 0
    property int preflightTotal: 0
    signal queueChanged()
    signal settingsChanged()
    function resetFlagged() { flaggedCount = 0 }
    function fileUrl(p) { return p === "" ? "" : "file://" + p }
    function localPath(u) { var s = String(u); return s.indexOf("file://") === 0 ? s.substring(7) : s }

    // The run
    property bool converting: false
    property bool cancelling: false
    property bool paused: false
    property bool copying: false
    property real progress: 0
    property real copyProgress: 0
    property string progressText: ""
    property string progressSub: ""
    property string etaText: ""
    property int made: 0
    property int converts: 0
    property int cancels: 0
    // A copy is winding down after a cancel until stopCopy().
    property bool copyStopsLate: false
    signal convertChanged()
    signal conversionsFinished()
    function lastRunMade() { return made }

    function convert() {
        ++converts
        if (converting || cancelling || checkedCount === 0 || collisionCount > 0 || destinationUnset)
            return
        converting = true
        paused = false
        progress = 0
        made = 0
        progressText = "Converting 1 of " + checkedCount + " \u2014 Demo"
        progressSub = "Reading session"
        convertChanged()
    }
    function step(p, sub) {
        progress = p
        progressSub = sub
        convertChanged()
    }
    function startCopy() {
        copying = true
        copyProgress = 0
        progressText = "Copying media for Demo\u2026"
        progressSub = "0 B of 2.0 GB copied"
        convertChanged()
    }
    function copyTick(p) {
        copyProgress = p
        convertChanged()
    }
    function stopCopy() {
        copying = false
        if (cancelling)
            cancelling = false
        convertChanged()
    }
    // The end of a run: `ok` projects made, `bad` failed.
    function finish(ok, bad) {
        converting = false
        paused = false
        progress = 1
        made = ok
        progressText = ok + " converted" + (bad > 0 ? " \u00b7 " + bad + " failed" : "")
        progressSub = ""
        etaText = ""
        convertChanged()
        conversionsFinished()
    }
    function togglePause() {
        if (!converting)
            return
        paused = !paused
        if (paused) {
            progressText = "Paused"
            progressSub = "Finishing the project being written, then holding"
        }
        convertChanged()
    }
    function cancel() {
        ++cancels
        if (!converting)
            return
        converting = false
        cancelling = true
        convertChanged()
        progress = 0
        if (!(copying && copyStopsLate))
            cancelling = false
        convertChanged()
        queueChanged()
    }
}
