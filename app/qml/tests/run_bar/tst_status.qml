import QtQuick
import QtTest
import Sesquin
import "mock"

// The settings layer's counts from a stand-in backend: the changed-settings count with its
// held number and dead clicks once faded, the background-check counter's texts and reserve,
// and the Convert key's label.
TestCase {
    id: testCase
    name: "RunBarStatus"
    when: windowShown

    property var mock: null
    property var win: null
    property var status: null
    property var col: null
    Component { id: mockComp; RunMock {} }
    Component { id: winComp; BarWindow {} }
    SignalSpy { id: changedSpy; signalName: "changedClicked" }

    function init() {
        Theme.motion = 1
        mock = mockComp.createObject(testCase)
        testRig.useBackend(mock)
        win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        win.width = 1100
        status = win.bar.settingsLayer.statusRow
        col = win.bar.settingsLayer.convertColumn
        changedSpy.target = win.bar
        changedSpy.clear()
    }
    function cleanup() {
        win.destroy()
        win = null
        testRig.useRealBackend()
        mock.destroy()
        mock = null
    }

    function test_changed_count_words_and_held_number() {
        compare(status.changedContent.opacity, 0)
        mock.flaggedCount = 1
        compare(status.countLabel.text, "1 setting off default")
        mock.flaggedCount = 2
        compare(status.countLabel.text, "2 settings off defaults")
        tryCompare(status.changedContent, "opacity", 1, 10000)
        mouseClick(status.countLabel)
        compare(changedSpy.count, 1)
        compare(status.countArea.cursorShape, Qt.PointingHandCursor)
        mock.flaggedCount = 0
        verify(status.changedContent.opacity > 0, "fading out, not gone at once")
        compare(status.countLabel.text, "2 settings off defaults", "fades out on its last count")
        tryCompare(status.changedContent, "opacity", 0, 10000)
        mouseClick(status.countLabel)
        compare(changedSpy.count, 1, "a faded count takes no click")
        compare(status.countArea.enabled, false)
        compare(status.resetArea.enabled, false)
        mock.flaggedCount = 1
        compare(status.countLabel.text, "1 setting off default")
        tryCompare(status.changedContent, "opacity", 1, 10000)
        mouseClick(findChild(status, "resetLink"))
        compare(mock.flaggedCount, 0, "· reset resets")
    }

    function test_reason_moves_the_changed_slot_and_leaves_it_at_the_edge() {
        mock.flaggedCount = 1
        var right = status.width - 200
        tryCompare(status.changedSlot, "x", right, 10000)
        mock.checkedCount = 0
        tryVerify(function() { return status.reasonLine.visible })
        tryCompare(status.changedSlot, "x", right - status.reasonLine.width - Theme.s4, 10000)
        mock.checkedCount = 2
        verify(status.reasonLine.visible, "fading out, not gone at once")
        compare(status.reasonText.text, "Nothing selected")
        tryCompare(status.changedSlot, "x", right, 10000)
    }

    function test_check_counter_data() {
        return [
            { tag: "one session", total: 1, pending: 1, text: "Checking", track: 0, digits: 3 },
            { tag: "7 of 557", total: 557, pending: 551, text: "Checking 7 of 557", track: 1, digits: 3 },
            { tag: "last of 557", total: 557, pending: 1, text: "Checking 557 of 557", track: 1, digits: 3 },
            { tag: "1200 rows", total: 1200, pending: 1100, text: "Checking 101 of 1200", track: 1, digits: 4 },
        ]
    }
    function test_check_counter(data) {
        var c = col.counter
        mock.preflightTotal = 1
        mock.preflightPending = 1
        var oneX = c.x
        mock.preflightTotal = data.total
        mock.preflightPending = data.pending
        compare(c.text, data.text)
        compare(c.track.opacity, data.track)
        compare(c.digits, data.digits)
        if (data.digits === 3)
            compare(c.x, oneX, "the word stays put up to 999")
        else
            verify(c.x < oneX, "a four-digit sweep moves the counter left")
        verify(c.x + c.fullWidth <= 178.5, "the track ends at the key's right edge")
    }

    function test_counter_fades_on_its_last_frame_and_a_new_sweep_drops_it() {
        var c = col.counter
        mock.preflightTotal = 557
        mock.preflightPending = 3
        tryCompare(c, "opacity", 1, 10000)
        mock.preflightPending = 0
        mock.preflightTotal = 0
        compare(c.text, "Checking 557 of 557")
        tryCompare(c, "opacity", 0, 10000)
        mock.preflightPending = 4
        compare(c.text, "Checking", "a new sweep without its total yet drops the old count")
    }

    function test_convert_label() {
        mock.checkedCount = 1
        compare(col.convertLabel.text, "CONVERT")
        mock.checkedCount = 2
        compare(col.convertLabel.text, "CONVERT  2")
        mock.checkedCount = 0
        compare(col.convertLabel.text, "CONVERT")
        compare(col.ready, false)
        tryVerify(function() { return Qt.colorEqual(col.convertLabel.color, Theme.textFaint) }, 10000)
    }
}
