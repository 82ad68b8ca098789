import QtQuick
import QtTest
import Sesquin

// A save that fails is told once in the real main window, with the file and the system's
// reason; OK closes the notice, and the retry writes the file once the cause is gone.
TestCase {
    id: testCase
    name: "DataFileNotice"
    when: windowShown

    Component { id: mainComp; Main {} }

    function initTestCase() {
        backend.checkUpdatesOnLaunch = false
    }

    function test_failed_save_is_told_and_retried() {
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        // Nothing to tell: the notice is not made at all.
        var maker = win.startup.dataNoticeDialog
        verify(!maker.item, "no notice made at start")
        // No file can be made in the data folder: the save cannot be made.
        verify(testRig.lockFolder(backend.appDataDir))
        backend.savePreset("Blocked", false, -1)
        tryVerify(function() { return !!maker.item }, 10000, "the notice made once there is one")
        var notice = maker.item
        tryCompare(notice, "opened", true, 10000)
        verify(findChild(notice.contentItem, "dataNoticeBody").text.indexOf("Could not save presets.tsv (") === 0,
               findChild(notice.contentItem, "dataNoticeBody").text)
        mouseClick(findChild(notice.contentItem, "dataNoticeOk"))
        tryCompare(notice, "visible", false)
        compare(backend.dataNotice, "")
        // A second failure of the same streak is not told again.
        backend.savePreset("Blocked again", false, -1)
        wait(0)
        verify(!notice.opened)
        testRig.unlockFolder()
        tryVerify(function() { return testRig.readFile(backend.appDataDir + "/presets.tsv").indexOf("Blocked again") >= 0 }, 15000)
        verify(!notice.opened)
    }

    // The notice still open when the retry succeeds: it has nothing left to say and closes.
    function test_notice_closes_when_the_retry_succeeds() {
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        var maker = win.startup.dataNoticeDialog
        verify(testRig.lockFolder(backend.appDataDir))
        backend.savePreset("Held back", false, -1)
        tryVerify(function() { return !!maker.item }, 10000, "the notice made once there is one")
        var notice = maker.item
        tryCompare(notice, "opened", true, 10000)
        testRig.unlockFolder()
        tryVerify(function() { return testRig.readFile(backend.appDataDir + "/presets.tsv").indexOf("Held back") >= 0 }, 15000)
        tryCompare(notice, "opened", false)
        compare(backend.dataNotice, "")
    }
}
