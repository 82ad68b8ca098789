import QtQuick

// A stand-in for Backend with the members the start-up windows touch, driven by the test:
// what the start-up questions answer, the update check's answer, and the signals of a run.
// Calls are recorded with the time they came.
QtObject {
    id: mock

    property string appVersion: "1.0.2"
    property int appBuildNumber: 308
    property string appBuild: ""
    property string websiteUrl: "https://vantrel.com"
    // The shipped name lockups' proportions (4707.3 x 1270, and 4707.3 x 1780 with the tagline).
    readonly property real lockupAspect: 4707.3 / 1270
    readonly property real lockupTagRatio: 1780 / 1270
    property string appDataDir: "/tmp/vantrel-data"
    property bool usageFeature: true
    property bool usageAsked: false
    property bool usageShare: false
    property bool crashOffer: true
    property bool checkUpdatesOnLaunch: true
    property bool converting: false
    property string themeMode: "dark"
    property int textScale: 100
    property int textScaleNow: 100
    property bool updateNeedsTerms: false
    property bool updateInstallable: true

    // What the start-up asks.
    property bool reopenAppSettings: false
    property string upgradedFrom: ""
    property bool restartAnswer: false
    property var notes: [{ version: "1.0.2", groups: [{ name: "New", items: ["vantrel runs on Linux."] }] }]
    property var problemIds: []
    // The update check's answer, sent 50 ms after it is asked.
    property bool answerOk: true
    property string answerLatest: "1.0.2"
    property string skipped: ""
    property bool installAnswer: false

    property var calls: []
    property real t0: Date.now()
    // The clock calls are recorded by: a function the test sets, else the ms since t0.
    property var clock: null
    function record(name) {
        var c = calls
        c.push({ name: name, at: clock ? clock() : Date.now() - t0 })
        calls = c
    }
    function called(name) {
        var n = 0
        for (var i = 0; i < calls.length; ++i)
            if (calls[i].name === name)
                ++n
        return n
    }

    signal settingsChanged()
    signal usageChanged()
    signal openRefused(string path)
    signal updateStateChanged()
    signal lastRunEndedUnexpectedly()
    signal updateCheck(bool ok, string latest, string url, string notes, string error)
    signal updateTermsReady(bool ok, string text, string message)
    signal updateDownloadProgress(real got, real total)
    signal updateDownloadDone(bool ok, string message)
    signal problemsFound(int count)
    signal olderSessionsRefused(var names)
    signal sessionsRefused(var paths, string why)
    signal pickerRefused(string why)
    signal pickerGaveNoFolder()
    signal userInput()
    function watchUserInput() {}

    function compareVersions(a, b) {
        var x = String(a).split("."), y = String(b).split(".")
        for (var i = 0; i < Math.max(x.length, y.length); ++i) {
            var d = (Number(x[i]) || 0) - (Number(y[i]) || 0)
            if (d !== 0)
                return d
        }
        return 0
    }
    function isNewer(v) { return compareVersions(v, appVersion) > 0 }
    function releaseNotes() { return notes }
    function takeReopenAppSettings() {
        var was = reopenAppSettings
        reopenAppSettings = false
        return was
    }
    function takeUpgradedFrom() {
        var was = upgradedFrom
        upgradedFrom = ""
        return was
    }
    function startRestartedCopy() { record("startRestartedCopy"); return restartAnswer }
    function crashDetails() { return "vantrel 1.0.2 (build 308) | Linux | closed unexpectedly while idle" }
    function runProblemIds() { return problemIds }
    function textScaleFits(w, s) { return true }
    function answerUsage(yes) {
        record(yes ? "answerYes" : "answerNo")
        usageAsked = true
        usageShare = yes
    }
    // The last usage summary and why it was not sent ("" when it was), as a test sets them.
    property string saveNotice: ""
    function dismissSaveNotice() { saveNotice = "" }
    property string convertNotice: ""
    function dismissConvertNotice() { convertNotice = "" }
    property string dataNotice: ""
    function dismissDataNotice() { dataNotice = "" }
    property string lastSummary: ""
    property string lastNotSent: ""
    function lastUsageSummary() { return lastSummary }
    function lastUsageNotSent() { return lastNotSent }
    function skippedVersion() { return skipped }
    function skipVersion(v) { skipped = v }
    function checkForUpdates() {
        record("checkForUpdates")
        answer.start()
    }
    function fetchUpdateTerms() {}
    function acceptUpdateTerms() {}
    function downloadUpdate() { record("downloadUpdate") }
    function cancelUpdateDownload() { record("cancelUpdateDownload") }
    function installUpdate() { record("installUpdate"); return installAnswer }
    property string licenses: ""
    function licenseFilesDir() { return licenses }
    property var licenseNames: []
    function licenseFiles() { return licenseNames }
    function copyText(t) {}
    function openPath(p) { record("openPath " + p) }
    function openUrl(u) { record("openUrl " + u) }
    function saveBeforeQuit() { record("saveBeforeQuit") }

    property Timer answer: Timer {
        interval: 50
        onTriggered: mock.updateCheck(mock.answerOk, mock.answerOk ? mock.answerLatest : "", "",
                                      "Faster.", mock.answerOk ? "" : "no connection")
    }
}
