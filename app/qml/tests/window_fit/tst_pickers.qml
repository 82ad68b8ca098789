import QtQuick
import QtQuick.Controls
import QtTest
import Sesquin

// The window's own folder and file dialogs (Qt Quick's, drawn in the window) take the room the
// window has: inside it whole, Open included, with a list of many rows, at the window sizes
// users meet, in both looks; a window made larger while one is open makes it larger. The same
// file runs again at the 125 % and 150 % text sizes.
TestCase {
    id: testCase
    name: "PickersFit"
    when: windowShown

    Component { id: mainComp; Main {} }
    property var win: null
    property string folder: ""

    function initTestCase() {
        backend.clearQueue()
        // More folders than any window shows, so the list is full at every size.
        folder = testRig.makeFolder("pickers")
        for (var i = 0; i < 40; ++i)
            verify(testRig.writeFile(folder + "/Folder " + (i < 10 ? "0" : "") + i + "/x.txt", "x"))
        win = mainComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        tryVerify(function() { return win.sizeSettled }, 10000)
    }
    function cleanupTestCase() {
        Theme.mode = "dark"
        win.quitConfirmed = true
        win.destroy()
    }

    // The dialog's frame in the window's overlay (a dialog shown before leaves its own hidden).
    function frame() {
        var kids = win.contentItem.Overlay.overlay.children
        for (var i = 0; i < kids.length; ++i)
            if (kids[i].objectName === "pickerDialog" && kids[i].visible)
                return kids[i]
        return null
    }
    function inWindow(item) {
        var p = item.mapToItem(win.contentItem, 0, 0)
        return p.x >= -0.5 && p.y >= -0.5 && p.x + item.width <= win.width + 0.5
                && p.y + item.height <= win.height + 0.5
    }
    function place(item) {
        var p = item.mapToItem(win.contentItem, 0, 0)
        return Math.round(p.x) + "," + Math.round(p.y) + " " + Math.round(item.width) + "x"
                + Math.round(item.height) + " in " + win.width + "x" + win.height
    }
    // The whole rows the dialog's list shows.
    function rowsShown(list) {
        var row = list.itemAtIndex(0)
        verify(row && row.height > 0, "a first row")
        return Math.floor(list.height / row.height)
    }
    function sizeWindow(w, h) {
        win.width = w
        win.height = h
        tryCompare(win.contentItem, "width", w)
        tryCompare(win.contentItem, "height", h)
    }
    function openPicker(name) {
        // The Conversions tab's picker is made with that tab, the first time it shows.
        if (name === "findProject" && !win.conversionsPane) {
            win.mainView = 1
            tryVerify(function() { return !!win.conversionsPane })
            win.mainView = 0
        }
        var picker = findChild(win, name)
        verify(picker, name)
        picker.currentFolder = backend.fileUrl(folder)
        verify(picker.pick(), name + " opens")
        tryVerify(function() { return frame() !== null && frame().visible }, 10000, name + " is up")
        var listName = name === "findProject" ? "fileDialogListView" : "folderDialogListView"
        var list = findChild(frame(), listName)
        verify(list, listName)
        tryVerify(function() { return list.count === 40 }, 10000, "the folder's rows")
        return { picker: picker, list: list, open: findChild(frame(), "pickerOpen") }
    }
    function closePicker(d) {
        d.picker.close()
        tryVerify(function() { return frame() === null || !frame().visible }, 10000)
        tryCompare(Theme, "popupsOpen", 0)
    }

    function test_room_of_the_window_data() {
        var rows = []
        // The least rows each size shows; the window's least size has the least room.
        var sizes = [["least", 0, 0, 10], ["1280x680", 1280, 680, 10], ["1480x900", 1480, 900, 15],
                     ["1920x1200", 1920, 1200, 18]]
        var looks = ["dark", "light"]
        for (var l = 0; l < looks.length; ++l)
            for (var s = 0; s < sizes.length; ++s)
                for (var p of ["addFolder", "findProject"])
                    rows.push({ tag: looks[l] + " " + sizes[s][0] + " " + p, look: looks[l],
                                w: sizes[s][1], h: sizes[s][2], rows: sizes[s][3], picker: p })
        return rows
    }
    function test_room_of_the_window(data) {
        Theme.mode = data.look
        var w = data.w === 0 ? win.minimumWidth : Math.min(data.w, Screen.desktopAvailableWidth)
        var h = data.h === 0 ? win.minimumHeight : Math.min(data.h, Screen.desktopAvailableHeight)
        sizeWindow(w, h)
        var d = openPicker(data.picker)
        verify(d.open, "the Open key")
        tryVerify(function() { return inWindow(frame()) }, 10000)
        verify(inWindow(frame()), "the dialog at " + place(frame()))
        verify(inWindow(d.open), "Open at " + place(d.open))
        verify(inWindow(d.list), "the list at " + place(d.list))
        // Where the screen is smaller than the size asked, the room is the screen's.
        var least = h < data.h ? Math.min(data.rows, 10) : data.rows
        verify(rowsShown(d.list) >= least, rowsShown(d.list) + " rows at " + w + "x" + h)
        closePicker(d)
    }

    function test_a_larger_window_makes_the_open_dialog_larger() {
        sizeWindow(win.minimumWidth, win.minimumHeight)
        var d = openPicker("addFolder")
        var before = rowsShown(d.list)
        sizeWindow(Math.min(1920, Screen.desktopAvailableWidth), Math.min(1200, Screen.desktopAvailableHeight))
        tryVerify(function() { return rowsShown(d.list) > before }, 10000, "more rows than " + before)
        verify(inWindow(frame()), "the dialog at " + place(frame()))
        closePicker(d)
    }
}
