import QtQuick
import QtTest
import Sesquin

// The drop road with the real Backend: what a drop sends to the backend and which drags are
// refused on entry. A drag is handed over as the drop area hands it: formats, URLs and text.
TestCase {
    id: testCase
    name: "DropRoad"
    when: windowShown

    property var win: null
    property var pane: null
    property string demo: ""
    property var refused: []

    Component { id: mainComp; Main {} }
    Connections {
        target: backend
        function onOlderSessionsRefused(names) { testCase.refused = names }
    }

    function initTestCase() {
        demo = testRig.makeDemoSession(testRig.makeFolder("demo"))
        verify(demo !== "")
        backend.tourSeen = false
        win = mainComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        pane = win.queuePane
    }
    function cleanupTestCase() {
        // The next file's Backend reads the saved queue: leave it empty.
        backend.clearQueue()
        if (win)
            win.destroy()
    }

    function url(path) { return "file://" + path }
    function drag(formats, payload) {
        return {
            formats: formats,
            hasUrls: !!payload.urls,
            urls: payload.urls || [],
            accepted: true,
            action: 0,
            getDataAsString: function(f) { return payload.text || "" },
            acceptProposedAction: function() { this.action = 1 }
        }
    }
    function dropUrls(paths) {
        var urls = paths.map(url)
        var d = drag(["text/uri-list"], { urls: urls })
        pane.dragEntered(d)
        if (d.accepted)
            pane.dropped(d)
        return d
    }

    function test_1_folder_with_two_sessions_and_a_text_file() {
        var dir = testRig.makeFolder("two")
        verify(testRig.copyFile(demo, dir + "/Alpha.ptx"))
        verify(testRig.copyFile(demo, dir + "/Beta.ptx"))
        verify(testRig.writeFile(dir + "/notes.txt", "not a session"))
        var before = backend.queueCount
        var d = dropUrls([dir])
        verify(d.accepted, "a folder from outside is always accepted")
        tryCompare(backend, "queueCount", before + 2)
        var list = findChild(pane, "queueList")
        tryCompare(list, "count", before + 2)
        tryVerify(function() { return backend.tourSeen }, 10000, "the first row to arrive sets tourSeen")
    }

    function test_2_empty_folder_adds_nothing_and_an_unplaced_file_is_judged_by_the_check() {
        var dir = testRig.makeFolder("none")
        verify(testRig.writeFile(dir + "/readme.txt",
                                 "Mix notes for the second session, kept beside the takes.\nVocals: redo bar 12.\n"))
        var before = backend.queueCount
        dropUrls([dir])
        wait(50)
        compare(backend.queueCount, before, "a folder with no session adds nothing")
        // A file whose first bytes match no known format is queued, and the background check
        // (the real converter) says it is not a session it can read.
        dropUrls([dir + "/readme.txt"])
        tryCompare(backend, "queueCount", before + 1)
        var row = backend.queueCount - 1
        var list = findChild(pane, "queueList")
        function line() { var it = list.itemAtIndex(row); return it ? String(it.model.stateText || "") : "" }
        // The verdict is "needs a look" (3) or "failed" (5), never "ready" (2).
        tryVerify(function() { var it = list.itemAtIndex(row); return it && (it.model.state === 3 || it.model.state === 5) },
                  120000, "the check judges the file")
        verify(line() !== "", "the row says why")
        backend.removeRow(row)
        tryCompare(backend, "queueCount", before)
    }

    function test_3_queued_session_is_refused_on_entry() {
        backend.addPaths([demo])
        tryVerify(function() { return backend.allQueued([demo]) })
        var before = backend.queueCount
        var d = drag([pane.sessionKey], { text: demo })
        pane.dragEntered(d)
        verify(!d.accepted)

        var fresh = testRig.makeFolder("fresh") + "/Gamma.ptx"
        verify(testRig.copyFile(demo, fresh))
        d = drag([pane.sessionKey], { text: fresh })
        pane.dragEntered(d)
        verify(d.accepted)
        pane.dropped(d)
        tryCompare(backend, "queueCount", before + 1)
        compare(d.action, 1)

        // A folder or header from the library is never refused.
        var f = drag([pane.folderKey], { text: "/anything" })
        pane.dragEntered(f)
        verify(f.accepted)
    }

    function test_4_queued_file_from_outside_is_refused_on_entry() {
        backend.addPaths([demo])
        var d = drag(["text/uri-list"], { urls: [url(demo)] })
        pane.dragEntered(d)
        verify(!d.accepted)
        var fresh = testRig.makeFolder("mixed") + "/Delta.ptx"
        verify(testRig.copyFile(demo, fresh))
        d = drag(["text/uri-list"], { urls: [url(demo), url(fresh)] })
        pane.dragEntered(d)
        verify(d.accepted, "one new session among queued ones is accepted")
    }

    function test_5_older_sessions_are_named_and_the_rest_queued() {
        var dir = testRig.makeFolder("older")
        verify(testRig.writeFile(dir + "/Old.ptf", "old"))
        verify(testRig.copyFile(demo, dir + "/Epsilon.ptx"))
        var before = backend.queueCount
        refused = []
        var d = drag(["text/uri-list"], { urls: [url(dir + "/Old.ptf"), url(dir + "/Epsilon.ptx")] })
        pane.dropped(d)
        tryCompare(backend, "queueCount", before + 1)
        compare(refused, ["Old.ptf"])
    }

    function test_6_header_wins_over_the_rest() {
        // A drag carrying several formats: the header decides and nothing else is added.
        var before = backend.queueCount
        var d = drag([pane.sessionKey, pane.headerKey], { text: "no such header" })
        pane.dropped(d)
        wait(50)
        compare(backend.queueCount, before)
    }
}
