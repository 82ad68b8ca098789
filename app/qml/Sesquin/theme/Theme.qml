pragma Singleton
import QtQuick
import "report_colour.js" as ReportColour
import "logo_looks.js" as LogoLooks

// The look of the application in one place: every colour, step, radius, face, size and
// duration, in the dark and the light look, plus the few flags two windows share without
// seeing each other. A singleton cannot see the context's `backend`: the main window feeds
// `mode` from the saved choice and `systemDark` from the desktop's setting.
QtObject {
    // The interface's trace lines (menus opened and closed, the window's opening size, the usage
    // question waiting): off unless asked for with QT_LOGGING_RULES="vantrel.trace.debug=true",
    // so a user's terminal stays quiet. console.log(Theme.trace, ...) writes one.
    readonly property LoggingCategory trace: LoggingCategory {
        name: "vantrel.trace"
        defaultLogLevel: LoggingCategory.Warning
    }

    id: theme

    // ---- Mode and look --------------------------------------------------------------------
    // "dark", "light" or "system"; anything else counts as "system". "system" is the desktop's
    // light or dark setting, which the main window feeds into `systemDark` from the backend
    // (dark when the desktop's setting is unknown; under Qt 6.4, which publishes none, always).
    property string mode: "dark"
    property bool systemDark: true
    readonly property bool dark: mode === "light" ? false : mode === "dark" ? true : systemDark

    // ---- Colours --------------------------------------------------------------------------
    readonly property color bgDark: "#131316"
    readonly property color bgLight: "#f6f7f9"
    readonly property color bg: dark ? bgDark : bgLight
    readonly property color rail: dark ? "#17171a" : "#fbfbfd"
    readonly property color panel: dark ? "#1b1b1f" : "#ffffff"
    readonly property color surface: dark ? "#212127" : "#ffffff"
    readonly property color raised: dark ? "#282830" : "#f3f4f7"
    readonly property color hover: dark ? "#2f2f38" : "#ebedf1"
    readonly property color border: dark ? "#2c2c33" : "#e0e2e8"
    readonly property color borderStrong: dark ? "#43434d" : "#b4b7c0"
    readonly property color controlBorder: dark ? "#50505c" : "#a9adb7"
    readonly property color rule: dark ? "#3c3c46" : "#d2d5dc"
    readonly property color text: dark ? "#e6e6ea" : "#1b1b20"
    readonly property color textMuted: dark ? "#a3a3ab" : "#54545e"
    readonly property color textFaint: dark ? "#9494a0" : "#6f6f7a"
    readonly property color reportBg: dark ? "#17181c" : "#e9ebef"
    readonly property color reportInk: dark ? "#a8a8b2" : "#3c3d45"
    readonly property color reportRed: dark ? "#dd7676" : "#b3261e"
    readonly property color reportAmber: dark ? "#f0c24b" : "#8f6a00"
    readonly property color reportOk: dark ? "#7cc48c" : "#2f7a45"
    readonly property color accent: dark ? "#6db8a7" : "#2c8570"
    readonly property color accentDim: dark ? "#3d6a61" : "#a8d6c9"
    readonly property color countsText: accent
    readonly property color ok: dark ? "#7cc48c" : "#2f8047"
    readonly property color attention: dark ? "#f0c24b" : "#a87d00"
    readonly property color danger: dark ? "#dd7676" : "#b03c3c"
    readonly property color okDot: dark ? ok : "#43b866"
    readonly property color attentionDot: dark ? attention : "#e8b100"
    readonly property color dangerDot: dark ? danger : "#e05252"
    readonly property color accentDot: dark ? accent : "#3aa88d"
    readonly property color selection: accentDim
    readonly property color dim: dark ? "#a0000000" : "#66000000"

    // ---- Spacing and corners --------------------------------------------------------------
    readonly property int s1: 4
    readonly property int s2: 8
    readonly property int s3: 12
    readonly property int s4: 16
    readonly property int s5: 24
    readonly property int s6: 32
    readonly property int radius: 6
    readonly property int radiusSmall: 4

    // ---- Type -----------------------------------------------------------------------------
    readonly property string uiFont: Qt.platform.os === "windows" ? "Segoe UI"
                                                                  : Qt.application.font.family
    readonly property string monoFont: Qt.platform.os === "windows" ? "Consolas"
                                       : (isMac ? "Menlo" : "Monospace")
    property FontLoader brandFace: FontLoader { source: "qrc:/fonts/SchibstedGrotesk-VF.ttf" }
    property FontLoader productFace: FontLoader { source: "qrc:/fonts/MonaSans-VF.ttf" }
    readonly property string brandFont: brandFace.status === FontLoader.Ready ? brandFace.name
                                                                              : uiFont
    readonly property string productFont: productFace.status === FontLoader.Ready
                                          ? productFace.name : uiFont
    readonly property int fontSize: 13
    readonly property int fontSizeSmall: 12
    readonly property int fontSizeTitle: 15
    readonly property int fontSizeMono: 12

    // ---- Platform words -------------------------------------------------------------------
    readonly property bool isMac: Qt.platform.os === "osx" || Qt.platform.os === "macos"
    readonly property string bin: isMac ? "Trash"
                                  : (Qt.platform.os === "windows" ? "Recycle Bin" : "trash")
    readonly property string revealIn: isMac ? "in Finder" : "in folder"

    // ---- Motion ---------------------------------------------------------------------------
    property real motion: 1.0
    property bool switching: false
    readonly property int fast: switching ? 0 : Math.round(150 * motion)
    readonly property int normal: switching ? 0 : Math.round(200 * motion)
    readonly property int slow: switching ? 0 : Math.round(260 * motion)
    // The pulsing dots' one clock: every dot that breathes takes its next step on the same
    // tick, 20 times a second, so any number of them cost one frame a tick. It runs only while
    // some dot breathes (`breathers` counts them).
    property int breathers: 0
    property double breathTick: 0
    readonly property Timer breathClock: Timer {
        interval: 50
        repeat: true
        running: theme.breathers > 0
        onTriggered: theme.breathTick = Date.now()
    }

    // ---- Fixed sizes ----------------------------------------------------------------------
    readonly property int consequenceLines: 2
    readonly property int bottomBarHeight: 140

    // ---- Shared flags (never saved) -------------------------------------------------------
    property int popupsOpen: 0
    readonly property bool kbNav: false
    property bool reportFull: false
    property string queueFilter: ""
    property real drawerLift: 0
    property bool drawerOpen: false
    property bool tourUp: false
    property QtObject autoScrollOwner: null

    // ---- Logo -----------------------------------------------------------------------------
    property int logoDraft: 3
    property int logoPlate: 0
    property int logoPlateLight: 0
    property real logoScale: 1.5
    property int logoShape: 3
    property real logoPlateSize: 0.62
    property int logoPlatePos: 0
    property int logoFinish: 2
    property real logoPlateX: -0.105
    property real logoPlateY: 0.055
    property real logoPlateRot: 0
    property int logoLeafStyle: 1
    property real logoLeafWidth: 0.61
    property real logoLeafConcave: 0.71
    property real logoLeafTip: 0.06
    property real logoLeafVein: 0
    property int logoInk: 1
    property int logoOutline: 0
    property int logoOutlineMode: 0
    property int logoOutlineColor: 1
    property int logoSameOnLight: 0
    property int logoLockup: 2
    property bool logoTile: true
    readonly property var logoPlates: LogoLooks.plates
    readonly property var logoOutlineColors: LogoLooks.outlineColors
    readonly property var logoPresetKeys: LogoLooks.presetKeys
    readonly property var logoPresets: LogoLooks.presets

    // ---- Functions ------------------------------------------------------------------------
    // c with its alpha at 0 and its red, green and blue kept: the rest state of a fade to c.
    function clear(c) {
        var k = Qt.tint(c, "transparent")
        return Qt.rgba(k.r, k.g, k.b, 0)
    }

    // A film that lifts a surface: white on the dark look, a lighter black on the light one.
    function lift(a) {
        return dark ? Qt.rgba(1, 1, 1, a) : Qt.rgba(0, 0, 0, a * 0.55)
    }

    // s cut to n characters, the last of them an ellipsis, when it is longer than n.
    function shortName(s, n) {
        var t = s === undefined || s === null ? "" : String(s)
        if (t.length <= n)
            return t
        return t.substring(0, Math.max(0, n - 1)) + "\u2026"
    }

    // Zero every duration until 90 ms after the last call, so a change of look lands at once.
    function beginSwitch() {
        switching = true
        switchTimer.restart()
    }

    property Timer switchTimer: Timer {
        interval: 90
        repeat: false
        onTriggered: theme.switching = false
    }

    // A colour as "#rrggbb" (or "#aarrggbb" when not opaque), lower case.
    function colourText(c) {
        return String(Qt.tint(c, "transparent")).toLowerCase()
    }

    function escReport(s) {
        return ReportColour.escReport(s === undefined || s === null ? "" : s)
    }

    // A converter report as one block of coloured monospace rich text; markup in the report
    // is shown as written.
    function colorizeReport(src, red, amber, mono, px, base) {
        var t = src === undefined || src === null ? "" : String(src)
        return ReportColour.colorize(t, colourText(red), colourText(amber), String(mono), px,
                                     colourText(base), colourText(reportOk))
    }
}
