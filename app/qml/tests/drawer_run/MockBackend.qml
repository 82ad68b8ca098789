import QtQuick

// The members of Backend the settings drawer reads and writes, with a run that a test can
// start and end (settingsLocked) and a converter whose help text lacks some switches
// (missingFlags). snapshot() is every stored setting at once.
QtObject {
    property bool uiDark: true
    property bool dragScrolling: false
    property bool settingsLocked: false
    property var missingFlags: ["--plain-master", "--no-clip-colors"]
    property string appDataDir: "/home/someone/.config/vantrel"
    property int restoreCalls: 0
    property int openCalls: 0

    property bool revealFolder: true
    property bool notifyFinish: true
    property bool shareAudio: true
    property bool noClick: false
    property bool skipHidden: false
    property bool skipInactive: false
    property bool keepFrozen: false
    property bool dropAltTakes: false
    property bool noStretch: false
    property bool plainFades: false
    property bool tempoRamps: false
    property bool keepInaudible: false
    property bool truncateMidi: false
    property bool plainMaster: false
    property bool noStandIns: false
    property bool preferClap: false
    property bool noPlaceholders: false
    property bool noTrackColors: false
    property bool noClipColors: false
    property int commentsMode: 0
    property int bypassedMode: 0
    property int ptTheme: 0
    property string nameSuffix: ""
    readonly property string suffixStem: "Session"
    readonly property string suffixSanitized: nameSuffix.replace(/[\x00-\x1f"*\/:<>?\\|]/g, "-")
    readonly property string suffixFile: suffixStem + suffixSanitized + ".rpp"

    signal settingsChanged()
    signal converterProbed()

    readonly property var keys: ["revealFolder", "notifyFinish", "shareAudio", "noClick",
        "skipHidden", "skipInactive", "keepFrozen", "dropAltTakes", "noStretch", "plainFades",
        "tempoRamps", "keepInaudible", "truncateMidi", "plainMaster", "noStandIns", "preferClap",
        "noPlaceholders", "noTrackColors", "noClipColors", "commentsMode", "bypassedMode",
        "ptTheme", "nameSuffix"]

    function snapshot() {
        var out = {}
        for (var k of keys)
            out[k] = this[k]
        return JSON.stringify(out)
    }

    function restoreDefaults() { restoreCalls += 1 }
    function openPath(path) { openCalls += 1 }
}
