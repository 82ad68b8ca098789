import QtQuick
import QtTest
import Sesquin
import "mock"

// Pictures of the start-up and help windows in both looks, and of the Help menu with its
// update light: saved as startup-windows-<state>-<look>.png when shotsDir is set.
TestCase {
    id: testCase
    name: "StartupWindowsShots"
    width: 800
    height: 720
    visible: true
    when: windowShown

    Component { id: fakeComp; FakeWindow {} }
    Component { id: seqComp; StartupSequence {} }
    Component { id: aboutComp; AboutDialog {} }
    Component { id: legalComp; LegalDialog {} }
    Component { id: noticeComp; OpenNotice {} }
    Component { id: keysComp; ShortcutsDialog {} }
    Component { id: mainComp; Main {} }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    property var seq: null

    function initTestCase() {
        backend.checkUpdatesOnLaunch = false
    }
    function init() {
        seq = seqComp.createObject(testCase, { win: fakeComp.createObject(testCase) })
    }
    function cleanup() {
        seq.destroy()
        seq = null
        Theme.mode = "dark"
        tryCompare(Theme, "popupsOpen", 0)
    }
    function shoot(w, state, prepare, target) {
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            if (prepare)
                prepare()
            if (!w.visible)
                w.open()
            tryVerify(function() { return w.opened })
            if (shotsDir === "")
                continue
            wait(400)
            var path = shotsDir + "/startup-windows-" + state + "-" + look + ".png"
            grabImage(target || testCase).save(path)
            console.log("saved " + path)
        }
        w.close()
    }

    function test_update() {
        var u = seq.updateDialog.get()
        shoot(u, "update", function() {
            u.latest = "1.0.3"
            u.notes = "Sessions with many playlists open faster.\nClip gain on muted clips is kept."
            u.state = "newer"
        })
    }
    function test_update_downloading() {
        var u = seq.updateDialog.get()
        shoot(u, "update-downloading", function() {
            u.latest = "1.0.3"
            u.state = "downloading"
            u.got = 23500000
            u.total = 61200000
        })
    }
    function test_update_failed() {
        var u = seq.updateDialog.get()
        shoot(u, "update-failed", function() {
            u.message = "vantrel could not reach its update service. Check that this computer is "
                        + "connected to the internet, then try again."
            u.state = "failed"
        })
    }
    function test_open_notice() {
        var n = createTemporaryObject(noticeComp, testCase)
        shoot(n, "open-notice", function() { n.paths = ["/home/ana/Music/Projects/Tracking Day 3"] })
    }
    function test_no_folder_notice() {
        var n = seq.addingNotice.get()
        shoot(n, "no-folder", function() {
            if (!n.visible)
                backend.reportEmptyPick()
        })
    }
    function test_whats_new() {
        shoot(seq.whatsNewDialog.get(), "whats-new", function() { seq.whatsNewDialog.get().openSince("1.0.1") })
    }
    function test_app_settings() {
        shoot(seq.appSettings.get(), "app-settings")
    }
    function test_usage_question() {
        var ask = seq.usageDialog.get()
        ask.answered = true
        shoot(ask, "usage", function() { ask.answered = true })
    }
    function test_usage_summary() {
        shoot(seq.usageSummaryDialog.get(), "usage-summary")
    }
    function test_older_notice() {
        var older = seq.olderDialog.get()
        shoot(older, "older", function() { older.names = ["Tracking Day 3.ptf", "Mix B.pts"] })
    }
    function test_about() {
        shoot(createTemporaryObject(aboutComp, testCase), "about")
    }
    function test_legal() {
        shoot(createTemporaryObject(legalComp, testCase), "legal")
    }
    function test_shortcuts() {
        shoot(createTemporaryObject(keysComp, testCase), "shortcuts")
    }
    function test_help_menu_with_the_update_light() {
        var main = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return main.visible })
        main.updateWaiting = true
        var help = findChild(main, "helpBtn")
        var menu = main.helpMenu.get()
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            menu.popup(help, 0, help.height + 4)
            tryVerify(function() { return menu.opened })
            if (shotsDir !== "") {
                wait(400)
                var path = shotsDir + "/startup-windows-help-menu-" + look + ".png"
                grabImage(main.contentItem).save(path)
                console.log("saved " + path)
            }
            menu.close()
            tryVerify(function() { return !menu.visible })
        }
    }
}
