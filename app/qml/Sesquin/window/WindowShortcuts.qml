import QtQuick
import Sesquin

// The window's own keys, answered wherever the keyboard focus is. Each key's conditions live
// in its `enabled`: a disabled Shortcut is not registered, so the key travels on to the focused
// item (a field, a dialog, a full-screen report). An enabled one always takes its key, even
// when its action then finds nothing to do.
//
// Every key stands down while the tour is up and while a dialog or menu is open: under the
// per-session or duplicate window an undo would break that window's own bookkeeping, and under
// the delete confirmation Delete would remove queue rows.
Item {
    id: keys

    // The application window: mainView, textFocus, maxToggle() and its panes, drawer and bar.
    property var win: null
    // The maker of the presets window: get() gives the window, made when first asked for.
    property var presetDialog: null

    readonly property bool calm: !Theme.tourUp && Theme.popupsOpen === 0
    readonly property bool typing: !!win && win.textFocus
    readonly property bool onQueue: !!win && win.mainView === 0
    readonly property var currentPane: !win ? null : onQueue ? win.queuePane : win.conversionsPane

    // ---- What the keys do ----------------------------------------------------------------
    function openPresets() {
        if (onQueue && backend.queueMarkedCount === 1) {
            var r = backend.firstMarkedQueueRow()
            presetDialog.get().openFor(r, backend.rowDisplayName(r))
        } else {
            presetDialog.get().openFor(-1, "")
        }
    }
    function copy() {
        if (onQueue && backend.queueMarkedCount === 1)
            backend.copyRowSettings(backend.firstMarkedQueueRow())
        else
            backend.copyCheckedPaths()
    }
    function paste() {
        if (onQueue && backend.hasCopiedSettings && backend.queueMarkedCount > 0)
            backend.pasteRowSettings(backend.firstMarkedQueueRow())
        else
            backend.pasteFromClipboard()
    }
    function convert() {
        if (backend.checkedCount > 0 && !backend.converting && backend.collisionCount === 0
                && !backend.destinationUnset)
            win.bottomBar.requestConvert()
    }
    function selectAll() {
        if (onQueue)
            backend.markAllQueue()
        else
            backend.markAllConversions()
    }
    function clearMarks() {
        if (onQueue)
            backend.clearQueueMarks()
        else
            backend.clearConversionMarks()
    }
    // Escape holds a run, a second Escape cancels it; it never resumes one.
    function twoStepStop() {
        if (!backend.converting || backend.cancelling)
            return
        if (backend.paused)
            backend.cancel()
        else
            backend.togglePause()
    }
    function cancelRun() {
        if (backend.converting && !backend.cancelling)
            backend.cancel()
    }
    // Delete and Backspace: the current row goes, else the highlight; never on Conversions.
    function removeSelection() {
        var f = win.activeFocusItem
        if (f && f.cursorPosition !== undefined)
            return
        if (!onQueue)
            return
        if (backend.queueCurrent >= 0)
            backend.removeRowKeyboard(backend.queueCurrent)
        else if (backend.queueMarkedCount > 0)
            backend.removeRowKeyboard(backend.firstMarkedQueueRow())
    }
    function showTab(v) {
        if (win.mainView !== v)
            win.mainView = v
    }

    // ---- The keys --------------------------------------------------------------------------
    Shortcut {
        sequences: [StandardKey.Save]
        enabled: keys.calm && !keys.typing
        onActivated: keys.openPresets()
    }
    Shortcut {
        sequence: "Home"
        enabled: keys.calm && !keys.typing
        onActivated: keys.currentPane.scrollHome()
    }
    Shortcut {
        sequence: "End"
        enabled: keys.calm && !keys.typing
        onActivated: keys.currentPane.scrollEnd()
    }
    Shortcut {
        sequence: "PgUp"
        enabled: keys.calm && !keys.typing
        onActivated: keys.currentPane.pageUp()
    }
    Shortcut {
        sequence: "PgDown"
        enabled: keys.calm && !keys.typing
        onActivated: keys.currentPane.pageDown()
    }
    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: keys.calm
        onActivated: backend.undo()
    }
    Shortcut {
        sequences: [StandardKey.Redo]
        enabled: keys.calm
        onActivated: backend.redo()
    }
    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: keys.calm && !keys.typing
        onActivated: keys.paste()
    }
    Shortcut {
        sequences: [StandardKey.Copy]
        enabled: keys.calm && !keys.typing
        onActivated: keys.copy()
    }
    // Pastes copied settings only; when it cannot, the key goes on to the focused item.
    Shortcut {
        sequence: "Alt+V"
        enabled: keys.calm && !keys.typing && keys.onQueue && backend.hasCopiedSettings
                 && backend.queueMarkedCount > 0
        onActivated: backend.pasteRowSettings(backend.firstMarkedQueueRow())
    }
    // Bare Return and Enter never start a run.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: keys.calm
        onActivated: keys.convert()
    }
    Shortcut {
        sequences: [StandardKey.SelectAll]
        enabled: keys.calm && !keys.typing
        onActivated: keys.selectAll()
    }
    Shortcut {
        sequences: ["Ctrl+D", "Ctrl+Shift+A"]
        enabled: keys.calm
        onActivated: keys.clearMarks()
    }
    Shortcut {
        sequence: "X"
        enabled: keys.calm && !keys.typing
        onActivated: keys.clearMarks()
    }
    Shortcut {
        sequences: ["Delete", "Backspace"]
        enabled: keys.calm && !keys.typing
        onActivated: keys.removeSelection()
    }
    // A full-screen report binds Escape and F11 itself; two live bindings would fire neither.
    Shortcut {
        sequence: "Escape"
        enabled: keys.calm && !Theme.reportFull
        onActivated: keys.twoStepStop()
    }
    Shortcut {
        sequences: ["Shift+Return", "Shift+Enter"]
        enabled: keys.calm && !keys.typing
        onActivated: keys.cancelRun()
    }
    Shortcut {
        sequence: "Space"
        enabled: keys.calm && !keys.typing
        onActivated: backend.togglePause()
    }
    Shortcut {
        sequences: ["Tab", "Shift+Tab"]
        enabled: keys.calm && !keys.typing
        onActivated: keys.win.mainView = (keys.win.mainView + 1) % 2
    }
    Shortcut {
        sequence: "Ctrl+I"
        enabled: keys.calm && !backend.converting
        onActivated: {
            keys.showTab(0)
            keys.win.queuePane.importFiles()
        }
    }
    Shortcut {
        sequence: "Ctrl+Shift+I"
        enabled: keys.calm && !backend.converting
        onActivated: {
            keys.showTab(0)
            keys.win.queuePane.importFolder()
        }
    }
    Shortcut {
        sequence: "Ctrl+1"
        enabled: keys.calm
        onActivated: keys.showTab(0)
    }
    Shortcut {
        sequence: "Ctrl+2"
        enabled: keys.calm
        onActivated: keys.showTab(1)
    }
    Shortcut {
        sequence: "F11"
        enabled: keys.calm && !Theme.reportFull
        onActivated: keys.win.maxToggle()
    }
    Shortcut {
        sequence: "S"
        enabled: keys.calm && !keys.typing
        onActivated: keys.win.settingsDrawer.open = !keys.win.settingsDrawer.open
    }
}
