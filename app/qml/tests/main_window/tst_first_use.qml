import QtQuick
import QtTest
import Sesquin

// What the start does not show is not made with the window: the windows that open by
// themselves, App settings, the Help menu, the quit question, the guided tour and the folder
// choosers exist only once first used, the library's filter row, hint and footer (an empty
// library) once they first stand, the Conversions tab and the settings drawer's body once first
// shown or pointed at, the tour's offer only while the tour is not seen; the first use makes the
// real part, kept from then on.
TestCase {
    id: testCase
    name: "MadeOnFirstUse"
    when: windowShown

    Component { id: mainComp; Main {} }

    function initTestCase() {
        backend.checkUpdatesOnLaunch = false
    }

    function makers(win) {
        var s = win.startup
        return {
            "update window": s.updateDialog, "release notes": s.whatsNewDialog,
            "App settings": s.appSettings, "usage question": s.usageDialog,
            "usage summary": s.usageSummaryDialog, "crash offer": s.crashOffer,
            "older sessions": s.olderDialog, "adding notice": s.addingNotice,
            "data notice": s.dataNoticeDialog, "save notice": s.saveNoticeDialog,
            "open notice": s.openNoticeDialog, "convert notice": s.convertNoticeDialog,
            "Help menu": win.helpMenu,
            "quit question": win.quitDialog, "tour": win.tour,
            "library folder chooser": findChild(win.libraryRail, "folderDialog"),
            "destination chooser": win.bottomBar.destDialog,
            "run progress layer": win.bottomBar.progressLayer,
            "add folder chooser": findChild(win.queuePane, "addFolder"),
            "reports folder chooser": findChild(win.queuePane, "reportFolder"),
            "row destination chooser": findChild(win.queuePane, "rowDest"),
            "library filter row": findChild(win.libraryRail, "filterBarMaker"),
            "library hint": findChild(win.libraryRail, "hintMaker"),
            "library footer": findChild(win.libraryRail, "footerMaker"),
            "tour offer": findChild(win.queuePane, "tourOfferMaker"),
            "Conversions tab": findChild(win, "conversionsTabBody"),
            "settings drawer's body": findChild(win, "bodyMaker")
        }
    }

    function test_nothing_made_before_its_first_use() {
        // A start after the tour was seen (every start but the first ones).
        var seen = backend.tourSeen
        backend.tourSeen = true
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        waitForRendering(win.contentItem)
        var all = makers(win)
        for (var name in all) {
            verify(all[name], name + " has its maker")
            compare(all[name].item, null, name + " is not made at start")
        }
        compare(win.queuePane.tourOffer, null)
        // The tour not seen again: the offer is made and shown.
        backend.tourSeen = seen
        if (!seen) {
            verify(win.queuePane.tourOffer, "the offer made once the tour is not seen")
            tryCompare(win.queuePane.tourOffer, "opacity", 1)
        }
    }

    function test_the_first_use_makes_the_part_and_keeps_it_data() {
        return [
            { tag: "Help menu", made: function(w) { return w.helpMenu.get() }, name: "helpMenu" },
            { tag: "quit question", made: function(w) { return w.quitDialog.get() }, name: "quitDialog" },
            { tag: "tour", made: function(w) { return w.tour.get() }, name: "tour" },
            { tag: "App settings", made: function(w) { return w.startup.appSettings.get() }, name: "appSettings" },
            { tag: "add folder chooser", made: function(w) { return findChild(w.queuePane, "addFolder").get() },
              name: "" }
        ]
    }
    function test_the_first_use_makes_the_part_and_keeps_it(data) {
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        var part = data.made(win)
        verify(part, data.tag + " made")
        if (data.name !== "")
            compare(part.objectName, data.name)
        compare(data.made(win), part, "the same part handed out again")
    }

    // The tour, made on first use, lies over the whole window and answers the window's page.
    function test_the_tour_made_late_covers_the_window() {
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        var tour = win.tour.get()
        tour.start()
        verify(tour.active)
        verify(tour.visible)
        var p = tour.mapToItem(win.contentItem, 0, 0)
        compare(Qt.point(p.x, p.y), Qt.point(0, 0))
        compare(tour.width, win.contentItem.width)
        compare(tour.height, win.contentItem.height)
        compare(tour.currentView, win.mainView)
        tour.stop()
        verify(!tour.active)
    }
}
