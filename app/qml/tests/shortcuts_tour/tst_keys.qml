import QtQuick
import QtTest
import Sesquin

// The window's keys through the real Backend and the in-tree converter: Escape's two-step stop,
// what keeps Ctrl+Return from starting a run, Ctrl+C and Ctrl+V between settings and paths, and
// every key standing down under an open dialog.
TestCase {
    id: testCase
    name: "WindowKeys"
    when: windowShown

    Component { id: mainComp; Main {} }
    Component {
        id: fieldComp
        TextInput { width: 200; height: 24; text: "typing" }
    }
    Component {
        id: clipComp
        TextEdit { width: 10; height: 10; visible: false }
    }

    // Demo sessions made once: three in folders of their own, all named Demo.ptx.
    property var demos: []
    property var win: null

    function initTestCase() {
        for (var i = 0; i < 4; ++i) {
            var demo = testRig.makeDemoSession(testRig.makeFolder("keys"))
            verify(demo !== "", "make_demo_session wrote Demo.ptx")
            demos.push(demo)
        }
    }
    function init() {
        backend.clearQueue()
        backend.destMode = 0
        Theme.queueFilter = ""
        backend.startView = 0
        win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        win.requestActivate()
        tryVerify(function() { return win.active })
        win.contentItem.forceActiveFocus()
    }
    function cleanup() {
        if (backend.converting)
            backend.cancel()
        tryVerify(function() { return !backend.converting && !backend.cancelling && !backend.queueLocked }, 30000)
        backend.clearQueue()
        backend.destMode = 0
        Theme.queueFilter = ""
    }
    function queue(paths) {
        var before = backend.queueCount
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", before + paths.length, 10000)
    }
    function markOnly(rows) {
        backend.clearQueueMarks()
        for (var i = 0; i < rows.length; ++i)
            backend.setQueueMarked(rows[i], true)
    }
    function setClipboard(text) {
        var t = createTemporaryObject(clipComp, win.contentItem)
        t.text = text
        t.selectAll()
        t.copy()
    }
    function clipboardText() {
        var t = createTemporaryObject(clipComp, win.contentItem)
        t.paste()
        return t.text
    }

    function test_escape_pauses_then_cancels_and_never_resumes() {
        verify(backend.converterFound, "the converter beside the test program")
        queue(demos.slice(0, 3))
        backend.setAllChecked(true)
        keyClick(Qt.Key_Escape)
        verify(!backend.converting, "with no run Escape does nothing")
        keyClick(Qt.Key_Return)
        verify(!backend.converting, "bare Return never starts a run")

        // The run's first conversion waits for a go: the run is on until the test ends it.
        verify(testRig.holdConversions(), "a converter that waits")
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        verify(backend.converting, "Ctrl+Return starts the run through the bar")

        // Under a dialog Escape is the dialog's: it closes and the run goes on unpaused.
        win.close()
        tryCompare(win.quitDialog.get(), "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(win.quitDialog.get(), "opened", false)
        verify(backend.converting)
        verify(!backend.paused, "the dialog's Escape did not pause the run")

        keyClick(Qt.Key_Escape)
        verify(backend.paused, "the first Escape holds the run")
        verify(backend.converting)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        verify(backend.paused, "Ctrl+Return during a run changes nothing")

        keyClick(Qt.Key_Escape)
        verify(backend.cancelling || !backend.converting, "the second Escape cancels")
        keyClick(Qt.Key_Escape)
        verify(!backend.converting || backend.cancelling, "a third Escape resumes nothing")
        testRig.releaseConversions()
        tryVerify(function() { return !backend.converting }, 30000)
        verify(backend.lastRunMade() < 3, "the cancelled run did not write every project")
    }

    function test_ctrl_return_refusals_data() {
        return [
            { tag: "nothing ticked", rows: 1, tick: false },
            { tag: "two rows write one file", rows: 2, tick: true, mode: 2, dest: true },
            { tag: "chosen folder unset", rows: 1, tick: true, mode: 2, dest: false },
            { tag: "filter words", rows: 1, tick: true, filter: "zz" },
            { tag: "bare Return in a text field", rows: 1, tick: true, field: true },
        ]
    }
    function test_ctrl_return_refusals(d) {
        queue(demos.slice(0, d.rows))
        backend.setAllChecked(d.tick)
        if (d.mode === 2) {
            backend.destMode = 2
            backend.destPath = d.dest ? testRig.makeFolder("out") : ""
        }
        if (d.rows === 2)
            verify(backend.collisionCount > 0, "two Demo rows into one folder collide")
        if (d.filter)
            Theme.queueFilter = d.filter
        if (d.field) {
            var f = createTemporaryObject(fieldComp, win.contentItem)
            f.forceActiveFocus()
            verify(win.textFocus)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
        } else {
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            keyClick(Qt.Key_Enter, Qt.ControlModifier | Qt.KeypadModifier)
        }
        wait(50)
        verify(!backend.converting)
    }

    function test_ctrl_c_copies_one_rows_settings_else_paths() {
        queue(demos.slice(0, 3))
        backend.setAllChecked(true)
        backend.pinRowSuffix(0, "_mix")

        setClipboard("")
        markOnly([0, 1])
        keyClick(Qt.Key_C, Qt.ControlModifier)
        verify(!backend.hasCopiedSettings, "two highlighted rows copy paths")
        var lines = clipboardText().split("\n").filter(function(s) { return s !== "" })
        compare(lines.length, 2)

        markOnly([0])
        keyClick(Qt.Key_C, Qt.ControlModifier)
        verify(backend.hasCopiedSettings, "one highlighted row copies its settings")

        markOnly([1, 2])
        keyClick(Qt.Key_V, Qt.ControlModifier)
        verify(backend.rowSuffixPinned(1))
        verify(backend.rowSuffixPinned(2))
        compare(backend.queueCount, 3, "pasting settings queues nothing")

        // On the Conversions tab Ctrl+C copies paths and Ctrl+V queues the clipboard's paths.
        win.mainView = 1
        setClipboard("")
        markOnly([2])
        keyClick(Qt.Key_C, Qt.ControlModifier)
        var copied = clipboardText().trim()
        verify(copied.indexOf("\n") < 0 && /Demo\.ptx$/.test(copied), "one path: " + copied)
        setClipboard(demos[3])
        keyClick(Qt.Key_V, Qt.ControlModifier)
        tryCompare(backend, "queueCount", 4, 10000)
    }

    function test_ctrl_v_with_nothing_highlighted_queues_the_clipboard() {
        queue(demos.slice(0, 1))
        markOnly([0])
        keyClick(Qt.Key_C, Qt.ControlModifier)
        verify(backend.hasCopiedSettings)
        backend.clearQueueMarks()
        setClipboard(demos[1])
        keyClick(Qt.Key_V, Qt.ControlModifier)
        tryCompare(backend, "queueCount", 2, 10000)
        // Alt+V pastes settings only: with nothing highlighted it lets the key through.
        setClipboard(demos[2])
        keyClick(Qt.Key_V, Qt.AltModifier)
        wait(50)
        compare(backend.queueCount, 2)
    }

    function test_keys_stand_down_under_a_dialog_data() {
        return [
            { tag: "Ctrl+Z", key: Qt.Key_Z, mods: Qt.ControlModifier },
            { tag: "Delete", key: Qt.Key_Delete, mods: Qt.NoModifier },
            { tag: "Ctrl+Return", key: Qt.Key_Return, mods: Qt.ControlModifier },
            { tag: "Tab", key: Qt.Key_Tab, mods: Qt.NoModifier },
            { tag: "S", key: Qt.Key_S, mods: Qt.NoModifier },
        ]
    }
    function snapshot() {
        return [backend.queueCount, backend.queueMarkedCount, win.mainView,
                win.settingsDrawer.open, backend.converting].join(" ")
    }
    function test_keys_stand_down_under_a_dialog(d) {
        verify(backend.converterFound, "the converter beside the test program")
        queue(demos.slice(0, 2))
        backend.setAllChecked(true)
        markOnly([0])
        backend.queueCurrent = 0
        var before = snapshot()
        var about = win.dialog("aboutDialog")
        about.open()
        tryCompare(Theme, "popupsOpen", 1)
        keyClick(d.key, d.mods)
        wait(50)
        compare(snapshot(), before, "no row removed, no undo, no run, no tab or drawer change")
        about.close()
        tryCompare(Theme, "popupsOpen", 0)

        // The same key with the dialog closed does act.
        keyClick(d.key, d.mods)
        verify(snapshot() !== before, d.tag + " acts with no dialog open")
    }

    function test_undo_redo_delete_and_tabs() {
        queue(demos.slice(0, 3))
        backend.setAllChecked(true)
        backend.setChecked(0, false)
        compare(backend.checkedCount, 2)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(backend.checkedCount, 3, "Ctrl+Z undoes")
        keyClick(Qt.Key_Y, Qt.ControlModifier)
        compare(backend.checkedCount, 2, "Ctrl+Y redoes")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(backend.checkedCount, 2, "Ctrl+Shift+Z redoes")

        // Delete takes the current row; the next row takes its place as the cursor. (The undo
        // steps above may have put back a tab of an earlier test.)
        win.mainView = 0
        backend.clearQueueMarks()
        backend.queueCurrent = 1
        keyClick(Qt.Key_Delete)
        compare(backend.queueCount, 2)
        compare(backend.queueCurrent, 1)

        // Delete on the Conversions tab and in a text field removes no row.
        win.mainView = 1
        backend.queueCurrent = 0
        keyClick(Qt.Key_Delete)
        compare(backend.queueCount, 2)
        win.mainView = 0
        var f = createTemporaryObject(fieldComp, win.contentItem)
        f.forceActiveFocus()
        keyClick(Qt.Key_Backspace)
        compare(backend.queueCount, 2)
        compare(f.text, "typin", "the field took its Backspace")
        f.focus = false
        win.contentItem.forceActiveFocus()

        keyClick(Qt.Key_Tab)
        compare(win.mainView, 1)
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        compare(win.mainView, 0, "Shift+Tab switches back")
        keyClick(Qt.Key_2, Qt.ControlModifier)
        compare(win.mainView, 1)
        keyClick(Qt.Key_1, Qt.ControlModifier)
        compare(win.mainView, 0)
        var was = win.settingsDrawer.open
        keyClick(Qt.Key_S)
        compare(win.settingsDrawer.open, !was, "S opens or closes the drawer")
        keyClick(Qt.Key_S)
        compare(win.settingsDrawer.open, was)

        // The marks keys clear the current tab's highlight.
        markOnly([0, 1])
        keyClick(Qt.Key_X)
        compare(backend.queueMarkedCount, 0)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        compare(backend.queueMarkedCount, 2)
        keyClick(Qt.Key_D, Qt.ControlModifier)
        compare(backend.queueMarkedCount, 0)
        markOnly([1])
        win.mainView = 1
        keyClick(Qt.Key_D, Qt.ControlModifier)
        compare(backend.queueMarkedCount, 1, "on Conversions Ctrl+D leaves the queue's highlight")
    }
    // Tab and Shift+Tab in a text field end nothing the user typed and leave the page behind
    // alone: in the drawer's name-suffix field the suffix is stored and its preview shows the
    // folder and file names; the rail's folder field keeps what was typed.
    function test_tab_in_a_field_keeps_the_page_data() {
        return [
            { tag: "Tab in the name suffix", field: "suffix", key: Qt.Key_Tab, mods: Qt.NoModifier },
            { tag: "Shift+Tab in the name suffix", field: "suffix", key: Qt.Key_Backtab, mods: Qt.ShiftModifier },
            { tag: "Tab in the folder field", field: "root", key: Qt.Key_Tab, mods: Qt.NoModifier }
        ]
    }
    function test_tab_in_a_field_keeps_the_page(d) {
        backend.nameSuffix = ""
        win.mainView = 0
        win.settingsDrawer.snap = true
        win.settingsDrawer.open = d.field === "suffix"
        var input = d.field === "suffix" ? win.settingsDrawer.grid.suffix.input
                                         : findChild(win.libraryRail, "rootField")
        tryVerify(function() { return input.visible && input.width > 0 })
        // At this window's size the drawer's field may lie past its sideways scroll.
        input.forceActiveFocus()
        verify(input.activeFocus)
        var typed = d.field === "suffix" ? "_rpp" : "/typed/folder"
        for (var i = 0; i < typed.length; ++i)
            keyClick(typed[i])
        keyClick(d.key, d.mods)
        compare(win.mainView, 0, "the page behind stays")
        keyClick(d.key, d.mods)
        compare(win.mainView, 0, "also at the next press")
        compare(input.text, typed)
        if (d.field === "suffix") {
            compare(backend.nameSuffix, "_rpp")
            var s = win.settingsDrawer.grid.suffix
            var line = function(name) {
                var row = findChild(s, name), t = ""
                for (var k = 0; k < row.children.length; ++k)
                    t += row.children[k].text
                return t
            }
            compare(line("previewFolder"), "Session_rpp", "the folder name carries the suffix")
            compare(line("previewFile"), "Session_rpp.rpp")
            backend.nameSuffix = ""
        } else {
            compare(backend.libraryRoot, "", "typing is not a choice")
            keyClick(Qt.Key_Escape)
        }
        input.focus = false
        win.settingsDrawer.open = false
    }
}
