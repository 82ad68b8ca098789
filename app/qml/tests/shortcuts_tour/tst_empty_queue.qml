import QtQuick
import QtTest
import Sesquin

// The empty queue in the main window with the real Backend: the tour offer goes for good once a
// session is queued or the card is closed, the drop box holds still and steps back under the
// drawer and opens no picker there, the icon follows the look, and back-to-top
// comes up from 3 px of scroll.
TestCase {
    id: testCase
    name: "EmptyQueue"
    when: windowShown

    Component { id: mainComp; Main {} }

    property var win: null
    property var demos: []

    function initTestCase() {
        for (var i = 0; i < 12; ++i) {
            var demo = testRig.makeDemoSession(testRig.makeFolder("empty"))
            verify(demo !== "")
            demos.push(demo)
        }
    }
    function init() {
        backend.clearQueue()
        backend.tourSeen = false
        backend.startView = 0
        win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        // The window takes its opening size once more 60 ms after it is made.
        wait(200)
        tryVerify(function() { return win.queuePane.height > 300 })
    }
    function cleanup() {
        backend.clearQueue()
    }

    function test_offer_goes_for_good_after_the_first_row() {
        var offer = win.queuePane.tourOffer
        var empty = win.queuePane.emptyState
        tryCompare(offer, "opacity", 1)
        verify(offer.visible)
        tryCompare(empty, "opacity", 1)
        backend.addPaths([demos[0]])
        tryCompare(backend, "queueCount", 1, 10000)
        verify(backend.tourSeen, "the first session retires the offer")
        tryCompare(offer, "visible", false, 10000)
        tryCompare(empty, "visible", false, 10000)
        backend.clearQueue()
        tryCompare(empty, "opacity", 1, 10000)
        wait(300)
        verify(!offer.visible, "an empty queue again does not bring it back")
    }

    function test_close_mark_hides_the_offer() {
        var offer = win.queuePane.tourOffer
        tryCompare(offer, "opacity", 1)
        mouseClick(offer.closeMark)
        verify(backend.tourSeen)
        tryCompare(offer, "visible", false, 10000)
    }

    function test_offer_link_starts_the_tour() {
        tryCompare(win.queuePane.tourOffer, "opacity", 1)
        mouseClick(win.queuePane.tourOffer.link)
        verify(win.tour.get().active)
        win.tour.get().stop()
        verify(backend.tourSeen)
    }

    function test_drop_box_holds_still_and_steps_back_under_the_drawer() {
        var empty = win.queuePane.emptyState
        var box = empty.box
        tryCompare(empty, "opacity", 1)
        var y0 = box.mapToItem(win.contentItem, 0, 0).y
        var clicks = box.height
        compare(empty.clickArea.height, clicks, "the whole box opens the picker")
        win.settingsDrawer.open = true
        verify(box.opacity > 0.5, "the box steps back slowly, not at once")
        tryVerify(function() { return box.opacity <= 0.5 }, 10000)
        wait(600)
        compare(Theme.drawerLift, Math.round(win.settingsDrawer.height) - 44)
        compare(box.mapToItem(win.contentItem, 0, 0).y, y0, "the box never moves")
        verify(empty.clickArea.height < clicks, "the part under the drawer opens no picker")
        var paneBottom = win.queuePane.mapToItem(win.contentItem, 0, win.queuePane.height).y
        var areaBottom = empty.clickArea.mapToItem(win.contentItem, 0, empty.clickArea.height).y
        verify(Math.abs(areaBottom - Math.max(y0, Math.min(paneBottom, y0 + box.height))) < 1,
               "the clickable part ends at the pane's edge")
        win.settingsDrawer.open = false
        tryCompare(box, "opacity", 1, 10000)
    }

    function test_icon_follows_the_look() {
        var empty = win.queuePane.emptyState
        compare(empty.icon.width, 66)
        compare(empty.box.height, 182)
        compare(empty.icon.src, "image://appicon/icon")
        compare(empty.icon.opacity, 0.55)
        backend.themeMode = "light"
        compare(empty.icon.src, "image://appicon/light")
        compare(empty.icon.opacity, 0.92)
        tryVerify(function() { return Qt.colorEqual(empty.box.border.color, Theme.borderStrong) }, 10000)
        backend.themeMode = "dark"
    }

    function test_back_to_top_threshold_data() {
        return [
            { tag: "at the top", dy: 0, shown: false },
            { tag: "2 px", dy: 2, shown: false },
            { tag: "3 px", dy: 3, shown: true },
        ]
    }
    function test_back_to_top_threshold(d) {
        backend.addPaths(demos)
        tryCompare(backend, "queueCount", demos.length, 20000)
        var list = win.queuePane.list
        tryVerify(function() { return list.contentHeight > list.height }, 10000)
        list.contentY = list.originY + d.dy
        var toTop = win.queuePane.toTop
        if (d.shown) {
            tryCompare(toTop, "opacity", 0.35, 10000)
            mouseClick(toTop)
            tryCompare(list, "contentY", list.originY, 10000)
            tryCompare(toTop, "visible", false, 10000)
        } else {
            wait(250)
            verify(!toTop.visible)
        }
    }

    function test_short_queue_shows_no_back_to_top() {
        backend.addPaths(demos.slice(0, 2))
        tryCompare(backend, "queueCount", 2, 10000)
        var list = win.queuePane.list
        list.contentY = list.originY + 5
        wait(250)
        verify(!win.queuePane.toTop.visible)
    }
}
