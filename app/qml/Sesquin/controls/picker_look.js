.pragma library

// The look of Qt's file and folder dialogs. Without a platform dialog they are Qt Quick popups
// in the window's overlay, drawn from their palette: the popup's item is found by the list it
// holds and its palette is set from the Theme. The dialog for several files is Qt Widgets'
// (FilesPicker): the backend draws it in the colours of widgetRoles.

function holdsDialogList(item, depth) {
    if (item.objectName === "fileDialogListView" || item.objectName === "folderDialogListView")
        return true
    if (depth === 0)
        return false
    for (var i = 0; i < item.children.length; ++i)
        if (holdsDialogList(item.children[i], depth - 1))
            return true
    return false
}

// The popup item of the open dialog in `overlay`; null when there is none.
function dialogItem(overlay) {
    if (!overlay)
        return null
    for (var i = overlay.children.length - 1; i >= 0; --i) {
        var c = overlay.children[i]
        if (c.visible && holdsDialogList(c, 3))
            return c
    }
    return null
}

// The palette roles the dialogs draw with, from the Theme `t`, set on the popup's item and
// on every control in it (the controls under the dialog's footer do not inherit it). The
// current row is a light tint of the highlight under text of the ordinary colour, so it reads
// in both looks. The path bar's own background has no palette colour: it is set here too.
function dress(item, t) {
    setPalette(item.palette, t)
    dressBelow(item, t, 8)
}

function dressBelow(item, t, depth) {
    for (var i = 0; i < item.children.length; ++i) {
        var c = item.children[i]
        if (c.palette !== undefined)
            setPalette(c.palette, t)
        if (String(c).indexOf("FolderBreadcrumbBar") >= 0 && c.background) {
            c.background.color = t.surface
            c.background.border.color = t.border
        }
        if (depth > 0)
            dressBelow(c, t, depth - 1)
    }
}

// The palette roles in the Theme `t`'s colours, by QPalette's role names. One table for the
// Qt Quick dialogs and the widget one; the widget dialog fills the current row with the
// highlight, so its highlight is the selection's tint under text of the ordinary colour.
function roles(t) {
    return {
        Window: t.raised, WindowText: t.text, Base: t.surface, AlternateBase: t.panel,
        Text: t.text, Button: t.hover, ButtonText: t.text, BrightText: t.text,
        Light: t.surface, Midlight: t.hover, Mid: t.borderStrong, Dark: t.border,
        Shadow: "#000000", Highlight: t.accent, HighlightedText: t.text,
        PlaceholderText: t.textFaint, ToolTipBase: t.raised, ToolTipText: t.text, Link: t.accent
    }
}

function widgetRoles(t) {
    var r = roles(t)
    for (var k in r)
        r[k] = String(r[k])
    r.Highlight = String(t.selection)
    return r
}

function setPalette(p, t) {
    var r = roles(t)
    for (var k in r)
        p[k.charAt(0).toLowerCase() + k.slice(1)] = r[k]
}

// The first item at most `depth` levels under `item` that `test` takes; null when none does.
function findBelow(item, test, depth) {
    for (var i = 0; i < item.children.length; ++i) {
        var c = item.children[i]
        if (test(c))
            return c
        if (depth > 0) {
            var found = findBelow(c, test, depth - 1)
            if (found)
                return found
        }
    }
    return null
}

// The first item named `name` at most `depth` levels under `item`; null when there is none.
function findNamed(item, name, depth) {
    return findBelow(item, function(c) { return c.objectName === name }, depth)
}

// The dialog (the popup) whose item is `item`: its path bar and its rows name it.
function popupOf(item) {
    var named = findBelow(item, function(c) {
        var d = c.dialog
        return !!d && d.standardButtons !== undefined && d.footer !== undefined
    }, 6)
    return named ? named.dialog : null
}

// The dialog's row of keys (Open, Cancel) in `item`.
function buttonBoxOf(item) {
    return findBelow(item, function(c) {
        return typeof c.standardButton === "function" && c.standardButtons !== undefined
    }, 8)
}

// The size of a dialog in `room` (the window's width or height): all of it but a margin on
// each side, and no more than `most`, past which a longer list or longer names gain nothing.
var margin = 40
function fitted(room, most) {
    return Math.max(0, Math.min(most, room - 2 * margin))
}
