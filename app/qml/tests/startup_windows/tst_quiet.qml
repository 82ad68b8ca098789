import QtQuick
import QtTest
import Sesquin
import "mock"

// A window that opens by itself never takes the keyboard from a field being typed in: each one
// waits while a text field has the keyboard and until the quiet clock has counted its ticks
// since the last key press or click, and the text typed stays as it was. The test turns every
// clock of the sequence itself.
TestCase {
    id: testCase
    name: "StartupQuiet"
    when: windowShown
    width: 800
    height: 600

    Component { id: mockComp; StartupMock {} }
    Component { id: fakeComp; FakeWindow {} }
    Component { id: seqComp; StartupSequence {} }

    TextInput {
        id: field
        width: 300
        height: 24
    }

    property var mock: null
    property var seq: null

    function cleanup() {
        if (seq) {
            for (var name of ["appSettings", "whatsNewDialog", "crashOffer", "usageDialog", "updateDialog"])
                if (seq[name].item)
                    seq[name].item.close()
            seq.destroy()
            seq = null
        }
        field.focus = false
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
        tryCompare(Theme, "popupsOpen", 0)
    }

    // Every timer of the sequence stopped: the test's turns are the only ones.
    function stillSequence() {
        for (var name of ["quietClock", "usageAsk", "crashOfferWait"])
            seq[name].running = false
        for (var t of ["notesAfterUpgrade", "launchCheck"])
            findChild(seq, t).running = false
    }
    function quietTicks(n) {
        for (var i = 0; i < n; ++i)
            seq.quietClock.triggered()
    }

    // What makes each window come due, how its clock is turned once, and the window.
    function bringDue(what) {
        if (what === "usage") {
            for (var i = 0; i < 4; ++i)
                seq.usageAsk.triggered()
        } else if (what === "notes") {
            findChild(seq, "notesAfterUpgrade").triggered()
        } else if (what === "update") {
            findChild(seq, "launchCheck").triggered()
            tryVerify(function() { return !seq.updateDialog.get().asking })
        } else if (what === "crash") {
            mock.lastRunEndedUnexpectedly()
            seq.crashOfferWait.stop()
            seq.crashOfferWait.triggered()
        }
    }
    function turn(what) {
        if (what === "usage")
            seq.usageAsk.triggered()
        else if (what === "crash")
            seq.crashOfferWait.triggered()
    }
    function dialogOf(what) {
        return { usage: seq.usageDialog.get(), notes: seq.whatsNewDialog.get(), update: seq.updateDialog.get(),
                 crash: seq.crashOffer.get() }[what]
    }

    function test_waits_for_the_user_data() {
        var rows = []
        for (var what of ["usage", "notes", "update", "crash"]) {
            rows.push({ tag: what + ": opens at once with the user quiet", what: what, busy: "none" })
            rows.push({ tag: what + ": waits while a field is typed in", what: what, busy: "typing" })
            rows.push({ tag: what + ": waits after a key or a click", what: what, busy: "input" })
        }
        return rows
    }
    function test_waits_for_the_user(row) {
        mock = mockComp.createObject(testCase, { upgradedFrom: "1.0.1", answerLatest: "1.0.3",
                                                 usageFeature: row.what === "usage" })
        testRig.useBackend(mock)
        seq = seqComp.createObject(testCase, { win: fakeComp.createObject(testCase) })
        stillSequence()
        var dialog = dialogOf(row.what)
        field.text = ""
        if (row.busy === "typing") {
            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
        } else if (row.busy === "input") {
            mock.userInput()
        }
        bringDue(row.what)
        if (row.busy === "none") {
            tryCompare(dialog, "opened", true)
            return
        }
        // However long the field keeps the keyboard, nothing opens.
        for (var i = 0; i < 3 * seq.quietTicksNeeded; ++i) {
            if (row.busy === "typing")
                quietTicks(1)
            turn(row.what)
        }
        wait(0)
        verify(!dialog.visible, "nothing opens while the user is busy")
        if (row.busy === "typing") {
            verify(field.activeFocus, "the field keeps the keyboard")
            compare(field.text, "ab", "and its text")
            field.focus = false
        }
        // Quiet, one tick short of the count: still nothing; a key then starts the count again.
        quietTicks(seq.quietTicksNeeded - 1)
        turn(row.what)
        wait(0)
        verify(!dialog.visible, "one tick short of the quiet")
        mock.userInput()
        quietTicks(seq.quietTicksNeeded - 1)
        turn(row.what)
        wait(0)
        verify(!dialog.visible, "a key starts the quiet again")
        // Quiet at last: the usage question still counts its own four ticks.
        quietTicks(1)
        for (var k = 0; k < (row.what === "usage" ? 4 : 1); ++k)
            turn(row.what)
        tryCompare(dialog, "opened", true)
        compare(field.text, row.busy === "typing" ? "ab" : "")
    }
}
