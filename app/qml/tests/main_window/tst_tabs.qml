import QtQuick
import QtTest
import Sesquin
import "rig"

// The tab row: a switch is one undo step taken before the view changes, a restored view takes
// none, clicking the current tab takes none; the Conversions pane made ahead under the pointer;
// the counts; the rail's widest; the drawer's cap.
TestCase {
    id: testCase
    name: "Tabs"
    when: windowShown

    property var mock: null
    Component { id: mockComp; WindowMock {} }
    Component { id: mainComp; Main {} }

    function init() {
        mock = mockComp.createObject(testCase, { appDataDir: testRig.makeFolder("data") })
        testRig.useBackend(mock)
    }
    function cleanup() {
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
    }
    function openWindow() {
        var w = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return w.visible })
        // The opening size is set once more a moment after the window shows; the test runs
        // that moment out itself.
        if (w.sizeAgainTimer.running) {
            w.sizeAgainTimer.stop()
            w.sizeAgainTimer.triggered()
        }
        // The window's first look lands in one frame; fades run again once that is over.
        tryCompare(Theme, "switching", false)
        return w
    }
    function countText(tab) { return findChild(tab, "tabCount") }

    function test_switch_is_one_undo_step() {
        var w = openWindow()
        mouseClick(w.conversionsTab)
        compare(w.mainView, 1)
        compare(mock.called("pushUndoForView"), 1)
        compare(mock.pushedViews, [0], "the frame holds the page being left")
        compare(mock.viewNow, 1)
        compare(mock.startView, 1)

        mouseClick(w.conversionsTab)
        compare(mock.called("pushUndoForView"), 1, "the current tab takes no step")

        mock.undo()
        compare(w.mainView, 0)
        compare(mock.called("pushUndoForView"), 1, "an undo that restores the view takes no step")
        mock.redo()
        compare(w.mainView, 1)
        compare(mock.called("pushUndoForView"), 1)
        tryCompare(w.queuePane, "visible", false)
        verify(w.conversionsPane.visible)
    }

    // The pointer over the Conversions tab has its pane made ahead, hidden, with no switch of
    // view; the click then shows that very pane.
    function test_pointer_over_the_tab_makes_its_pane_ahead() {
        var w = openWindow()
        compare(w.conversionsPane, null, "nothing made before the pointer comes")
        mouseMove(w.conversionsTab)
        tryVerify(function() { return w.conversionsPane !== null }, 10000, "the pane made ahead")
        verify(!w.conversionsPane.visible, "made ahead, the pane stays hidden")
        compare(w.mainView, 0)
        compare(mock.called("pushUndoForView"), 0, "pointing at the tab is no switch")
        verify(w.queuePane.visible)
        var made = w.conversionsPane
        mouseClick(w.conversionsTab)
        compare(w.mainView, 1)
        compare(w.conversionsPane, made, "the click shows the pane made ahead")
        tryVerify(function() { return made.visible && made.parent.opacity === 1 })
    }

    function test_sessions_handed_over_bring_the_queue_to_the_front() {
        var w = openWindow()
        mouseClick(w.conversionsTab)
        compare(w.mainView, 1)
        mock.handedOverShown(0)
        compare(w.mainView, 0)
        tryCompare(w.queuePane, "visible", true)
    }

    function test_drawer_change_is_an_undo_step_restored_with_the_view() {
        var w = openWindow()
        w.settingsDrawer.open = true
        compare(mock.called("pushUndoForView"), 1)
        compare(mock.drawerNow, true)
        mock.undo()
        compare(w.settingsDrawer.open, false)
        compare(mock.called("pushUndoForView"), 1)
    }

    function test_counts_data() {
        return [
            { tag: "zero keeps its slot empty", n: 0, text: "0", shown: false },
            { tag: "one", n: 1, text: "1", shown: true },
            { tag: "999", n: 999, text: "999", shown: true },
            { tag: "1000", n: 1000, text: "999+", shown: true },
            { tag: "12345", n: 12345, text: "999+", shown: true },
        ]
    }
    function test_counts(d) {
        var w = openWindow()
        var slot = countText(w.queueTab)
        var before = w.conversionsTab.x
        mock.checkedCount = d.n
        compare(slot.text, d.text)
        tryCompare(slot, "opacity", d.shown ? 1 : 0)
        compare(w.conversionsTab.x, before, "no count moves the tab beside it")
    }

    function test_falling_count_keeps_its_number_while_it_fades() {
        var w = openWindow()
        var slot = countText(w.conversionsTab)
        mock.unreadCount = 12
        tryCompare(slot, "opacity", 1)
        // Every value the fade passes through shows the old number, down to the last.
        var wrong = []
        var watch = function() {
            if (slot.opacity > 0 && slot.text !== "12")
                wrong.push(slot.opacity + " " + slot.text)
        }
        slot.opacityChanged.connect(watch)
        mock.unreadCount = 0
        compare(slot.text, "12")
        verify(slot.opacity > 0, "the count fades rather than vanishes")
        tryCompare(slot, "opacity", 0, 10000)
        slot.opacityChanged.disconnect(watch)
        compare(wrong, [])
        compare(slot.text, "12")
    }

    function test_rail_widest_and_drawer_cap() {
        var w = openWindow()
        // The opening applies its size once more: the size set here comes after the opening.
        tryVerify(function() { return w.sizeSettled }, 10000, "the opening is over")
        w.width = 1280
        w.height = 680
        tryCompare(w.contentItem, "height", 680)
        var n = w.bottomBar.neededWidth
        compare(w.railMax, Math.max(240, Math.min(520, 1280 - n - 6)))
        compare(w.bottomBar.room, 1280 - 246)
        compare(w.settingsDrawer.maxBodyHeight, 282)
        w.minH = 400
        w.height = 500
        tryCompare(w.contentItem, "height", 500)
        compare(w.settingsDrawer.maxBodyHeight, 140)
    }

    function test_help_menu_entries() {
        var w = openWindow()
        var words = []
        for (var i = 0; i < w.helpMenu.get().count; ++i) {
            var it = w.helpMenu.get().itemAt(i)
            if (it && it.text)
                words.push(it.text)
        }
        compare(words, ["Start tour", "Keyboard shortcuts", "Check for updates…", "App settings…",
                        "Send feedback…", "Report a problem…", "Legal", "What’s new in 1.0.2",
                        "About vantrel"])
    }

    function test_no_whats_new_entry_at_1_0() {
        mock.appVersion = "1.0"
        var w = openWindow()
        for (var i = 0; i < w.helpMenu.get().count; ++i) {
            var it = w.helpMenu.get().itemAt(i)
            verify(!it || !it.text || it.text.indexOf("What’s new") !== 0)
        }
    }

    function test_help_entry_opens_a_dialog_counted_as_open() {
        var w = openWindow()
        compare(Theme.popupsOpen, 0)
        mouseClick(findChild(w.contentItem, "helpBtn"))
        tryCompare(w.helpMenu.get(), "opened", true)
        compare(Theme.popupsOpen, 1)
        w.helpMenu.get().itemAt(w.helpMenu.get().count - 1).action.trigger()
        w.helpMenu.get().close()
        tryCompare(Theme, "popupsOpen", 1)
        var about = findChild(w, "aboutDialog")
        verify(about.opened)
        about.close()
        tryCompare(Theme, "popupsOpen", 0)
    }

    // The About window's lockup is drawn when the window first opens, not with the main
    // window; it keeps its size either way, and stays drawn once it has been.
    function test_about_lockup_is_drawn_when_first_opened() {
        var w = openWindow()
        var about = w.dialog("aboutDialog")
        var lockup = findChild(about, "aboutLockup")
        var image = findChild(lockup, "lockupImage")
        compare(String(image.source), "")
        verify(lockup.implicitWidth > 0 && lockup.implicitHeight > 0)
        about.open()
        tryCompare(about, "opened", true)
        verify(String(image.source).indexOf("image://lockuptag/") === 0, String(image.source))
        tryCompare(image, "status", Image.Ready)
        about.close()
        tryCompare(about, "visible", false)
        verify(String(image.source) !== "")
    }
}
