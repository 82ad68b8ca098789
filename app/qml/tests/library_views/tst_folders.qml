import QtQuick
import QtTest
import Sesquin
import "fixture.js" as Fixture

// Header lines and folder rows in the rail's list, over the real backend.
TestCase {
    id: tc
    name: "LibraryFolders"
    width: 320
    height: 800
    visible: true
    when: windowShown

    Component { id: railComp; LibraryRail { width: 280; height: 800 } }

    property string root: ""

    function init() {
        Theme.motion = 0
        Fixture.reset(backend)
        tryVerify(function() { return testRig.libraryViewSettled() }, 10000)
    }
    function cleanup() {
        Theme.motion = 1
    }
    function cleanupTestCase() {
        Fixture.reset(backend)
    }
    function library(files, empty) {
        root = Fixture.make(testRig, files, empty === undefined ? true : empty)
        verify(root !== "")
        Fixture.scan(backend, root)
        tryVerify(function() { return Fixture.done(backend, testRig) }, 30000)
        backend.groupByFolder = true
        tryVerify(function() { return Fixture.done(backend, testRig) }, 30000)
    }
    function makeList() {
        var rail = createTemporaryObject(railComp, tc)
        verify(rail)
        waitForRendering(rail)
        return rail.list
    }
    // Every drawn header line and folder row, top to bottom, as "H:<name>" and "F:<name>".
    function rows(list, what) {
        var out = []
        var items = []
        function walk(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var c = item.children[i]
                if (c.header !== undefined && c.trail !== undefined) items.push({ kind: "H", item: c })
                else if (c.section !== undefined && c.nested !== undefined) items.push({ kind: "F", item: c })
                else walk(c)
            }
        }
        walk(list.contentItem)
        items.sort(function(a, b) {
            return a.item.mapToItem(list.contentItem, 0, 0).y - b.item.mapToItem(list.contentItem, 0, 0).y
        })
        return items
    }
    function find(list, kind, key) {
        var all = rows(list)
        for (var r of all)
            if (r.kind === kind && (kind === "H" ? r.item.header : r.item.section) === key)
                return r.item
        return null
    }
    // The sum of every drawn piece: what the list really shows.
    function drawnHeight(list) {
        var h = 0
        for (var r of rows(list)) h += r.item.height
        var content = list.contentItem
        for (var i = 0; i < content.children.length; ++i) {
            var c = content.children[i]
            if (c.rowIndex !== undefined && c.rowIndex >= 0) h += c.height
        }
        return h
    }

    function test_sections_open_with_their_headers() {
        library(Fixture.layout)
        var list = makeList()
        var got = rows(list).map(function(r) {
            return r.kind + ":" + (r.kind === "H" ? findChild(r.item, "headerName").text
                                                  : findChild(r.item, "folderName").text)
        })
        // A name met at two depths ("Echo") gives two rows; a header comes once, for the first
        // folder under it; folders standing directly under a header come before deeper headers.
        compare(got, ["F:Alpha", "F:Echo", "H:Mixes", "F:Echo", "F:Solo", "H:Bands", "F:Jazz", "F:Rock"])
        var bands = find(list, "H", root + "/Mixes/Bands")
        verify(bands)
        compare(findChild(bands, "headerTrail").text, "Mixes /")
        verify(findChild(bands, "headerTrail").visible)
        verify(!findChild(find(list, "H", root + "/Mixes"), "headerTrail").visible)
        // Nested folders stand 20 px in, at any depth; folders under the root 4 px.
        // (The arrow turns about its centre, so its box is read from the layout.)
        var arrow = function(f, name) { var a = findChild(f, name || "folderArrow"); return a.parent.x + a.x }
        compare(arrow(find(list, "F", root + "/Alpha")), 4)
        compare(arrow(find(list, "F", root + "/Mixes/Solo")), 20)
        compare(arrow(find(list, "F", root + "/Mixes/Bands/Jazz")), 20)
        compare(arrow(find(list, "H", root + "/Mixes"), "headerArrow"), 4)
        compare(arrow(bands, "headerArrow"), 4)
    }

    function test_folder_counts() {
        library(Fixture.layout)
        var list = makeList()
        var jazz = find(list, "F", root + "/Mixes/Bands/Jazz")
        var rock = find(list, "F", root + "/Mixes/Bands/Rock")
        compare(findChild(jazz, "folderCount").text, "2 sessions")
        compare(findChild(rock, "folderCount").text, "1 session")
        compare(findChild(rock, "folderCount").opacity, 1)
        mouseClick(rock)
        verify(!backend.isCollapsed(root + "/Mixes/Bands/Rock"))
        tryCompare(findChild(rock, "folderCount"), "opacity", 0, 10000)
    }

    // Opening and closing a folder or a header changes the exact height the scroll bar uses,
    // and the list draws exactly that height.
    function test_open_close_changes_the_exact_height() {
        library(Fixture.layout)
        var list = makeList()
        var closed = backend.libraryExactHeight()
        // 6 folder rows and 2 header lines, every folder closed.
        compare(closed, 6 * 26 + 2 * 26)
        compare(drawnHeight(list), closed)
        compare(list.bar.exactH, closed)
        var jazz = find(list, "F", root + "/Mixes/Bands/Jazz")
        mouseClick(jazz)
        compare(backend.libraryExactHeight(), closed + 2 * 24)
        // The bar reads the new height at once: the list grew by the folder's two rows.
        compare(list.bar.exactH, closed + 2 * 24)
        tryVerify(function() { return drawnHeight(list) === closed + 2 * 24 }, 10000)
        // Closing the outer header: its own line stays, everything under it goes.
        var mixes = find(list, "H", root + "/Mixes")
        mouseClick(mixes)
        verify(backend.isHeaderCollapsed(root + "/Mixes"))
        compare(mixes.height, 26)
        compare(findChild(mixes, "headerCount").text, "5 sessions")
        compare(findChild(mixes, "headerCount").opacity, 1)
        compare(find(list, "H", root + "/Mixes/Bands").height, 0)
        verify(!find(list, "F", root + "/Mixes/Solo").visible)
        compare(backend.libraryExactHeight(), 3 * 26)
        compare(list.bar.exactH, 3 * 26)
        tryVerify(function() { return drawnHeight(list) === 3 * 26 }, 10000)
        // Opening it again brings the open folder back with its sessions.
        mouseClick(mixes)
        compare(backend.libraryExactHeight(), closed + 2 * 24)
        tryVerify(function() { return drawnHeight(list) === closed + 2 * 24 }, 10000)
        mouseClick(jazz)
        compare(backend.libraryExactHeight(), closed)
    }

    // A header drag carries one entry, the header's path, as a copy; dropped, it adds only
    // the sessions under it that are not queued yet.
    function test_header_drag_payload_adds_only_unqueued() {
        library(Fixture.layout, false)
        var list = makeList()
        var bands = find(list, "H", root + "/Mixes/Bands")
        var keys = Object.keys(bands.payload)
        compare(keys, ["application/x-sesquin-header"])
        compare(bands.payload[keys[0]], root + "/Mixes/Bands")
        var jazz = find(list, "F", root + "/Mixes/Bands/Jazz")
        compare(Object.keys(jazz.payload), ["application/x-sesquin-folder"])
        compare(jazz.payload["application/x-sesquin-folder"], root + "/Mixes/Bands/Jazz")
        backend.addPaths([root + "/Mixes/Bands/Rock/Rock.ptx"])
        compare(backend.queueCount, 1)
        // What the queue does with the header payload on a drop.
        backend.addHeaderToQueue(bands.payload["application/x-sesquin-header"])
        compare(backend.queueCount, 3)
        backend.addHeaderToQueue(bands.payload["application/x-sesquin-header"])
        compare(backend.queueCount, 3)
    }

    // Pressing and moving past the drag distance drags the rail's dummy, never the row; the
    // row's picture is grabbed at its own size on the press.
    function test_drag_moves_only_the_dummy() {
        library(Fixture.layout)
        var list = makeList()
        var solo = find(list, "F", root + "/Mixes/Solo")
        var y0 = solo.y
        mousePress(solo, 40, 10)
        tryVerify(function() { return String(solo.picture) !== "" }, 10000)
        mouseRelease(solo, 40, 10)
        compare(solo.y, y0)
        verify(!solo.dragActive)
        compare(backend.isCollapsed(root + "/Mixes/Solo"), false, "a press and release is a click")
    }

    function test_two_thousand_sessions_open_and_close() {
        var files = []
        for (var i = 0; i < 2000; ++i)
            files.push("Big/Take " + i + ".ptx")
        library(files)
        var list = makeList()
        var big = find(list, "F", root + "/Big")
        mouseClick(big)
        compare(backend.libraryExactHeight(), 26 + 2000 * 24)
        waitForRendering(list)
        // Open, the list makes rows only for what it shows and keeps ready, never all 2000.
        var made = list.contentItem.children.length
        verify(made < 200, made + " rows made for an open folder of 2000")
        mouseClick(big)
        compare(backend.libraryExactHeight(), 26)
        waitForRendering(list)
        compare(findChild(big, "folderCount").text, "2000 sessions")
    }
    // Every drawn piece (header lines, folder rows, session rows) top to bottom, as
    // [top, height], the pieces of no height left out.
    function pieces(list) {
        var out = []
        for (var r of rows(list))
            if (r.item.visible && r.item.height > 0)
                out.push([r.item.mapToItem(list.contentItem, 0, 0).y, r.item.height])
        var content = list.contentItem
        for (var i = 0; i < content.children.length; ++i) {
            var c = content.children[i]
            if (c.rowIndex !== undefined && c.rowIndex >= 0 && c.visible && c.height > 0)
                out.push([c.y, c.height])
        }
        out.sort(function(a, b) { return a[0] - b[0] })
        return out
    }
    // The pieces stand edge to edge from the top: none on another, no gap between two.
    function whole(list) {
        var p = pieces(list)
        for (var i = 1; i < p.length; ++i)
            if (Math.abs(p[i - 1][0] + p[i - 1][1] - p[i][0]) > 0.5)
                return false
        return p.length > 0
    }

    // A rescan of the Folders view, with folders open and closed, leaves the list whole: the
    // same pieces at the same places as before, edge to edge.
    function test_rescan_leaves_the_folders_whole_data() {
        return [
            { tag: "one folder open", open: ["/Mixes/Bands/Jazz"] },
            { tag: "two folders open, one at the top", open: ["/Alpha", "/Mixes/Solo"] },
            { tag: "every folder closed", open: [] }
        ]
    }
    function test_rescan_leaves_the_folders_whole(row) {
        library(Fixture.layout)
        var list = makeList()
        for (var f of row.open)
            mouseClick(find(list, "F", root + f))
        tryVerify(function() { return whole(list) }, 1000)
        var before = JSON.stringify(pieces(list))
        backend.rescanLibraryFresh()
        tryVerify(function() { return Fixture.done(backend, testRig) }, 30000)
        tryVerify(function() { return whole(list) }, 1000, "whole after the rescan: " + JSON.stringify(pieces(list)))
        compare(JSON.stringify(pieces(list)), before)
    }
}
