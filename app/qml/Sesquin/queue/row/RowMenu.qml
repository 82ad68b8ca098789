import QtQuick
import QtQuick.Controls
import Sesquin

// Every action on a queue row in one right-click menu. The entries with a count act on all
// highlighted rows when the clicked row is one of several highlighted rows.
DarkMenu {
    id: menu

    // The row's wrapper (model, rowIndex, view) and its card (startRename, startDest).
    property Item wrap: null
    property Item card: null

    readonly property int rowIndex: wrap ? wrap.rowIndex : -1
    readonly property var roles: wrap ? wrap.model : null
    readonly property int n: backend.queueMarkedCount
    readonly property bool many: !!roles && !!roles.marked && n > 1
    readonly property bool clears: backend.copiedSettingsText.indexOf("nothing pinned") === 0

    function pasteText() {
        if (!backend.hasCopiedSettings)
            return "Paste settings"
        if (many)
            return clears ? "Clear settings on all " + n + " highlighted (copied session has no settings)"
                          : "Paste settings onto all " + n + " highlighted"
        return clears ? "Paste: clears settings (copied session has none)" : "Paste settings"
    }
    function list() { return wrap ? wrap.view : null }

    title: "Row"

    Action { text: "Rename…"; onTriggered: menu.card.startRename() }
    Action {
        text: "Use session's own name"
        enabled: !!menu.roles && menu.roles.renamed
        onTriggered: backend.setRowName(menu.rowIndex, "")
    }
    Action { text: "Choose destination folder…"; onTriggered: menu.card.startDest() }
    Action {
        text: "Use default destination"
        enabled: !!menu.roles && menu.roles.overridden
        onTriggered: backend.clearRowDestination(menu.rowIndex)
    }
    DarkMenu.Sep {}
    Action {
        text: menu.roles && menu.roles.overrideCount > 0
              ? "Settings for this session… (" + menu.roles.overrideCount + " pinned)"
              : "Settings for this session…"
        onTriggered: if (menu.list()) menu.list().rowSettings(menu.rowIndex, menu.roles.displayName)
    }
    Action { text: "Copy this session's settings"; onTriggered: backend.copyRowSettings(menu.rowIndex) }
    Action {
        text: menu.pasteText()
        enabled: backend.hasCopiedSettings
        onTriggered: backend.pasteRowSettings(menu.rowIndex)
    }
    Action {
        // Re-read on every queue change: the answer follows the pins and the highlight.
        property bool any: { backend.queueCount; backend.queueMarkedCount; return menu.visible && backend.anySettingsIn(menu.rowIndex) }
        text: menu.many ? "Clear settings on all " + menu.n + " highlighted" : "Clear this session's settings"
        enabled: any
        onTriggered: backend.clearRowSettingsOrMarked(menu.rowIndex)
    }
    DarkMenu.Sep {}
    Action {
        text: "Show report"
        enabled: !backend.reportBusy
        onTriggered: backend.previewReport(menu.rowIndex)
    }
    Action { text: "Details…"; onTriggered: if (menu.list()) menu.list().rowDetails(menu.rowIndex) }
    Action {
        // Only the clicked row, whatever else is highlighted.
        text: "Duplicate…"
        onTriggered: if (menu.list()) menu.list().duplicateRow(menu.rowIndex, menu.roles.displayName)
    }
    Action {
        text: "Reveal session " + Theme.revealIn
        onTriggered: backend.revealPath(menu.roles.path)
    }
    DarkMenu.Sep {}
    Action {
        text: menu.many ? "Select (" + menu.n + ")" : "Select"
        enabled: menu.many || (!!menu.roles && !menu.roles.checked)
        onTriggered: backend.setCheckedRowOrMarked(menu.rowIndex, true)
    }
    Action {
        text: menu.many ? "Deselect (" + menu.n + ")" : "Deselect"
        enabled: menu.many || (!!menu.roles && menu.roles.checked)
        onTriggered: backend.setCheckedRowOrMarked(menu.rowIndex, false)
    }
    DarkMenu.Sep {}
    Action {
        text: menu.many ? "Remove (" + menu.n + ")" : "Remove from queue"
        onTriggered: backend.removeRowOrMarked(menu.rowIndex)
    }
}
