import QtQuick
import QtTest
import Sesquin
import "rig"
import "rig/library.js" as Lib

// The source folder field, the browse button's dialog, the folder prompt and the Scan button,
// with the real Backend.
TestCase {
    id: tc
    name: "RailField"
    when: windowShown

    Component { id: windowComp; RailWindow {} }

    property var win: null
    property var rail: null
    property var input: null
    property var lib: null

    SignalSpy { id: changed; target: backend; signalName: "libraryChanged" }

    function initTestCase() {
        Lib.corpus = testRig.corpus()
        lib = Lib.small(testRig)
        verify(lib !== null)
        win = windowComp.createObject(tc)
        rail = win.rail
        input = findChild(rail, "rootField")
        waitForRendering(rail)
    }
    function cleanupTestCase() {
        if (win)
            win.destroy()
    }
    function init() {
        Theme.motion = 1
        rail.list.forceActiveFocus()
    }

    function useRoot(root) {
        backend.libraryRoot = root
        backend.scanLibrary()
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
    }
    function edit(text) {
        mouseClick(input, 4, input.height / 2)
        verify(input.activeFocus)
        input.text = text
    }
    function clickAway() {
        var space = findChild(rail, "listSpace")
        mouseClick(space, 10, space.height - 10)
        verify(!input.activeFocus)
    }

    // ---- The field --------------------------------------------------------------------------
    function test_1_enter_stores_the_cleaned_root_and_scans() {
        backend.clearLibrary()
        edit(lib.root + "//Alpha/..//")
        keyClick(Qt.Key_Return)
        compare(backend.libraryRoot, lib.root, "cleaned, the trailing separator dropped")
        verify(!input.activeFocus, "Enter ends the edit")
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
        compare(backend.libraryCount, 3)
        compare(input.text, backend.libraryRoot)
        compare(findChild(rail, "rootElided").text, backend.libraryRoot)
    }

    function test_2_leaving_the_field_data() {
        return [
            { tag: "Enter on spaces clears", root: true, text: "   ", key: Qt.Key_Return,
              after: "", cleared: true },
            { tag: "Enter on an empty box with no root still clears", root: false, text: "",
              key: Qt.Key_Return, after: "", cleared: true },
            { tag: "emptied and clicked away clears", root: true, text: "", key: 0,
              after: "", cleared: true },
            { tag: "emptied and clicked away with no root sends nothing", root: false, text: "",
              key: 0, after: "", cleared: false },
            { tag: "half a path and clicked away stays typed", root: true, text: "/ho", key: 0,
              after: "root", shown: "/ho", cleared: false },
            { tag: "a path typed with no root and clicked away stays typed", root: false,
              text: "/typed/here", key: 0, after: "", shown: "/typed/here", cleared: false },
            { tag: "half a path and Escape snaps back", root: true, text: "/ho",
              key: Qt.Key_Escape, after: "root", cleared: false },
            { tag: "emptied and Escape puts the root back", root: true, text: "",
              key: Qt.Key_Escape, after: "root", cleared: false }
        ]
    }
    function test_2_leaving_the_field(data) {
        if (data.root)
            useRoot(lib.root)
        else
            backend.clearLibrary()
        var rootBefore = backend.libraryRoot
        var countBefore = backend.libraryCount
        edit(data.text)
        changed.clear()
        if (data.key !== 0)
            keyClick(data.key)
        else
            clickAway()
        verify(!input.activeFocus)
        var want = data.after === "root" ? rootBefore : ""
        compare(backend.libraryRoot, want)
        var shown = data.shown !== undefined ? data.shown : want
        compare(input.text, shown, "the box keeps what was typed unless it was put back")
        compare(findChild(rail, "rootElided").text, shown)
        if (data.cleared) {
            verify(changed.count > 0)
            verify(!backend.scanned, "a clear forgets the scan")
            compare(backend.libraryCount, 0)
        } else {
            compare(changed.count, 0, "nothing reaches the backend")
            compare(backend.libraryCount, countBefore)
        }
    }

    function test_3_escape_never_reaches_the_window() {
        useRoot(lib.root)
        var sc = Qt.createQmlObject('import QtQuick; Shortcut { sequence: "Escape" }', win)
        var spy = Qt.createQmlObject('import QtTest; SignalSpy { signalName: "activated" }', tc)
        spy.target = sc
        keyClick(Qt.Key_Escape)
        compare(spy.count, 1, "with the field at rest the window takes Escape")
        edit("/elsewhere")
        keyClick(Qt.Key_Escape)
        compare(spy.count, 1, "the field claims Escape while it is edited")
        verify(!input.activeFocus)
        compare(input.text, backend.libraryRoot)
        sc.destroy()
        spy.destroy()
    }

    function test_4_typing_sends_nothing_and_a_dialog_root_shows_at_once() {
        useRoot(lib.root)
        edit(lib.root + "/Beta")
        changed.clear()
        input.text = lib.root + "/Bet"
        compare(changed.count, 0)
        keyClick(Qt.Key_Escape)
        // A folder chosen while the field is at rest shows in it straight away.
        rail.folderChosen(Qt.resolvedUrl("file://" + lib.root + "/Songs"))
        compare(backend.libraryRoot, lib.root + "/Songs")
        compare(input.text, lib.root + "/Songs")
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
        compare(backend.libraryCount, 1)
    }

    function test_5_dialog_starts_at_the_root_or_nowhere() {
        backend.clearLibrary()
        compare(rail.dialogStart(), "")
        useRoot(lib.root)
        compare(rail.dialogStart(), backend.fileUrl(lib.root))
        compare(findChild(rail, "folderDialog").title, "Choose source folder")
    }

    // An Open that names no folder (Wine's folder dialog gives none for a path typed into its
    // name field) leaves the root as it was and has the window say so; one that names a folder
    // chooses it.
    function test_5b_an_open_without_a_folder_chooses_nothing() {
        useRoot(lib.root)
        var spy = Qt.createQmlObject('import QtTest; SignalSpy { signalName: "pickerGaveNoFolder" }', tc)
        spy.target = backend
        var maker = findChild(rail, "folderDialog")
        var picker = maker.get()
        changed.clear()
        picker.accepted()
        compare(spy.count, 1)
        compare(backend.libraryRoot, lib.root)
        compare(changed.count, 0)
        // Opened on a folder and Open pressed with no row picked: the folder shown is chosen.
        maker.currentFolder = backend.fileUrl(lib.root + "/Songs")
        verify(maker.pick())
        tryCompare(picker, "visible", true)
        tryVerify(function() { return picker.list !== null })
        picker.accept()
        tryCompare(picker, "visible", false)
        compare(spy.count, 1)
        compare(backend.libraryRoot, lib.root + "/Songs")
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
        spy.destroy()
    }

    function test_6_long_root_keeps_both_ends() {
        var deep = lib.root
        while (deep.length < 300)
            deep += "/a folder with a long name"
        backend.libraryRoot = deep
        var shown = findChild(rail, "rootElided")
        verify(shown.truncated, "a 300-character root does not fit")
        compare(shown.text, deep)
        backend.clearLibrary()
    }

    // ---- The folder prompt -----------------------------------------------------------------
    function test_7_scan_with_no_root_asks_for_a_folder() {
        backend.clearLibrary()
        var tops = 0, glows = 0
        var watch = function() {
            if (rail.folderFlash === 1) ++tops
            if (Math.abs(rail.folderFlash - 0.15) < 1e-9) ++glows
        }
        rail.folderFlashChanged.connect(watch)
        var note = findChild(rail, "scanNote")
        var ring = findChild(findChild(rail, "browseButton"), "flashRing")
        mouseClick(findChild(rail, "scanButton"))
        verify(rail.needFolder)
        compare(note.text, "Choose a folder first: click \u2026 or type a path.")
        compare(note.color, Theme.accent)
        tryVerify(function() { return !findChild(rail, "folderPulse").running }, 10000)
        rail.folderFlashChanged.disconnect(watch)
        compare(glows, 3, "three rings")
        compare(tops, 4, "and lit at the end")
        compare(rail.folderFlash, 1)
        compare(ring.opacity, 1)
        compare(findChild(rail, "rootFlash").opacity, 0.8)
        verify(findChild(rail, "scanNote").text.indexOf("Choose a folder") === 0)

        // A second press while the prompt is up: the prompt lets go 5 s after the second. The
        // test is the clock: the 5 s start again at the press, then run out when it says.
        var letGo = findChild(rail, "folderLetGo")
        compare(letGo.interval, 5000)
        verify(letGo.running)
        var starts = 0
        var count = function() { if (letGo.running) ++starts }
        letGo.runningChanged.connect(count)
        mouseClick(findChild(rail, "scanButton"))
        letGo.runningChanged.disconnect(count)
        compare(starts, 1, "the second press starts the 5 s again")
        verify(rail.needFolder, "still asking after the second press")
        letGo.stop()
        letGo.triggered()
        verify(!rail.needFolder)
        compare(note.text, "Scans any drive. Nothing is uploaded.")
        compare(note.color, Theme.textFaint)
        tryCompare(rail, "folderFlash", 0, 10000)
        verify(!ring.visible)
    }

    // The prompt and the resting note at the rail's widths, its least to its widest: each is
    // read whole (wrapped, never cut), inside the rail's margins and above the list.
    function test_7b_the_note_is_whole_at_every_rail_width_data() {
        return [
            { tag: "least", width: 240 },
            { tag: "first", width: 250 },
            { tag: "wider", width: 320 },
            { tag: "widest", width: 520 },
        ]
    }
    function test_7b_the_note_is_whole_at_every_rail_width(data) {
        backend.clearLibrary()
        win.width = data.width
        tryCompare(rail, "width", data.width)
        var note = findChild(rail, "scanNote")
        var below = rail.list
        for (var ask = 0; ask < 2; ++ask) {
            if (ask === 1)
                rail.askForFolder()
            waitForItemPolished(note.parent, 10000)
            var p = note.mapToItem(rail, 0, 0)
            var words = "\u201c" + note.text + "\u201d at " + data.width
            compare(note.truncated, false, words + " is not cut")
            verify(note.contentWidth <= note.width + 0.5, words + " drawn inside its width")
            verify(p.x >= Theme.s4 - 0.5 && p.x + note.width <= rail.width - Theme.s4 + 0.5,
                   words + " inside the rail's margins")
            verify(note.height >= note.contentHeight - 0.5, words + " has the height of its lines")
            verify(below.mapToItem(rail, 0, 0).y >= p.y + note.height - 0.5, words + " above the list")
        }
        rail.releaseFolderAsk()
        win.width = 250
        tryCompare(rail, "width", 250)
    }

    function test_8_a_root_ends_the_prompt_at_once() {
        backend.clearLibrary()
        Theme.motion = 0
        mouseClick(findChild(rail, "scanButton"))
        compare(rail.folderFlash, 1, "without motion the light comes on at once")
        rail.folderChosen(Qt.resolvedUrl("file://" + lib.root))
        verify(!rail.needFolder)
        tryCompare(rail, "folderFlash", 0, 10000)
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
    }

    // ---- The Scan button -------------------------------------------------------------------
    function test_9_rescan_holds_its_busy_look() {
        useRoot(lib.root)
        backend.hideSession(0)
        tryCompare(backend, "libraryCount", 2)
        var label = findChild(rail, "scanLabel")
        compare(label.text, "Rescan")
        var hold = findChild(rail, "scanHold")
        compare(hold.interval, 700)
        mouseClick(findChild(rail, "scanButton"))
        compare(label.text, "Scanning\u2026")
        verify(findChild(rail, "scanSpinner").visible)
        verify(!findChild(rail, "scanArea").enabled, "a busy button takes no clicks")
        // A scan quicker than 0.7 s keeps the busy look until the 0.7 s run out, on the test's word.
        verify(hold.running)
        tryVerify(function() { return backend.scanned && !backend.scanning && findChild(rail, "scanSoon").running === false }, 10000)
        compare(label.text, "Scanning\u2026", "busy for at least 0.7 s")
        hold.stop()
        compare(label.text, "Rescan")
        compare(backend.libraryCount, 3, "the fresh rescan lists the hidden session again")
        backend.undo()
        tryCompare(backend, "libraryCount", 2)
    }
}
