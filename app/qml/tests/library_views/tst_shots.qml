import QtQuick
import QtTest
import Sesquin
import "fixture.js" as Fixture

// Pictures of the library rail's views in both looks over the real backend: the Folders view
// with nested headers, the sort menu, the session menu, each empty state and the footer with
// hidden and backup counts. Saved as library-views-<state>-<look>.png when shotsDir is set.
TestCase {
    id: tc
    name: "LibraryViewsShots"
    width: 600
    height: 680
    visible: true
    when: windowShown

    Component { id: piecesComp; LibraryRail { x: 0; y: 0; width: 280; height: 680 } }
    Rectangle { anchors.fill: parent; color: Theme.bg }

    function init() {
        if (shotsDir === "")
            skip("pictures only when shotsDir is set")
        Fixture.reset(backend)
        tryVerify(function() { return testRig.libraryViewSettled() }, 10000)
    }
    function cleanup() {
        Theme.mode = "dark"
    }
    function cleanupTestCase() {
        Fixture.reset(backend)
    }
    function library(files, empty) {
        var root = Fixture.make(testRig, files, empty === undefined ? true : empty)
        verify(root !== "")
        Fixture.scan(backend, root)
        tryVerify(function() { return Fixture.done(backend, testRig) }, 10000)
        return root
    }
    function shoot(state, prepare) {
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            if (prepare)
                prepare()
            wait(400)
            var image = grabImage(tc)
            var path = shotsDir + "/library-views-" + state + "-" + look + ".png"
            image.save(path)
            console.log("saved " + path)
        }
    }

    function test_folders() {
        var root = library(Fixture.layout)
        backend.groupByFolder = true
        var p = createTemporaryObject(piecesComp, tc)
        backend.toggleFolder(root + "/Mixes/Bands/Jazz")
        backend.toggleFolder(root + "/Alpha")
        backend.hideSession(Fixture.names(backend).indexOf("Echo"))
        shoot("folders")
    }
    function test_sort_menu() {
        library(Fixture.layout)
        var p = createTemporaryObject(piecesComp, tc)
        backend.librarySort = 1
        shoot("sort-menu", function() {
            if (!p.filterBar.sortMenu || !p.filterBar.sortMenu.visible)
                mouseClick(p.filterBar.sortButton)
            mouseMove(p.filterBar.sortButton)
        })
    }
    function test_session_menu() {
        library(Fixture.layout, false)
        backend.addPaths([backend.libraryModel.data(backend.libraryModel.index(1, 0), 258)])
        var p = createTemporaryObject(piecesComp, tc)
        waitForRendering(p)
        shoot("session-menu", function() {
            if (!p.sessionMenu || !p.sessionMenu.visible)
                mouseClick(p.list.itemAtIndex(1), 60, 10, Qt.RightButton)
        })
    }
    function test_empty_states_data() {
        return [
            { tag: "empty-filter", files: Fixture.layout, act: function() { backend.filter = "nothing like it" } },
            { tag: "empty-not-scanned", files: null, act: function() {} },
            { tag: "empty-only-backups-asked", files: ["Solo/Solo.ptx"],
              act: function() { backend.showBackups = true; backend.libraryOnly = 1 } },
            { tag: "empty-all-hidden", files: ["Solo/Solo.ptx", "Solo/Solo.bak.1.ptx"],
              act: function() { backend.hideSession(0) } },
            { tag: "empty-only-backups", files: ["Solo/Session File Backups/Solo.bak.001.ptx"], act: function() {} },
            { tag: "empty-nothing-found", files: [], named: "Old Sessions", act: function() {} }
        ]
    }
    function test_empty_states(row) {
        if (row.named) {
            // A folder with a readable name: the hint names it.
            var base = Fixture.make(testRig, [row.named + "/notes.txt"], true)
            Fixture.scan(backend, base + "/" + row.named)
            tryVerify(function() { return Fixture.done(backend, testRig) }, 10000)
        } else if (row.files) {
            library(row.files)
        }
        var p = createTemporaryObject(piecesComp, tc)
        row.act()
        tryVerify(function() { return p.emptyBox.shown && !p.emptyBox.settling && backend.libraryCount === 0 }, 10000)
        shoot(row.tag)
    }
    function test_footer() {
        library(Fixture.layout)
        backend.hideSession(0)
        backend.showBackups = true
        var p = createTemporaryObject(piecesComp, tc)
        shoot("footer")
    }
}
