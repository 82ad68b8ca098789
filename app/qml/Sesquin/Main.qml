import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Sesquin
import "window/window_geometry.js" as Geometry
import "tour/main_tour.js" as MainTour

// The application's one window: its size and place (kept in window.ini), the library rail,
// the divider, the Queue and Conversions tabs with their counts, the Help menu, the panes, the
// settings drawer and the bottom bar, and what closing does while a run is going.
//
// Only the user changes the window's size: nothing inside binds it.
ApplicationWindow {
    id: win

    property int minW: 1280
    property int minH: 680
    readonly property bool maxed: visibility === Window.Maximized
    property bool backdropWaiting: false
    property bool sizeSettled: false
    property bool quitConfirmed: false
    readonly property bool textFocus: !!activeFocusItem && activeFocusItem.cursorPosition !== undefined
    // The pane shown: 0 Queue, 1 Conversions.
    property int mainView: backend.startView
    property bool restoringView: false
    // Which list last took a press: 1 the library rail's, 2 the current tab's.
    property int pane: 2
    // The last successful update check found a newer version.
    property bool updateWaiting: false
    readonly property bool hasWhatsNew: backend.compareVersions(backend.appVersion, "1.0") > 0
    // The rail's widest: the bottom bar keeps its needed width beside it.
    readonly property real railMax: Math.max(240, Math.min(520, width - bottomBar.neededWidth - 6))
    // What the opening step applied (size, place, minimum), for the log and the tests.
    property var opening: null

    readonly property alias queuePane: queuePane
    // Null until the Conversions tab is first shown.
    readonly property var conversionsPane: conversionsTabBody.item
    readonly property alias settingsDrawer: settingsDrawer
    // The first 1500 ms, and the drawer's snap after a resize, for tests that decide when
    // they run out.
    readonly property alias sizeSettleTimer: sizeSettle
    // The opening size set once more a moment after the window shows, for the same tests.
    readonly property alias sizeAgainTimer: sizeAgain
    readonly property alias unsnapTimer: unsnap
    readonly property alias bottomBar: bottomBar
    readonly property alias libraryRail: libraryRail
    readonly property alias quitDialog: quitDialog
    readonly property alias helpMenu: helpMenu
    readonly property alias queueTab: queueTab
    readonly property alias conversionsTab: conversionsTab
    // ---- Shortcuts and tour ----
    readonly property alias tour: tour
    readonly property alias shortcuts: shortcuts

    width: 1370
    height: 760
    minimumWidth: minW
    minimumHeight: minH
    visible: false
    title: "vantrel"
    color: Theme.bg
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint | Qt.WindowMinimizeButtonHint
           | Qt.WindowMaximizeButtonHint | Qt.WindowCloseButtonHint
           | (Theme.isMac ? Qt.CustomizeWindowHint : 0)

    // Every change of the saved look, whoever makes it, zeroes the durations first, so the
    // whole window turns in one frame instead of fading control by control.
    readonly property string themeChoice: backend.themeMode
    onThemeChoiceChanged: {
        Theme.beginSwitch()
        Theme.mode = themeChoice
    }
    // The desktop's light or dark setting, for the "system" look (a backend without one counts
    // as a dark desktop); a change turns the window in one frame as a change of choice does.
    readonly property bool desktopDark: backend.desktopDark !== false
    onDesktopDarkChanged: {
        Theme.beginSwitch()
        Theme.systemDark = desktopDark
    }
    Binding { target: backend; property: "uiDark"; value: Theme.dark }

    WindowIni {
        id: geo
        fileName: backend.appDataDir + "/window.ini"
    }

    // ---- Size and place ----------------------------------------------------------------
    function setMins() {
        var m = Geometry.minimum(backend.screenArea(win) || {})
        minW = m.w
        minH = m.h
    }
    function maxToggle() {
        if (visibility === Window.Maximized)
            showNormal()
        else
            showMaximized()
    }
    // Each text size keeps its own windowed size and place: they are measured in that size's
    // units, so a trip to a larger text size and back finds the window as it was. 100 % keeps
    // the plain keys ("w"); another size adds its percentage ("w125").
    function geoKey(name) {
        var scale = backend.textScaleNow === undefined ? 100 : backend.textScaleNow
        return scale === 100 ? name : name + scale
    }
    function saveGeometry() {
        if (visibility === Window.FullScreen)
            return
        if (Theme.isMac && width >= Screen.width && height >= Screen.height)
            return
        geo.setValue("maximized", visibility === Window.Maximized)
        if (visibility === Window.Windowed) {
            geo.setValue(geoKey("w"), width)
            geo.setValue(geoKey("h"), height)
            geo.setValue(geoKey("x"), x)
            geo.setValue(geoKey("y"), y)
        }
        geo.sync()
    }
    function sizeMoved() {
        geoSave.restart()
        if (!sizeSettled || Theme.tourUp)
            return
        if (settingsDrawer.open) {
            settingsDrawer.snap = true
            settingsDrawer.open = false
        }
        if (settingsDrawer.snap)
            unsnap.restart()
    }
    function savedGeometry() {
        return {
            w: geo.value(geoKey("w"), 0), h: geo.value(geoKey("h"), 0),
            x: geo.value(geoKey("x"), -1), y: geo.value(geoKey("y"), -1),
            maximized: geo.value("maximized", false)
        }
    }

    Component.onCompleted: {
        Theme.mode = themeChoice
        Theme.systemDark = desktopDark
        var desk = { w: Screen.desktopAvailableWidth, h: Screen.desktopAvailableHeight }
        var monitor = backend.screenArea(win) || {}
        var saved = savedGeometry()
        setMins()
        var o = Geometry.opening(monitor, desk, saved)
        opening = o
        width = o.w
        height = o.h
        sizeAgain.w = o.w
        sizeAgain.h = o.h
        sizeAgain.start()
        console.log(Theme.trace, "WINDOW opening " + o.w + "x" + o.h + " | monitor " + (monitor.w || 0) + "x"
                    + (monitor.h || 0) + " | desktop " + desk.w + "x" + desk.h + " | saved "
                    + saved.w + "x" + saved.h + " at " + saved.x + "," + saved.y
                    + (o.maximized ? " maximized" : ""))
        if (o.keepPlace) {
            x = o.x
            y = o.y
        }
        if (o.maximized)
            showMaximized()
        else
            show()
        backend.setWindowBackdrop(win, Theme.bg)
    }

    Timer {
        id: sizeAgain
        property int w: 0
        property int h: 0
        interval: 60
        onTriggered: {
            if (win.visibility === Window.Windowed) {
                win.width = w
                win.height = h
            }
        }
    }
    Timer {
        id: geoSave
        interval: 600
        onTriggered: win.saveGeometry()
    }
    Timer {
        id: sizeSettle
        interval: 1500
        running: true
        onTriggered: win.sizeSettled = true
    }
    Timer {
        id: unsnap
        interval: 400
        onTriggered: settingsDrawer.snap = false
    }

    onWidthChanged: sizeMoved()
    onHeightChanged: sizeMoved()
    onXChanged: geoSave.restart()
    onYChanged: geoSave.restart()
    onVisibilityChanged: geoSave.restart()

    // The native frame takes a new colour with the frame that draws the inside in it.
    onColorChanged: if (visible) backdropWaiting = true
    onFrameSwapped: {
        if (backdropWaiting) {
            backdropWaiting = false
            backend.setWindowBackdrop(win, color)
        }
    }
    onActiveChanged: {
        if (active)
            return
        // ---- library rail: a focused text box gives up its focus itself (see endTypingAt) ----
        if (textFocus)
            activeFocusItem.focus = false
        contentItem.forceActiveFocus()
    }

    // ---- The tab and its undo step ---------------------------------------------------------
    onMainViewChanged: {
        backend.startView = mainView
        if (!restoringView)
            backend.pushUndoForView()
        backend.viewNow = mainView
    }
    onPaneChanged: {
        if (pane !== 1)
            backend.libraryCurrent = -1
        if (pane !== 2) {
            backend.clearQueueMarks()
            backend.queueCurrent = -1
        }
    }

    Connections {
        target: settingsDrawer
        function onOpenChanged() {
            if (!win.restoringView)
                backend.pushUndoForView()
            backend.drawerNow = settingsDrawer.open
        }
    }

    Connections {
        target: backend
        function onRowNudged(i) { win.mainView = 0 }
        function onCopiesShown(first) { win.mainView = 0 }
        function onHandedOverShown(row) { win.mainView = 0 }
        function onViewRestored() {
            win.restoringView = true
            win.mainView = backend.viewNow
            settingsDrawer.open = backend.drawerNow
            win.restoringView = false
        }
        function onPointerPressed(x, y, button, modifiers) { win.endTypingAt(x, y) }
        function onPointerLanded(onControl) {
            if (Theme.tourUp || Theme.popupsOpen > 0)
                return
            if (!onControl)
                backend.libraryCurrent = -1
        }
    }

    // A press outside the field being typed into ends the typing; the field keeps its text.
    function endTypingAt(sx, sy) {
        var f = activeFocusItem
        if (!f || f.cursorPosition === undefined)
            return
        var p = f.mapFromItem(null, sx, sy)
        if (p.x < 0 || p.y < 0 || p.x >= f.width || p.y >= f.height) {
            // ---- library rail: the content item is a focus scope that already holds the
            // active focus, so forcing it alone leaves the field focused ----
            f.focus = false
            contentItem.forceActiveFocus()
        }
    }

    // ---- Closing ---------------------------------------------------------------------------
    onClosing: function(close) {
        if (backend.converting && !quitConfirmed) {
            close.accepted = false
            if (!quitDialog.get().opened)
                quitDialog.get().open()
            return
        }
        saveGeometry()
        backend.saveBeforeQuit()
    }

    // ---- Layout ------------------------------------------------------------------------------
    // The tab of the tab row: its word, its count and the underline of the current one.
    component Tab: Item {
        id: tab
        property string label: ""
        property int count: 0
        property bool on: false
        signal clicked()

        readonly property int live: count
        property int held: 0
        readonly property bool hot: tabArea.containsMouse

        onLiveChanged: if (live > 0) held = live
        Component.onCompleted: if (live > 0) held = live

        implicitWidth: word.implicitWidth + Theme.s1 + widest.advanceWidth
        implicitHeight: 28

        TextMetrics {
            id: widest
            text: "999+"
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.s1
            Text {
                id: word
                text: tab.label
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeTitle
                font.weight: tab.on ? Font.DemiBold : Font.Normal
                color: tab.on ? Theme.text : tab.hot ? Theme.textMuted : Theme.textFaint
                Behavior on color { ColorAnimation { duration: Theme.fast } }
            }
            Text {
                objectName: "tabCount"
                width: widest.advanceWidth
                anchors.baseline: word.baseline
                text: tab.held > 999 ? "999+" : String(tab.held)
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
                color: Theme.accent
                opacity: tab.live > 0 ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
            }
        }
        Rectangle {
            x: 0
            width: word.implicitWidth
            height: 2
            radius: 1
            y: tab.height + 3 - height
            color: Theme.accent
            opacity: tab.on ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        }
        MouseArea {
            id: tabArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: tab.clicked()
            ToolTip.visible: containsMouse && tab.live > 999
            ToolTip.delay: 400
            ToolTip.text: Number(tab.live).toLocaleString(Qt.locale("en_US"), "f", 0)
        }
    }

    SplitView {
        id: split
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 6
            color: Theme.rail
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: parent.SplitHandle.hovered || parent.SplitHandle.pressed ? Theme.borderStrong
                                                                               : Theme.border
                Behavior on color { ColorAnimation { duration: Theme.fast } }
            }
        }

        LibraryRail {
            id: libraryRail
            SplitView.preferredWidth: 250
            SplitView.minimumWidth: 240
            SplitView.maximumWidth: win.railMax
            onQueueTouched: win.mainView = 0
            onAboutRequested: aboutDialog.get().open()
            onVersionRequested: {
                if (win.hasWhatsNew)
                    whatsNewDialog.get().openAll()
                else
                    aboutDialog.get().open()
            }
        }

        Item {
            id: work
            SplitView.fillWidth: true
            SplitView.minimumWidth: bottomBar.neededWidth

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Item {
                    id: tabRow
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44

                    RowLayout {
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.s5
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.s1
                        Tab {
                            id: queueTab
                            objectName: "queueTab"
                            label: "Queue"
                            count: backend.checkedCount
                            on: win.mainView === 0
                            onClicked: win.mainView = 0
                        }
                        Tab {
                            id: conversionsTab
                            objectName: "conversionsTab"
                            label: "Conversions"
                            count: backend.unreadCount
                            on: win.mainView === 1
                            onClicked: win.mainView = 1
                        }
                    }

                    Rectangle {
                        id: helpBtn
                        objectName: "helpBtn"
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.s5
                        anchors.verticalCenter: parent.verticalCenter
                        height: 26
                        width: helpWord.implicitWidth + 2 * Theme.s3
                        radius: Theme.radiusSmall
                        border.width: 1
                        border.color: Theme.controlBorder
                        color: helpArea.containsMouse || startup.shown(helpMenu) ? Theme.hover : Theme.clear(Theme.hover)
                        Behavior on color { ColorAnimation { duration: Theme.fast } }
                        Text {
                            id: helpWord
                            anchors.centerIn: parent
                            text: "Help"
                            color: Theme.textMuted
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.fontSizeSmall
                        }
                        Dot {
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.rightMargin: -3
                            anchors.topMargin: -3
                            size: 7
                            visible: win.updateWaiting
                        }
                        MouseArea {
                            id: helpArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                console.log(Theme.trace, "MENU Help clicked; open already: " + startup.shown(helpMenu))
                                helpMenu.get().popup(helpBtn, 0, helpBtn.height + 4)
                            }
                        }
                    }
                }

                Item {
                    id: panes
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    QueuePane {
                        id: queuePane
                        anchors.fill: parent
                        opacity: win.mainView === 0 ? 1 : 0
                        visible: opacity > 0
                        Behavior on opacity { NumberAnimation { duration: Theme.normal } }
                        listFocus: win.pane === 2 && win.mainView === 0
                        onListPressed: win.pane = 2
                        onPresetsRequested: function(row, name) { presetDialog.get().openFor(row, name) }
                        onTourRequested: tour.get().start()
                    }
                    // The Conversions tab is made the first time it is shown and kept from then
                    // on; it fades in and out here, as the Queue tab does. It is given by its
                    // file, so its types too are compiled when it is first shown. The pointer
                    // over its tab has it made ahead, hidden, so the click only shows it.
                    MadeWhenWanted {
                        id: conversionsTabBody
                        objectName: "conversionsTabBody"
                        anchors.fill: parent
                        opacity: win.mainView === 1 ? 1 : 0
                        visible: opacity > 0
                        Behavior on opacity { NumberAnimation { duration: Theme.normal } }
                        wanted: win.mainView === 1
                        ahead: conversionsTab.hot
                        url: Qt.resolvedUrl("conversions/ConversionsPane.qml")
                    }
                    Binding {
                        target: conversionsTabBody.item
                        when: conversionsTabBody.item !== null
                        property: "listFocus"
                        value: win.pane === 2 && win.mainView === 1
                        restoreMode: Binding.RestoreNone
                    }
                    Connections {
                        target: conversionsTabBody.item
                        function onListPressed() { win.pane = 2 }
                        function onReportRequested() { reportDialog.get().openForConversion() }
                        function onProblemReportRequested(ids) { problemDialog.get().openFor(ids) }
                    }
                }

                AdvancedDrawer {
                    id: settingsDrawer
                    Layout.fillWidth: true
                    Layout.preferredHeight: height
                    open: backend.startSettingsOpen
                    maxBodyHeight: Math.max(140, win.contentItem.height - bottomBar.implicitHeight
                                            - settingsDrawer.headerHeight - Theme.s5 - 190)
                    onUsageSummaryRequested: usageSummaryDialog.get().open()
                    onPresetsRequested: presetDialog.get().openFor(-1, "")
                }

                BottomBar {
                    id: bottomBar
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.bottomBarHeight
                    room: win.width - 246
                    onChangedClicked: settingsDrawer.showChanged()
                    onCloseSettingsRequested: settingsDrawer.open = false
                    onCollisionWalkRequested: {
                        win.mainView = 0
                        queuePane.walkCollisions()
                    }
                }
            }
        }
    }

    // A press anywhere ends typing in a field it does not land in; it takes no press.
    TapHandler {
        parent: win.contentItem
        acceptedButtons: Qt.AllButtons
        gesturePolicy: TapHandler.DragThreshold
        onPressedChanged: if (pressed) win.endTypingAt(point.scenePosition.x, point.scenePosition.y)
    }

    // Under an open dialog or menu nothing lights up: hover stops here, presses go on.
    Item {
        objectName: "hoverBlocker"
        parent: win.contentItem
        anchors.fill: parent
        z: 100000
        visible: Theme.popupsOpen > 0
        HoverHandler { blocking: true }
    }

    // ---- The Help menu -------------------------------------------------------------------------
    // Made the first time it opens (get()), with the developer entries when those tools are on.
    OnFirstUse {
        id: helpMenu
        sourceComponent: DarkMenu {
            id: helpMenuBody
            objectName: "helpMenu"
            title: "Help"
            Action { text: "Start tour"; onTriggered: tour.get().start() }
            Action { text: "Keyboard shortcuts"; onTriggered: shortcutsDialog.get().open() }
            Action {
                text: win.updateWaiting ? "Check for updates… ●" : "Check for updates…"
                onTriggered: updateDialog.get().check()
            }
            DarkMenu.Sep {}
            Action { text: "App settings…"; onTriggered: appSettings.get().open() }
            DarkMenu.Sep {}
            Action {
                text: "Send feedback…"
                onTriggered: {
                    reportDialog.get().feedback = true
                    reportDialog.get().open()
                }
            }
            Action {
                text: "Report a problem…"
                onTriggered: {
                    reportDialog.get().feedback = false
                    reportDialog.get().open()
                }
            }
            DarkMenu.Sep {}
            Action { text: "Legal"; onTriggered: legalDialog.get().open() }
            Action {
                id: whatsNewItem
                text: "What’s new in " + backend.appVersion
                onTriggered: whatsNewDialog.get().openAll()
            }
            Action { text: "About vantrel"; onTriggered: aboutDialog.get().open() }

            Component.onCompleted: {
                if (!win.hasWhatsNew)
                    removeAction(whatsNewItem)
                if (backend.devTools) {
                    addItem(devSep.createObject(helpMenuBody))
                    addAction(devLogos)
                }
            }
        }
    }

    // ---- The window's dialogs ---------------------------------------------------------------
    // Each is made the first time it opens. dialog(name) hands one out by its objectName,
    // made now if it was not yet.
    // Each is given by its file, so its types too are compiled when it first opens.
    OnFirstUse { id: aboutDialog; url: Qt.resolvedUrl("dialogs/AboutDialog.qml"); props: ({ objectName: "aboutDialog" }) }
    OnFirstUse { id: legalDialog; url: Qt.resolvedUrl("dialogs/LegalDialog.qml"); props: ({ objectName: "legalDialog" }) }
    OnFirstUse {
        id: shortcutsDialog
        url: Qt.resolvedUrl("dialogs/ShortcutsDialog.qml")
        props: ({ objectName: "shortcutsDialog" })
    }
    OnFirstUse { id: reportDialog; url: Qt.resolvedUrl("dialogs/ReportDialog.qml"); props: ({ objectName: "reportDialog" }) }
    OnFirstUse {
        id: problemDialog
        url: Qt.resolvedUrl("dialogs/ProblemReportDialog.qml")
        props: ({ objectName: "problemDialog" })
    }
    OnFirstUse { id: presetDialog; url: Qt.resolvedUrl("dialogs/PresetDialog.qml"); props: ({ objectName: "presetDialog" }) }
    function dialog(name) {
        var all = { aboutDialog: aboutDialog, legalDialog: legalDialog, shortcutsDialog: shortcutsDialog,
                    reportDialog: reportDialog, problemDialog: problemDialog, presetDialog: presetDialog }
        return all[name] ? all[name].get() : null
    }

    // ---- Start-up windows: the self-opening windows, their order and their wiring ----
    StartupSequence {
        id: startup
        objectName: "startup"
        win: win
        reportDialog: reportDialog
        problemDialog: problemDialog
    }
    readonly property alias startup: startup
    readonly property alias updateDialog: startup.updateDialog
    readonly property alias whatsNewDialog: startup.whatsNewDialog
    readonly property alias appSettings: startup.appSettings
    readonly property alias usageSummaryDialog: startup.usageSummaryDialog
    // ---- end of the start-up windows ----

    // ---- Shortcuts and tour ----
    // The window's keys; every one stands down while the tour is up or a popup is open.
    WindowShortcuts {
        id: shortcuts
        win: win
        presetDialog: presetDialog
    }
    // The guided tour over the whole window; it asks for the pages and the drawer it shows.
    // Made the first time it starts (get()), over the whole window as the window's own part.
    OnFirstUse {
        id: tour
        parent: win.contentItem
        anchors.fill: parent
        z: 1000
        visible: true
        url: Qt.resolvedUrl("tour/Tour.qml")
        props: ({
            objectName: "tour",
            currentView: win.mainView,
            drawerOpenNow: settingsDrawer.open,
            steps: MainTour.steps({
                rail: libraryRail, queueTab: queueTab, conversionsTab: conversionsTab, panes: panes,
                copyItem: bottomBar.copyItem, settingsDrawer: settingsDrawer,
                convertItem: bottomBar.convertItem, helpBtn: helpBtn
            }, Theme.isMac)
        })
    }
    Binding {
        target: tour.item
        when: tour.item !== null
        property: "currentView"
        value: win.mainView
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: tour.item
        when: tour.item !== null
        property: "drawerOpenNow"
        value: settingsDrawer.open
        restoreMode: Binding.RestoreNone
    }
    Connections {
        target: tour.item
        function onViewRequested(v) { win.mainView = v }
        function onDrawerRequested(open) { settingsDrawer.open = open }
    }

    // ---- The quit confirmation -----------------------------------------------------------------
    // Made the first time a close has to ask.
    OnFirstUse {
        id: quitDialog
        url: Qt.resolvedUrl("window/QuitDialog.qml")
        props: ({ win: win })
    }

    // ---- developer logo tools ----
    // The remembered logo choice ([logoDrafts] of window.ini), bound onto the Theme, and the
    // Logo drafts and Big preview windows with the Help entry that opens them: all made only
    // while the developer tools are on (as shipped the Theme defaults stand and nothing here
    // touches window.ini). The windows are ordinary tool windows: not counted in
    // Theme.popupsOpen, so the main window keeps taking clicks beside them.
    readonly property var logoPrefs: logoPrefsLoader.item
    readonly property var logoLab: logoLabLoader.item
    readonly property var logoBig: logoBigLoader.item

    // Given by their files: as shipped their types are never compiled.
    Loader {
        id: logoPrefsLoader
        active: backend.devTools === true
        source: "brand/LogoPrefs.qml"
    }
    Loader {
        id: logoBigLoader
        active: backend.devTools === true
        Component.onCompleted: setSource(Qt.resolvedUrl("brand/lab/LogoPreview.qml"), { transientParent: win })
    }
    Loader {
        id: logoLabLoader
        active: backend.devTools === true
        Component.onCompleted: setSource(Qt.resolvedUrl("brand/lab/LogoLab.qml"), { transientParent: win })
    }
    Connections {
        target: logoLabLoader.item
        function onPicked(draft, plate) { win.logoPrefs.storePicked(draft, plate) }
        function onScaled(scale) { win.logoPrefs.storeScaled(scale) }
        function onStyled(key, value) { win.logoPrefs.storeStyled(key, value) }
        function onBigRequested() { win.logoBig.open() }
    }
    Action {
        id: devLogos
        objectName: "devLogos"
        text: "Developer: logo drafts…"
        onTriggered: win.logoLab.open()
    }
    Component { id: devSep; DarkMenu.Sep {} }
}
