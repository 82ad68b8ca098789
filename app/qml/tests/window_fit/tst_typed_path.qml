import QtQuick
import QtQuick.Controls
import QtTest
import Sesquin

// A folder's path typed into the folder dialog (Ctrl+L, the path, Return) shows that folder,
// and Open then chooses it, whether it holds folders or none, by a click or by the keyboard;
// a row of its list picked after the typing is chosen instead. Each case starts the dialog in
// a folder of its own that holds one folder, so a choice of the folder it started in, or of
// the first row of the one typed, shows.
TestCase {
    id: testCase
    name: "TypedPath"
    when: windowShown

    Component { id: mainComp; Main {} }
    property var win: null
    property string withFolders: ""
    property string bare: ""

    SignalSpy { id: chosenSpy; signalName: "chosen" }

    function initTestCase() {
        backend.clearQueue()
        withFolders = testRig.makeFolder("typed")
        for (var i = 0; i < 3; ++i)
            verify(testRig.writeFile(withFolders + "/Sub " + i + "/x.txt", "x"))
        bare = testRig.makeFolder("bare")
        verify(testRig.writeFile(bare + "/x.txt", "x"))
    }
    // A window of its own for each case: opened again, Qt 6.4's dialog shows the folder it
    // showed last, not the one it is asked to start in.
    function init() {
        win = mainComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        tryVerify(function() { return win.sizeSettled }, 10000)
    }
    function cleanup() {
        win.quitConfirmed = true
        win.destroy()
        win = null
    }

    function frame() {
        var kids = win.contentItem.Overlay.overlay.children
        for (var i = 0; i < kids.length; ++i)
            if (kids[i].objectName === "pickerDialog" && kids[i].visible)
                return kids[i]
        return null
    }

    function test_typed_folder_is_chosen_data() {
        return [
            { tag: "folder with folders, Open clicked", path: "with", open: "click", row: false },
            { tag: "folder without folders, Open clicked", path: "bare", open: "click", row: false },
            { tag: "folder with folders, Open by key", path: "with", open: "key", row: false },
            { tag: "folder without folders, Open by key", path: "bare", open: "key", row: false },
            { tag: "a row picked after typing", path: "with", open: "click", row: true }
        ]
    }
    function test_typed_folder_is_chosen(data) {
        var start = testRig.makeFolder("start")
        verify(testRig.writeFile(start + "/Other/x.txt", "x"))
        var typed = data.path === "with" ? withFolders : bare
        var picker = findChild(win, "addFolder")
        picker.currentFolder = backend.fileUrl(start)
        chosenSpy.clear()
        chosenSpy.target = picker
        verify(picker.pick())
        tryVerify(function() { return frame() !== null }, 10000, "the dialog is up")
        var list = findChild(frame(), "folderDialogListView")
        tryVerify(function() { return backend.localPath(list.model.folder) === start && list.count === 1 },
                  10000, "the folder it starts in")
        keySequence("Ctrl+L")
        for (var c of typed)
            keyClick(c)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return backend.localPath(list.model.folder) === typed }, 10000,
                  "the folder typed is shown")
        var expected = typed
        if (data.row) {
            // A press on the first row gives the list the keyboard, and Down takes the next.
            tryVerify(function() { return list.count === 3 && list.itemAtIndex(0) }, 10000)
            mouseClick(list.itemAtIndex(0))
            tryVerify(function() { return list.activeFocus }, 10000, "the list has the keyboard")
            keyClick(Qt.Key_Down)
            tryCompare(list, "currentIndex", 1)
            expected = typed + "/Sub 1"
        }
        var open = findChild(frame(), "pickerOpen")
        tryVerify(function() { return open.enabled }, 10000, "Open can be pressed")
        if (data.open === "click") {
            mouseClick(open)
        } else {
            tryVerify(function() { return open.activeFocus }, 10000, "Open has the keyboard")
            keyClick(Qt.Key_Space)
        }
        tryCompare(chosenSpy, "count", 1)
        compare(backend.localPath(chosenSpy.signalArguments[0][0]), expected)
        tryVerify(function() { return frame() === null }, 10000, "the dialog closes")
    }
}
