import QtQuick
import QtTest
import Sesquin
import "mock"

// The order in which the start-up windows open, with a stand-in backend answering the
// start-up questions: when each window opens after the window's creation, and what waits for
// what. The sequence's timers run on the test's clock: each is put off and fired by the test
// when its interval has passed on that clock, so a busy machine moves no window in time. Each
// row runs its own launch.
TestCase {
    id: testCase
    name: "StartupTimeline"
    when: windowShown
    width: 800
    height: 600

    Component { id: mockComp; StartupMock {} }
    Component { id: fakeComp; FakeWindow {} }
    Component { id: seqComp; StartupSequence {} }

    property var mock: null
    property var seq: null
    property var opened: ({})
    // The test's clock, in ms from the window's creation, and the sequence's timers on it:
    // each with its own interval and when it is next due (-1 while it is not running).
    property real now: 0
    property var clocked: []

    function cleanup() {
        if (seq) {
            for (var name of ["appSettings", "whatsNewDialog", "crashOffer", "usageDialog", "updateDialog"])
                if (seq[name].item)
                    seq[name].item.close()
            seq.destroy()
            seq = null
        }
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
        tryCompare(Theme, "popupsOpen", 0)
    }

    function note(dialog, name) {
        dialog.aboutToShow.connect(function() {
            if (testCase.opened[name] === undefined)
                testCase.opened[name] = testCase.now
        })
    }
    // Takes `timer` onto the test's clock: a start or stop of it is seen at the clock's time,
    // and its own interval is made one that never runs out during a test.
    function clock(timer) {
        var c = { timer: timer, interval: timer.interval, due: timer.running ? now + timer.interval : -1 }
        timer.runningChanged.connect(function() { c.due = c.timer.running ? testCase.now + c.interval : -1 })
        timer.interval = 0x7fffffff
        clocked.push(c)
    }
    // Every window opening or closing ends its fade before the clock moves on.
    function settle() {
        var dialogs = ["appSettings", "whatsNewDialog", "crashOffer", "usageDialog", "updateDialog"]
        tryVerify(function() {
            for (var name of dialogs)
                if (seq[name].item && seq[name].item.visible !== seq[name].item.opened)
                    return false
            return true
        }, 10000, "the windows' fades ended")
    }
    // Moves the clock to `t`, firing each timer as it comes due, the earliest first (timers due
    // together in the order the sequence declares them).
    function advanceTo(t) {
        for (;;) {
            var next = null
            for (var c of clocked)
                if (c.due >= 0 && c.due <= t && (next === null || c.due < next.due))
                    next = c
            if (next === null)
                break
            now = next.due
            if (next.timer.repeat)
                next.due += next.interval
            else
                next.timer.stop()
            next.timer.triggered()
            settle()
        }
        now = t
    }
    function act(what) {
        if (what === "crash")
            mock.lastRunEndedUnexpectedly()
        else if (what === "close notes")
            seq.whatsNewDialog.get().close()
        else if (what === "close all") {
            seq.appSettings.get().close()
            seq.whatsNewDialog.get().close()
        }
    }
    function firstCall(name) {
        for (var i = 0; i < mock.calls.length; ++i)
            if (mock.calls[i].name === name)
                return mock.calls[i].at
        return undefined
    }

    // Times in ms from the window's creation; null: never opened during the row.
    function test_launch_data() {
        return [
            { tag: "first install: only the usage question, at its fourth tick",
              reopen: false, from: "", check: true, steps: [], until: 7000,
              expect: { usage: 6000, notes: null, appSettings: null, crash: null,
                        update: null, check: 4000 } },
            { tag: "upgrade: notes at 1.5 s, the launch check waits for them, the usage question after",
              reopen: false, from: "1.0.1", check: true, steps: [[4300, "close notes"]], until: 9600,
              expect: { notes: 1500, check: 4300, usage: 9000, update: null, crash: null } },
            { tag: "upgrade with the launch check off: the usage question after the notes",
              reopen: false, from: "1.0.1", check: false, steps: [[2500, "close notes"]], until: 7800,
              expect: { notes: 1500, check: null, usage: 7500 } },
            { tag: "crash with the notes open: the offer at the first tick after they close",
              reopen: false, from: "1.0.1", check: true, steps: [[1600, "crash"], [3000, "close notes"]],
              until: 3700, expect: { notes: 1500, crash: 3100, usage: null } },
            { tag: "App settings reopened: the usage question and the offer wait, the notes do not",
              reopen: true, from: "1.0.1", check: true, steps: [[1600, "crash"], [6500, "close all"]],
              until: 7200, expect: { appSettings: 700, notes: 1500, usage: null,
                                     crash: 6600, check: 6500 } }
        ]
    }
    function test_launch(row) {
        compare(Theme.popupsOpen, 0)
        opened = {}
        now = 0
        clocked = []
        mock = mockComp.createObject(testCase, { reopenAppSettings: row.reopen, upgradedFrom: row.from,
                                                 checkUpdatesOnLaunch: row.check })
        mock.clock = function() { return testCase.now }
        testRig.useBackend(mock)
        seq = seqComp.createObject(testCase, { win: fakeComp.createObject(testCase) })
        for (var t of [seq.reopenSettings, seq.notesAfterUpgrade, seq.launchCheck, seq.usageAsk, seq.crashOfferWait])
            clock(t)
        compare(seq.reopenSettings.interval, 0x7fffffff, "the timers are on the test's clock")
        note(seq.appSettings.get(), "appSettings")
        note(seq.whatsNewDialog.get(), "notes")
        note(seq.crashOffer.get(), "crash")
        note(seq.usageDialog.get(), "usage")
        note(seq.updateDialog.get(), "update")

        for (var step of row.steps) {
            advanceTo(step[0])
            act(step[1])
            settle()
        }
        advanceTo(row.until)
        for (var key in row.expect) {
            var at = key === "check" ? firstCall("checkForUpdates") : opened[key]
            compare(at, row.expect[key] === null ? undefined : row.expect[key],
                    key + (row.expect[key] === null ? " never opens" : " opens at " + row.expect[key] + " ms"))
        }
    }

    // The intervals the clock above takes from the sequence: the rules' own times.
    function test_intervals() {
        mock = mockComp.createObject(testCase)
        testRig.useBackend(mock)
        seq = seqComp.createObject(testCase, { win: fakeComp.createObject(testCase) })
        compare([seq.reopenSettings.interval, seq.notesAfterUpgrade.interval, seq.launchCheck.interval,
                 seq.usageAsk.interval, seq.crashOfferWait.interval], [700, 1500, 4000, 1500, 500])
        compare([seq.usageAsk.repeat, seq.crashOfferWait.repeat], [true, true])
    }
}
