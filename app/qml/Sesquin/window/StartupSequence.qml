import QtQuick
import QtQuick.Controls
import Sesquin
import "../dialogs/adding_words.js" as AddingWords

// The windows that open by themselves, and their order at start-up. Times run from the main
// window's creation: App settings again 700 ms after a restart for a new text size, the release
// notes 1500 ms after an upgrade, the quiet update check at 4000 ms (held while the notes are
// open), the crash offer as soon as nothing else is open, and the usage question at the fourth
// 1500 ms tick with nothing open, no tour, no run and no update check waiting. The start-up
// windows never stack on each other, and nothing asks anything during a run.
//
// None of them takes the keyboard from the user: a window that comes due while a text field
// has the keyboard, or within quietTicksNeeded ticks of the quiet clock after a key press, a
// click or a wheel turn, waits until the user has been quiet that long.
//
// It also holds the windows those steps open and wires them to each other and to the backend.
Item {
    id: seq

    // The main window: its quitConfirmed, updateWaiting, saveGeometry() and close().
    property var win: null
    // The makers of the window's report and problem-report windows (the crash offer hands over
    // to the first): get() gives the window, made when first asked for.
    property var reportDialog: null
    property var problemDialog: null

    // The launch check came due while the release notes were open; it runs when they close.
    property bool updateCheckWaiting: false
    // Ticks of the usage question's timer that counted, and whether it is done for this run.
    property int usageTicks: 0
    property bool usageDone: false
    // The usage question's time is held: its ticks do not count until usageComesDue() (the
    // real-window tests take its time in hand this way). Once due, it still waits as ever.
    property bool usageTimeHeld: false
    // The question came due while the user was busy, and said so once.
    property bool usageWaitTold: false
    function usageComesDue() {
        usageTimeHeld = false
        usageTicks = Math.max(usageTicks, 3)
    }
    property bool crashShown: false

    // Ticks of the quiet clock since the user's last key press, click or wheel turn, counted
    // while no text field has the keyboard. The start counts as quiet.
    readonly property int quietTicksNeeded: 6
    property int quietTicks: quietTicksNeeded
    // The windows that came due while the user was busy, in the order they did: each a
    // function that opens one.
    property var dueWhenQuiet: []
    readonly property alias quietClock: quietClock

    // A text field of the main window, or of a dialog inside it, has the keyboard.
    function typing() {
        var f = seq.Window.activeFocusItem
        return !!f && f.cursorPosition !== undefined && f.readOnly !== true
    }
    function userQuiet() {
        return quietTicks >= quietTicksNeeded && !typing()
    }
    // Opens now when the user is quiet, else as soon as they are.
    function openWhenQuiet(open) {
        if (dueWhenQuiet.length === 0 && userQuiet()) {
            open()
            return
        }
        var due = dueWhenQuiet.slice()
        due.push(open)
        dueWhenQuiet = due
    }
    function quietTick() {
        if (typing())
            quietTicks = 0
        else if (quietTicks < quietTicksNeeded)
            quietTicks += 1
        if (!userQuiet() || dueWhenQuiet.length === 0)
            return
        var due = dueWhenQuiet
        dueWhenQuiet = []
        for (var i = 0; i < due.length; ++i)
            due[i]()
    }

    readonly property alias updateDialog: updateDialog
    readonly property alias whatsNewDialog: whatsNewDialog
    readonly property alias appSettings: appSettings
    readonly property alias usageDialog: usageDialog
    readonly property alias usageSummaryDialog: usageSummaryDialog
    readonly property alias crashOffer: crashOffer
    readonly property alias olderDialog: olderDialog
    readonly property alias addingNotice: addingNotice
    readonly property alias dataNoticeDialog: dataNoticeDialog
    readonly property alias saveNoticeDialog: saveNoticeDialog
    readonly property alias openNoticeDialog: openNoticeDialog
    readonly property alias convertNoticeDialog: convertNoticeDialog
    readonly property alias usageAsk: usageAsk
    readonly property alias crashOfferWait: crashOfferWait
    readonly property alias reopenSettings: reopenSettings
    readonly property alias notesAfterUpgrade: notesAfterUpgrade
    readonly property alias launchCheck: launchCheck

    function runWaitingUpdateCheck() {
        if (!updateCheckWaiting || shown(whatsNewDialog))
            return
        updateCheckWaiting = false
        updateDialog.get().checkQuietly()
    }
    // The window a maker holds is made and showing.
    function shown(maker) {
        return !!maker.item && maker.item.visible
    }
    function openAppSettings() {
        if (!shown(appSettings))
            appSettings.get().open()
    }
    // The user applied a new text size: this copy saves its place and hands over to a new one.
    function restartForTextSize() {
        win.saveGeometry()
        win.quitConfirmed = true
        if (backend.startRestartedCopy())
            return
        win.quitConfirmed = false
        appSettings.get().applying = false
    }

    Timer {
        id: quietClock
        objectName: "quietClock"
        interval: 500
        repeat: true
        running: true
        onTriggered: seq.quietTick()
    }
    Component.onCompleted: {
        backend.watchUserInput()
        if (dataNoticeDue)
            dataNoticeDialog.get()
    }

    Timer {
        id: reopenSettings
        interval: 700
        running: true
        onTriggered: if (backend.takeReopenAppSettings()) seq.openAppSettings()
    }
    Timer {
        id: notesAfterUpgrade
        objectName: "notesAfterUpgrade"
        interval: 1500
        running: true
        onTriggered: {
            var from = backend.takeUpgradedFrom()
            if (from !== "")
                seq.openWhenQuiet(function() { whatsNewDialog.get().openSince(from) })
        }
    }
    Timer {
        id: launchCheck
        objectName: "launchCheck"
        interval: 4000
        running: true
        onTriggered: {
            if (!backend.checkUpdatesOnLaunch)
                return
            if (seq.shown(whatsNewDialog))
                seq.updateCheckWaiting = true
            else
                updateDialog.get().checkQuietly()
        }
    }
    Timer {
        id: usageAsk
        interval: 1500
        repeat: true
        running: backend.usageFeature && !backend.usageAsked && !seq.usageDone
        onTriggered: {
            if (Theme.popupsOpen > 0 || Theme.tourUp || backend.converting || seq.updateCheckWaiting)
                return
            if (!seq.userQuiet()) {
                if (seq.usageTicks >= 3 && !seq.usageWaitTold) {
                    seq.usageWaitTold = true
                    console.log(Theme.trace, "USAGE question due, waiting until the user is quiet")
                }
                return
            }
            if (seq.usageTimeHeld)
                return
            seq.usageTicks += 1
            if (seq.usageTicks < 4)
                return
            seq.usageDone = true
            usageDialog.get().open()
        }
    }
    Timer {
        id: crashOfferWait
        interval: 500
        repeat: true
        onTriggered: {
            if (Theme.popupsOpen > 0 || !seq.userQuiet())
                return
            stop()
            seq.crashShown = true
            var offer = crashOffer.get()
            offer.details = backend.crashDetails()
            offer.open()
        }
    }

    Connections {
        target: backend
        function onUserInput() {
            seq.quietTicks = 0
        }
        function onLastRunEndedUnexpectedly() {
            if (!seq.crashShown && !crashOfferWait.running)
                crashOfferWait.start()
        }
        function onUpdateCheck(ok, latest) {
            if (ok && seq.win)
                seq.win.updateWaiting = backend.isNewer(latest)
        }
        function onProblemsFound(count) {
            var ids = backend.runProblemIds()
            if (ids && ids.length > 0 && seq.problemDialog)
                seq.problemDialog.get().openFor(ids)
        }
        function onOlderSessionsRefused(names) {
            var older = olderDialog.get()
            older.names = names
            older.open()
        }
        function onSessionsRefused(paths, why) {
            addingNotice.get().say("Not added to the queue", AddingWords.refusedLine(paths, why))
        }
        function onPickerRefused(why) {
            addingNotice.get().say("The file chooser cannot open", AddingWords.pickerLine(why))
        }
        function onPickerGaveNoFolder() {
            addingNotice.get().say("No folder was chosen", AddingWords.emptyPickLine())
        }
    }

    // App settings from the keyboard, never under the tour.
    Shortcut {
        sequences: [StandardKey.Preferences, "Ctrl+,"]
        enabled: !Theme.tourUp
        onActivated: seq.openAppSettings()
    }

    // The windows themselves, each made the first time it opens (or, for the notices that
    // open by themselves, the first time the backend has one to show) and kept. Each is given by
    // its file, so its types too are compiled only then.
    OnFirstUse {
        id: updateDialog
        url: Qt.resolvedUrl("../dialogs/UpdateDialog.qml")
        props: ({ opener: seq.openWhenQuiet })
    }
    Connections {
        target: updateDialog.item
        function onQuitForUpdate() {
            seq.win.quitConfirmed = true
            seq.win.close()
        }
    }
    OnFirstUse { id: whatsNewDialog; url: Qt.resolvedUrl("../dialogs/WhatsNewDialog.qml") }
    Connections {
        target: whatsNewDialog.item
        function onClosed() { seq.runWaitingUpdateCheck() }
    }
    OnFirstUse {
        id: appSettings
        url: Qt.resolvedUrl("../dialogs/AppSettingsDialog.qml")
        props: ({ host: seq.win })
    }
    Connections {
        target: appSettings.item
        function onUsageSummaryRequested() { usageSummaryDialog.get().open() }
        function onCheckForUpdatesRequested() { updateDialog.get().check() }
        function onRestartRequested() { seq.restartForTextSize() }
    }
    OnFirstUse { id: usageDialog; url: Qt.resolvedUrl("../dialogs/UsageDialog.qml") }
    OnFirstUse { id: usageSummaryDialog; url: Qt.resolvedUrl("../dialogs/UsageSummaryDialog.qml") }
    OnFirstUse {
        id: crashOffer
        url: Qt.resolvedUrl("../dialogs/CrashOfferDialog.qml")
        props: ({ objectName: "crashOffer" })
    }
    Connections {
        target: crashOffer.item
        function onWriteReport(details) {
            if (seq.reportDialog)
                seq.reportDialog.get().openAfterCrash(details)
        }
    }
    OnFirstUse { id: olderDialog; url: Qt.resolvedUrl("../dialogs/OlderSessionsNotice.qml") }
    OnFirstUse {
        id: addingNotice
        url: Qt.resolvedUrl("../dialogs/AddingNotice.qml")
        props: ({ objectName: "addingNotice" })
    }
    // The notices of vantrel's own files, of a save not made and of a place not opened: made
    // when the backend first has one; from then on each follows the backend itself.
    OnFirstUse { id: dataNoticeDialog; url: Qt.resolvedUrl("../dialogs/DataFileNotice.qml") }
    readonly property bool dataNoticeDue: !!backend && !!backend.dataNotice
    onDataNoticeDueChanged: if (dataNoticeDue) dataNoticeDialog.get()
    OnFirstUse { id: saveNoticeDialog; url: Qt.resolvedUrl("../dialogs/SaveNotice.qml") }
    readonly property bool saveNoticeDue: !!backend && !!backend.saveNotice
    onSaveNoticeDueChanged: {
        if (saveNoticeDue && !saveNoticeDialog.item)
            saveNoticeDialog.get().open()
    }
    // A Convert that started nothing: the run's line that holds the reason shows only while a
    // run goes on, so the reason is told here.
    OnFirstUse {
        id: convertNoticeDialog
        url: Qt.resolvedUrl("../dialogs/SaveNotice.qml")
        props: ({ channel: "convert" })
    }
    readonly property bool convertNoticeDue: !!backend && !!backend.convertNotice
    onConvertNoticeDueChanged: {
        if (convertNoticeDue && !convertNoticeDialog.item)
            convertNoticeDialog.get().open()
    }
    OnFirstUse { id: openNoticeDialog; url: Qt.resolvedUrl("../dialogs/OpenNotice.qml") }
    Connections {
        target: backend
        ignoreUnknownSignals: true
        enabled: !openNoticeDialog.item
        function onOpenRefused(path) { openNoticeDialog.get().refused(path) }
    }
}
