import QtQuick
import QtTest
import Sesquin
import "mock"

// The order in which the start-up windows open, on the real timers, with a stand-in backend
// answering the start-up questions: when each window opens after the window's creation, and
// what waits for what. Each row runs its own launch.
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

    function cleanup() {
        if (seq) {
            for (var name of ["appSettings", "whatsNewDialog", "crashOffer", "usageDialog", "updateDialog"])
                seq[name].close()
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
                testCase.opened[name] = Date.now() - mock.t0
        })
    }
    function act(what) {
        if (what === "crash")
            mock.lastRunEndedUnexpectedly()
        else if (what === "close notes")
            seq.whatsNewDialog.close()
        else if (what === "close all") {
            seq.appSettings.close()
            seq.whatsNewDialog.close()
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
              expect: { usage: [5900, 6900], notes: null, appSettings: null, crash: null,
                        update: null, check: [3950, 4500] } },
            { tag: "upgrade: notes at 1.5 s, the launch check waits for them, the usage question after",
              reopen: false, from: "1.0.1", check: true, steps: [[4300, "close notes"]], until: 9600,
              expect: { notes: [1450, 1900], check: [4300, 4550], usage: [7400, 9500], update: null,
                        crash: null } },
            { tag: "upgrade with the launch check off: the usage question after the notes",
              reopen: false, from: "1.0.1", check: false, steps: [[2500, "close notes"]], until: 7800,
              expect: { notes: [1450, 1900], check: null, usage: [5900, 7700] } },
            { tag: "crash with the notes open: the offer within 500 ms of them closing",
              reopen: false, from: "1.0.1", check: true, steps: [[1600, "crash"], [3000, "close notes"]],
              until: 3700, expect: { notes: [1450, 1900], crash: [3000, 3600], usage: null } },
            { tag: "App settings reopened: the usage question and the offer wait, the notes do not",
              reopen: true, from: "1.0.1", check: true, steps: [[1600, "crash"], [6500, "close all"]],
              until: 7200, expect: { appSettings: [650, 1000], notes: [1450, 1900], usage: null,
                                     crash: [6500, 7100], check: [6500, 6700] } }
        ]
    }
    function test_launch(row) {
        compare(Theme.popupsOpen, 0)
        opened = {}
        mock = mockComp.createObject(testCase, { reopenAppSettings: row.reopen, upgradedFrom: row.from,
                                                 checkUpdatesOnLaunch: row.check })
        testRig.useBackend(mock)
        mock.t0 = Date.now()
        seq = seqComp.createObject(testCase, { win: fakeComp.createObject(testCase) })
        note(seq.appSettings, "appSettings")
        note(seq.whatsNewDialog, "notes")
        note(seq.crashOffer, "crash")
        note(seq.usageDialog, "usage")
        note(seq.updateDialog, "update")

        // A timer never fires early, but on a busy machine it fires late by as long as the event
        // loop was held up: every turn of the loop below that took longer than it asked for adds
        // to the allowance of the latest times (none when the machine keeps up).
        var steps = row.steps.slice()
        var late = 0
        var turn = Date.now()
        while (Date.now() - mock.t0 < row.until) {
            while (steps.length > 0 && steps[0][0] <= Date.now() - mock.t0)
                act(steps.shift()[1])
            wait(20)
            var now = Date.now()
            late += Math.max(0, now - turn - 40)
            turn = now
        }
        for (var key in row.expect) {
            var at = key === "check" ? firstCall("checkForUpdates") : opened[key]
            var want = row.expect[key]
            if (want === null) {
                compare(at, undefined, key + " never opens")
            } else {
                verify(at !== undefined, key + " opened")
                verify(at >= want[0] && at <= want[1] + late,
                       key + " at " + at + " ms, wanted " + want + " (the loop was held up " + late + " ms)")
            }
        }
    }
}
