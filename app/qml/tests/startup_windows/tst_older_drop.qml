import QtQuick
import QtTest
import Sesquin

// Older sessions dropped on the queue of the real main window, beside a .ptx: the .ptx is
// queued and the notice names the ones that were not.
TestCase {
    id: testCase
    name: "OlderSessionsDrop"
    when: windowShown

    Component { id: mainComp; Main {} }

    property string demo: ""

    function initTestCase() {
        demo = testRig.makeDemoSession(testRig.makeFolder("demo"))
        verify(demo !== "")
        backend.checkUpdatesOnLaunch = false
    }
    function drop(pane, paths) {
        pane.dropped({
            formats: ["text/uri-list"], hasUrls: true,
            urls: paths.map(function(p) { return "file://" + p }),
            getDataAsString: function() { return "" }, acceptProposedAction: function() {}
        })
    }

    function test_drop_data() {
        return [
            { tag: "one .ptf", older: ["Song.ptf"],
              names: "Song.ptf was not added to the queue." },
            { tag: "two .pts", older: ["Alpha.pts", "Beta.PTS"],
              names: "These were not added to the queue: Alpha.pts, Beta.PTS." }
        ]
    }
    function test_drop(row) {
        backend.clearQueue()
        var dir = testRig.makeFolder("older")
        var paths = [dir + "/Current.ptx"]
        verify(testRig.copyFile(demo, paths[0]))
        for (var name of row.older) {
            verify(testRig.writeFile(dir + "/" + name, "an older session"))
            paths.push(dir + "/" + name)
        }
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        drop(win.queuePane, paths)
        var older = win.startup.olderDialog.get()
        tryCompare(older, "opened", true, 10000)
        compare(findChild(older.contentItem, "olderBody").text,
                "vantrel converts .ptx sessions, from Pro Tools 10 and later. " + row.names
                + "\n\nTo convert an older session, open the session in Pro Tools 10 or later and save a copy as .ptx.")
        tryCompare(backend, "queueCount", 1, 10000)
        compare(backend.rowDisplayName(0), "Current")
        mouseClick(findChild(older.contentItem, "olderOk"))
        tryCompare(older, "visible", false)
        backend.clearQueue()
    }
}
