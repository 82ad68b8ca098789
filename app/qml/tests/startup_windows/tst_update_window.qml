import QtQuick
import QtTest
import Sesquin
import "mock"
import "mock/clicks.js" as Clicks

// The update window through the real Backend against a loopback HTTPS server: the quiet check
// with newer, current, skipped, failing and malformed answers and what each does to the Help
// light; the window's own check failing and stalling; the new agreement, the download and a
// download that does not match its manifest.
TestCase {
    id: testCase
    name: "UpdateWindow"
    when: windowShown
    width: 800
    height: 600

    Component { id: fakeComp; FakeWindow {} }
    Component { id: seqComp; StartupSequence {} }
    Component { id: mainComp; Main {} }

    property var seq: null
    property var win: null
    property bool served: false

    function initTestCase() {
        served = testRig.startUpdateService()
        backend.checkUpdatesOnLaunch = false
    }
    function init() {
        verify(served, "the loopback server (openssl and python3, scripts/install-deps.sh)")
        backend.skipVersion("")
        win = fakeComp.createObject(testCase)
        seq = seqComp.createObject(testCase, { win: win })
    }
    function cleanup() {
        if (!seq)
            return
        seq.updateDialog.get().close()
        seq.destroy()
        seq = null
        backend.skipVersion("")
        tryCompare(Theme, "popupsOpen", 0)
    }
    function answer(row) {
        if (row.serve === "release")
            testRig.serveRelease(row.version, "")
        else
            testRig.serveManifest(row.status, row.body, 0)
    }

    function test_quiet_check_data() {
        return [
            { tag: "newer", serve: "release", version: "1.0.3", skip: false, before: false, opens: true, light: true },
            { tag: "same version", serve: "release", version: "1.0.2", skip: false, before: true, opens: false, light: false },
            { tag: "older version", serve: "release", version: "1.0.1", skip: false, before: true, opens: false, light: false },
            { tag: "skipped: no window, the light stays", serve: "release", version: "1.0.3", skip: true, before: false,
              opens: false, light: true },
            { tag: "failing", serve: "status", status: 500, body: "down", before: true, opens: false, light: true },
            { tag: "failing, light off", serve: "status", status: 503, body: "down", before: false, opens: false, light: false },
            { tag: "malformed", serve: "status", status: 200, body: "{\"version\": ", before: true, opens: false, light: true }
        ]
    }
    function test_quiet_check(row) {
        answer(row)
        if (row.skip)
            backend.skipVersion(row.version)
        win.updateWaiting = row.before
        var asked = testRig.requestsTo("/latest.json")
        seq.updateDialog.get().checkQuietly()
        verify(seq.updateDialog.get().asking)
        tryCompare(seq.updateDialog.get(), "asking", false, 10000)
        compare(testRig.requestsTo("/latest.json"), asked + 1)
        if (row.opens) {
            tryCompare(seq.updateDialog.get(), "visible", true)
            compare(seq.updateDialog.get().state, "newer")
        } else {
            wait(100)
            verify(!seq.updateDialog.get().visible, "no window for this answer")
        }
        compare(win.updateWaiting, row.light)
    }

    function test_quiet_check_does_nothing_while_the_window_is_open() {
        testRig.serveRelease("1.0.2", "")
        var update = seq.updateDialog.get()
        update.check()
        tryCompare(update, "state", "current", 10000)
        var asked = testRig.requestsTo("/latest.json")
        update.checkQuietly()
        wait(500)
        compare(testRig.requestsTo("/latest.json"), asked)
        compare(update.state, "current")
    }

    function test_check_fails_then_succeeds() {
        testRig.serveManifest(500, "down", 0)
        var update = seq.updateDialog.get()
        update.check()
        compare(update.state, "checking")
        tryCompare(update, "state", "failed", 10000)
        verify(findChild(update.contentItem, "updateMessage").text !== "", "the reason is shown")
        testRig.serveRelease("1.0.3", "")
        Clicks.whenPlaced(testCase, findChild(update.contentItem, "tryAgain"))
        tryCompare(update, "state", "newer", 10000)
        compare(findChild(update.contentItem, "updateNotes").text, "Sessions with many playlists open faster.")
        compare(update.title, "vantrel 1.0.3 is available")
    }

    // "Try again" after a failed check shows that it tries: the checking state stays up until
    // its least time has passed (here held by the test), even when the answer came at once, and
    // the reason is said in plain words, not in the network's.
    function test_try_again_shows_the_check() {
        testRig.serveManifest(500, "down", 0)
        var update = seq.updateDialog.get()
        var held = update.minCheckMs
        update.minCheckMs = 3600000
        update.check()
        tryVerify(function() { return update.heldAnswer !== null }, 10000)
        compare(update.state, "checking")
        update.releaseHeldAnswer()
        compare(update.state, "failed")
        var message = findChild(update.contentItem, "updateMessage")
        compare(message.text, "The update service answered with an error (500). Try again later.")
        verify(!Qt.colorEqual(message.color, Theme.danger), "advice, not an alarm")

        var asked = testRig.requestsTo("/latest.json")
        Clicks.whenPlaced(testCase, findChild(update.contentItem, "tryAgain"))
        compare(update.state, "checking")
        compare(findChild(update.contentItem, "updateLead").text, "Checking for updates\u2026")
        tryVerify(function() { return update.heldAnswer !== null }, 10000)
        verify(testRig.requestsTo("/latest.json") > asked, "the check went again")
        waitForRendering(update.contentItem)
        compare(update.state, "checking", "the answer waits for the checking state's least time")
        verify(!findChild(update.contentItem, "tryAgain").visible)
        update.releaseHeldAnswer()
        compare(update.state, "failed")
        update.minCheckMs = held
        update.close()
        tryCompare(Theme, "popupsOpen", 0)
    }

    function test_stalled_check_closed_stays_closed() {
        // The answer stalls until the test ends the stall.
        testRig.serveManifest(200, "{\"version\": \"1.0.3\"}", 60000)
        var update = seq.updateDialog.get()
        update.check()
        tryVerify(function() { return testRig.requestsTo("/latest.json") > 0 }, 10000)
        compare(update.state, "checking")
        update.close()
        tryCompare(update, "visible", false)
        testRig.endStalls()
        tryCompare(update, "asking", false, 12000)
        wait(0)
        compare(update.visible, false, "the late answer does not reopen the window")
    }

    function test_skip_this_version() {
        testRig.serveRelease("1.0.3", "")
        var update = seq.updateDialog.get()
        update.check()
        tryCompare(update, "state", "newer", 10000)
        Clicks.whenPlaced(testCase, findChild(update.contentItem, "skipVersion"))
        tryCompare(update, "visible", false)
        compare(backend.skippedVersion(), "1.0.3")
    }

    function test_agreement_then_download() {
        testRig.serveRelease("1.0.3", "")
        var update = seq.updateDialog.get()
        update.check()
        tryCompare(update, "state", "newer", 10000)
        Clicks.whenPlaced(testCase, findChild(update.contentItem, "downloadUpdate"))
        compare(update.state, "terms", "the agreement changed: it comes first")
        var accept = findChild(update.contentItem, "acceptTerms")
        tryCompare(update, "termsText", "The license agreement, version 1.1.", 10000)
        verify(accept.enabled)
        Clicks.whenPlaced(testCase, accept)
        tryCompare(update, "state", "ready", 15000)
        verify(findChild(update.contentItem, "installUpdate").enabled)
        verify(!backend.updateNeedsTerms, "the agreement is accepted")
    }

    function test_download_that_does_not_match_data() {
        return [
            { tag: "size", fault: "size", version: "1.0.4", message: /^The download is \d+ bytes, and the update file says \d+\.$/ },
            { tag: "signature", fault: "signature", version: "1.0.5", message: /^The download is not signed by Vantrel Audio\.$/ }
        ]
    }
    function test_download_that_does_not_match(row) {
        // A version of its own each: a download already checked is not fetched again.
        testRig.serveRelease(row.version, row.fault)
        var update = seq.updateDialog.get()
        update.check()
        tryCompare(update, "state", "newer", 10000)
        update.download()
        if (update.state === "terms") {
            tryVerify(function() { return update.termsText !== "" }, 10000)
            update.acceptTerms()
        }
        tryCompare(update, "state", "trouble", 15000)
        var text = findChild(update.contentItem, "updateMessage").text
        verify(row.message.test(text), text)
        var install = findChild(update.contentItem, "installUpdate")
        verify(install.visible)
        verify(!install.enabled, "nothing to install")
    }

    function test_download_cancel() {
        testRig.serveRelease("1.0.6", "stall")
        var update = seq.updateDialog.get()
        update.check()
        tryCompare(update, "state", "newer", 10000)
        update.download()
        if (update.state === "terms") {
            tryVerify(function() { return update.termsText !== "" }, 10000)
            update.acceptTerms()
        }
        compare(update.state, "downloading")
        verify(findChild(update.contentItem, "cancelDownload").visible)
        verify(!findChild(update.contentItem, "updateClose").visible, "no way out but Cancel while it runs")
        tryVerify(function() { return testRig.requestsTo("/dl/installer") > 0 }, 10000)
        Clicks.whenPlaced(testCase, findChild(update.contentItem, "cancelDownload"))
        compare(update.state, "newer")
        wait(300)
        compare(update.state, "newer", "the cancelled download reports nothing")
    }

    // The server sends 16384 of the installer's bytes, holds the rest back for a while, then
    // sends it: the bar shows the part that came while the rest is held back, then fills.
    function test_download_progress_fills_part_way_then_completes() {
        testRig.serveRelease("1.0.7", "pause", 60000)
        var update = seq.updateDialog.get()
        update.check()
        tryCompare(update, "state", "newer", 10000)
        update.download()
        if (update.state === "terms") {
            tryVerify(function() { return update.termsText !== "" }, 10000)
            update.acceptTerms()
        }
        compare(update.state, "downloading")
        var fill = findChild(update.contentItem, "downloadFill")
        var count = findChild(update.contentItem, "downloadCount")
        var track = fill.parent
        compare(fill.width, 0, "nothing has come yet")
        tryVerify(function() { return fill.width > 0 }, 10000, "the first part shows before the pause ends")
        compare(update.state, "downloading", "the rest is still held back")
        compare(update.total, 40013, "the whole size is known from the start")
        verify(update.got > 0 && update.got <= 16384, "only what was sent: " + update.got)
        verify(fill.width < track.width * 0.5, "part way: " + fill.width + " of " + track.width)
        verify(count.text !== "", "the count shows with the bar")
        // Still part way while the rest is held back: the bar is not waiting for the end to move.
        wait(0)
        compare(update.state, "downloading")
        verify(fill.width > 0 && fill.width < track.width * 0.5)
        testRig.endStalls()
        tryCompare(update, "state", "ready", 15000)
        compare(update.got, 40013)
        verify(findChild(update.contentItem, "installUpdate").enabled)
    }

    // The Help button's light and menu item follow the window's checks, end to end.
    function test_help_light_in_the_main_window() {
        var main = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return main.visible })
        var help = findChild(main, "helpBtn")
        var dot = null
        for (var i = 0; i < help.children.length; ++i)
            if (help.children[i] instanceof Dot)
                dot = help.children[i]
        verify(dot)
        compare(dot.visible, false)
        testRig.serveRelease("1.0.3", "")
        main.updateDialog.get().check()
        tryCompare(main, "updateWaiting", true, 10000)
        verify(dot.visible)
        compare(main.helpMenu.get().itemAt(2).text, "Check for updates… ●")
        main.updateDialog.get().close()
        testRig.serveRelease("1.0.2", "")
        main.updateDialog.get().check()
        tryCompare(main, "updateWaiting", false, 10000)
        compare(dot.visible, false)
        main.updateDialog.get().close()
        testRig.serveManifest(500, "down", 0)
        main.updateWaiting = true
        main.updateDialog.get().check()
        tryCompare(main.updateDialog.get(), "state", "failed", 10000)
        verify(main.updateWaiting, "a failed check leaves the light")
        main.updateDialog.get().close()
        tryCompare(Theme, "popupsOpen", 0)
    }
}
