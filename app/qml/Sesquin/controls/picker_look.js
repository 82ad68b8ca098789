.pragma library

// The look of Qt's file and folder dialogs. Without a platform dialog they are Qt Quick popups
// in the window's overlay, drawn from their palette: the popup's item is found by the list it
// holds and its palette is set from the Theme.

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

function setPalette(p, t) {
    p.window = t.raised
    p.windowText = t.text
    p.base = t.surface
    p.alternateBase = t.panel
    p.text = t.text
    p.button = t.hover
    p.buttonText = t.text
    p.brightText = t.text
    p.light = t.surface
    p.midlight = t.hover
    p.mid = t.borderStrong
    p.dark = t.border
    p.shadow = "#000000"
    p.highlight = t.accent
    p.highlightedText = t.text
    p.placeholderText = t.textFaint
    p.toolTipBase = t.raised
    p.toolTipText = t.text
    p.link = t.accent
}
