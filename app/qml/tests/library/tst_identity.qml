import QtQuick
import QtQuick.Window
import QtTest
import Sesquin
import "rig"
import "rig/library.js" as Lib

// The top of the rail: the name lockup and its sizes, the version line, the count and
// "Queue all", with the real Backend over a temporary library.
TestCase {
    id: tc
    name: "RailIdentity"
    when: windowShown

    Component { id: windowComp; RailWindow {} }
    Component {
        id: lockupComp
        Window {
            property alias fontSize: theLockup.fontSize
            property alias tagline: theLockup.tagline
            readonly property alias lockup: theLockup
            width: 200
            height: 100
            visible: true
            SiteLockup { id: theLockup }
        }
    }

    property var win: null
    property var rail: null

    function initTestCase() {
        Lib.corpus = testRig.corpus()
        win = windowComp.createObject(tc)
        rail = win.rail
        waitForRendering(rail)
    }
    function cleanupTestCase() {
        if (win)
            win.destroy()
    }
    function init() {
        win.touched = 0
        win.about = 0
        win.version = 0
    }

    function test_version_line_data() {
        return [
            { tag: "beta with number", v: "1.0 beta 2", line: "Version 1.0" },
            { tag: "Beta capitalised", v: "1.0 Beta", line: "Version 1.0" },
            { tag: "rc joined to its number", v: "1.0 rc1", line: "Version 1.0" },
            { tag: "RC with trailing spaces", v: "1.0 RC 3  ", line: "Version 1.0" },
            { tag: "alpha", v: "2.1.4 alpha", line: "Version 2.1.4" },
            { tag: "hyphenated word stays", v: "1.0-beta2", line: "Version 1.0-beta2" },
            { tag: "word without a space stays", v: "1.0beta", line: "Version 1.0beta" },
            { tag: "a word not at the end stays", v: "1.0 beta build 7", line: "Version 1.0 beta build 7" },
            { tag: "plain", v: "1.0.2", line: "Version 1.0.2" }
        ]
    }
    function test_version_line(data) {
        compare(rail.versionLineFor(data.v), data.line)
    }

    function test_version_line_of_this_build() {
        var line = findChild(rail, "versionLine")
        compare(line.text, "Version " + backend.appVersion)
        // Sized from the lockup's tagline: 10 px at the shipped scale.
        compare(line.font.pixelSize, 10)
        compare(findChild(rail, "convertsLine").text, "Pro Tools \u2192 REAPER")
    }

    function test_lockup_size_data() {
        return [
            { tag: "30 with tagline", size: 30, tagline: true, w: 141, h: 53, px: 10.31 },
            { tag: "30 without", size: 30, tagline: false, w: 141, h: 38, px: 10.31 },
            { tag: "13 with tagline", size: 13, tagline: true, w: 63, h: 24, px: 4.61 },
            { tag: "13 without", size: 13, tagline: false, w: 63, h: 17, px: 4.61 }
        ]
    }
    function test_lockup_size(data) {
        var l = createTemporaryObject(lockupComp, tc, { fontSize: data.size, tagline: data.tagline }).lockup
        compare(l.implicitWidth, data.w)
        compare(l.implicitHeight, data.h)
        fuzzyCompare(l.taglinePx, data.px, 0.01)
        var img = findChild(l, "lockupImage")
        tryCompare(img, "status", Image.Ready)
        compare(img.sourceSize, Qt.size(data.w * Screen.devicePixelRatio, data.h * Screen.devicePixelRatio))
    }

    function test_rail_lockup_is_the_30_px_lockup_and_opens_about() {
        var l = findChild(rail, "railLockup")
        compare(l.width, 141)
        compare(l.height, 53)
        mouseClick(l)
        compare(win.about, 1)
        compare(win.version, 0)
    }

    // The heading follows the Theme's choice: one heading shows, it opens About, and the
    // version line is the brand lockup's own line 1 there and its own line otherwise.
    function test_heading_follows_the_lockup_choice_data() {
        return [
            { tag: "0: the mark inline before the name", lockup: 0, shown: "railInline", mark: 24 },
            { tag: "1: the brand lockup", lockup: 1, shown: "railBrand", mark: 66 },
            { tag: "2: the name lockup picture", lockup: 2, shown: "railLockup", mark: 0 }
        ]
    }
    function test_heading_follows_the_lockup_choice(data) {
        var was = Theme.logoLockup
        Theme.logoLockup = data.lockup
        try {
            waitForRendering(rail)
            for (var name of ["railInline", "railBrand", "railLockup"]) {
                var made = findChild(rail, name)
                compare(made !== null && made.visible, name === data.shown, name)
            }
            var heading = findChild(rail, data.shown)
            verify(heading.width > 0 && heading.height > 0)
            var railBox = heading.mapToItem(rail, 0, 0)
            verify(railBox.x >= 0 && railBox.x + heading.width <= rail.width, "inside the rail")
            if (data.lockup === 0) {
                compare(findChild(heading, "railInlineMark").size, data.mark)
                compare(findChild(heading, "railInlineName").text, "vantrel")
            } else if (data.lockup === 1) {
                compare(heading.markSize, data.mark)
                compare(heading.line1, rail.versionLine)
                compare(heading.line2, backend.appBuild !== "" ? "Built " + backend.appBuild : "")
            }
            compare(findChild(rail, "versionLine").visible, data.lockup !== 1)
            mouseClick(heading, 4, heading.height / 2)
            compare(win.about, 1)
            compare(win.version, 0)
            if (data.lockup === 1) {
                var line1 = findChild(heading, "line1")
                mouseClick(line1, 4, line1.height / 2)
                compare(win.version, 1)
            }
        } finally {
            Theme.logoLockup = was
        }
    }

    // The picture carries the app icon's tile under its first letter while the Theme asks.
    function test_lockup_tile_follows_the_theme() {
        var l = findChild(rail, "railLockup")
        var img = findChild(l, "lockupImage")
        var look = Theme.logoPresets[0]
        verify(Theme.logoTile)
        verify(String(img.source).indexOf("/tile/") > 0, img.source)
        verify(String(img.source).endsWith("/" + look.lockCX + "/" + look.lockCY + "/" + look.lockW + "/0.24"),
               img.source)
        Theme.logoTile = false
        try {
            compare(String(img.source).indexOf("/tile/"), -1)
        } finally {
            Theme.logoTile = true
        }
    }

    function test_version_click_reaches_past_the_words() {
        var line = findChild(rail, "versionLine")
        verify(line.width > line.contentWidth + 20, "the line is wider than its words")
        mouseClick(line, line.width - 4, line.height / 2)
        compare(win.version, 1)
        mouseClick(findChild(rail, "convertsLine"))
        compare(win.version, 1, "the line under it takes no clicks")
        compare(win.about, 0)
    }

    function scanned(root) {
        backend.libraryRoot = root
        backend.scanLibrary()
        tryVerify(function() { return backend.scanned && !backend.scanning }, 10000)
    }

    function test_count_words_data() {
        return [
            { tag: "none", n: 0, text: "", links: false },
            { tag: "one", n: 1, text: "1 session", links: true },
            { tag: "five", n: 5, text: "5 sessions", links: true }
        ]
    }
    function test_count_words(data) {
        backend.clearLibrary()
        if (data.n > 0)
            scanned(Lib.many(testRig, data.n))
        tryCompare(backend, "libraryCount", data.n)
        compare(findChild(rail, "libraryCount").text, data.text)
        compare(findChild(rail, "countDivider").visible, data.links)
        compare(findChild(rail, "queueAll").visible, data.links)
    }

    function test_large_count_has_no_grouping() {
        var root = testRig.makeFolder("large")
        for (var i = 0; i < 5085; ++i)
            testRig.writeFile(root + "/s" + i + ".ptx", "")
        scanned(root)
        compare(backend.libraryCount, 5085)
        compare(findChild(rail, "libraryCount").text, "5085 sessions")
        var list = rail.list
        verify(list.contentItem.children.length < 100, "rows are made only for what is in view")
        backend.clearLibrary()
    }

    function test_queue_all_twice_is_one_step() {
        backend.clearQueue()
        scanned(Lib.many(testRig, 3))
        compare(backend.libraryCount, 3)
        var link = findChild(rail, "queueAll")
        mouseClick(link)
        tryCompare(backend, "queueCount", 3)
        compare(win.touched, 1)
        mouseClick(link)
        compare(backend.queueCount, 3, "the second press adds nothing")
        compare(win.touched, 2, "the Queue tab is shown every time")
        backend.undo()
        compare(backend.queueCount, 0, "one undo takes back the whole first batch")
    }
}
