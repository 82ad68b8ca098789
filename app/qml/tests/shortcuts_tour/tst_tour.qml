import QtQuick
import QtTest
import Sesquin

// The main window's guided tour through the real Backend: held Enter walks it to the end, every
// ending gives back the page and the drawer it began with and records the tour as seen, step 1's
// card sits beside the rail, and the overlay's own rules on a small window of steps.
TestCase {
    id: testCase
    name: "GuidedTour"
    when: windowShown

    Component { id: mainComp; Main {} }

    property var win: null

    function init() {
        backend.clearQueue()
        backend.tourSeen = false
        backend.startView = 0
        win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        win.requestActivate()
        tryVerify(function() { return win.active })
    }
    function cleanup() {
        if (win && win.tour.get().active)
            win.tour.get().stop()
        tryCompare(Theme, "tourUp", false)
    }
    // A window that has just been made active may take its keyboard focus a moment later; keys
    // go to the tour only once it holds it.
    function waitForKeys(tour) {
        tryVerify(function() { return tour.activeFocus }, 10000, "the tour holds the keyboard")
    }
    function startFromHelp() {
        var help = win.helpMenu.get()
        for (var i = 0; i < help.count; ++i) {
            var it = help.itemAt(i)
            if (it && it.text === "Start tour") {
                it.action.trigger()
                return
            }
        }
        fail("no Start tour entry")
    }

    function test_held_enter_reaches_the_last_card_and_ends() {
        var tour = win.tour.get()
        startFromHelp()
        verify(tour.active)
        waitForKeys(tour)
        verify(Theme.tourUp)
        compare(tour.counter.text, "1 of 7")
        // Key repeat: presses keep coming while a card changes; each change takes one step,
        // whatever arrives while it runs.
        for (var step = 0; step < 6; ++step) {
            compare(tour.textAt, step)
            keyPress(Qt.Key_Return)
            verify(tour.swapping, "a press starts the change to the next card")
            for (var k = 0; k < 3 && tour.swapping; ++k)
                keyPress(Qt.Key_Return)
            // A change that opens or closes the drawer waits for it: a busy machine takes a
            // while over either.
            tryVerify(function() { return !tour.swapping }, 10000, "the change to card " + (step + 2))
            compare(tour.textAt, step + 1, "one step per change, not one per press")
        }
        compare(tour.nextButton.label, "Done")
        keyPress(Qt.Key_Return)
        keyRelease(Qt.Key_Return)
        verify(!tour.active, "the held key ended the tour")
        verify(!Theme.tourUp, "the flag drops the moment the tour ends")
        verify(tour.visible, "the dim fades out after the end")
        verify(backend.tourSeen)
        tryCompare(tour, "visible", false, 10000)
    }

    function test_endings_give_back_page_and_drawer_data() {
        return [
            { tag: "Done", how: "done" },
            { tag: "skip link", how: "skip" },
            { tag: "Escape", how: "escape" },
        ]
    }
    function test_endings_give_back_page_and_drawer(d) {
        var tour = win.tour.get()
        win.mainView = 1
        win.settingsDrawer.open = true
        win.queuePane.tourRequested()
        verify(tour.active)
        compare(win.mainView, 0, "the tour runs on the Queue page")
        verify(!win.settingsDrawer.open, "with the drawer closed")
        if (d.how === "done") {
            for (var i = 0; i < 6; ++i) {
                tryCompare(tour, "swapping", false)
                tour.next()
                tryCompare(tour, "at", i + 1)
            }
            compare(tour.counter.text, "7 of 7")
            compare(win.mainView, 1, "step 7 stays on the Conversions page")
            tryCompare(tour.card, "opacity", 1, 10000)
            mouseClick(tour.nextButton)
        } else if (d.how === "skip") {
            tryCompare(tour.card, "opacity", 1, 10000)
            mouseClick(tour.skipLink)
        } else {
            waitForKeys(tour)
            keyClick(Qt.Key_Escape)
        }
        verify(!tour.active)
        compare(win.mainView, 1, "back on the page the tour began on")
        verify(win.settingsDrawer.open, "the drawer open again")
        verify(backend.tourSeen)

        // A click on the fading card's buttons changes nothing.
        mouseClick(tour.nextButton)
        mouseClick(tour.skipLink)
        verify(!tour.active)
        compare(win.mainView, 1)
        verify(win.settingsDrawer.open)
    }

    function test_step_one_card_lies_right_of_the_rail() {
        var tour = win.tour.get()
        tour.start()
        var rail = win.libraryRail.mapToItem(tour, 0, 0)
        compare(tour.spot.x, Math.max(2, rail.x - 8))
        compare(tour.spot.y, 2)
        compare(tour.spot.height, tour.height - 4, "the whole rail, 2 px inside the window")
        compare(tour.card.x, tour.spot.x + tour.spot.width + 14)
        verify(tour.card.x >= rail.x + win.libraryRail.width)
        compare(tour.card.y, tour.spot.y + Theme.s4)
        compare(tour.titleText.text, "Library")
    }

    function test_convert_step_names_the_key() {
        var tour = win.tour.get()
        tour.start()
        var body = tour.steps[4].body
        verify(body.indexOf(Theme.isMac ? "Command + Return" : "Ctrl + Enter") > 0, body)
        compare(tour.steps[5].view, 1)
        compare(tour.steps.filter(function(s) { return s.view !== undefined }).length, 1)
    }

    function test_keys_under_the_tour_reach_nothing() {
        var tour = win.tour.get()
        tour.start()
        waitForKeys(tour)
        keyClick(Qt.Key_Tab)
        compare(win.mainView, 0, "Tab does nothing at the window level")
        keyClick(Qt.Key_S)
        verify(!win.settingsDrawer.open)
        verify(tour.active)
    }

    function test_escape_mid_swap_keeps_the_card_in_place() {
        var tour = win.tour.get()
        tour.start()
        waitForKeys(tour)
        tryCompare(tour.card, "opacity", 1, 10000)
        var place = Qt.point(tour.card.x, tour.card.y)
        keyClick(Qt.Key_Right)
        verify(tour.swapping)
        keyClick(Qt.Key_Right)
        compare(tour.at, 0, "a press in the blind part of a swap is dropped")
        keyClick(Qt.Key_Escape)
        verify(!tour.active)
        compare(tour.textAt, 0, "the card keeps its last words")
        compare(tour.card.x, place.x)
        compare(tour.card.y, place.y)
        wait(400)
        compare(tour.card.x, place.x, "nothing pending moves it")
        compare(tour.titleText.text, "Library")
    }

    function test_resize_moves_spot_and_card_at_once() {
        var tour = win.tour.get()
        tour.start()
        tryCompare(tour, "gliding", false, 10000)
        tour.next()
        tryCompare(tour, "at", 1)
        tryCompare(tour, "gliding", false, 10000)
        // The glide to step 2 has landed (its animation can end a frame after the flag drops).
        tryVerify(function() { return tour.sx === tour.spot.x && tour.sw === tour.spot.width })
        win.width = win.width + 60
        tryVerify(function() { return Math.abs(tour.sw - tour.spot.width) < 0.5 })
        compare(tour.sx, tour.spot.x, "no glide on a resize")
        compare(tour.sw, tour.spot.width)
        compare(tour.ring.width, tour.spot.width)
    }

    // The overlay's own rules on a small window of steps.
    Component {
        id: looseComp
        Item {
            width: 600
            height: 400
            property alias tour: t
            property alias edge: edge
            Rectangle { id: edge; x: 500; y: 40; width: 100; height: 30 }
            Tour { id: t; anchors.fill: parent; marksSeen: false }
        }
    }
    function test_loose_steps_data() {
        return [
            { tag: "no target dims around the centre", step: { title: "A", body: "" },
              spot: [299, 199, 2, 2], below: true },
            { tag: "a target at the right edge stays 2 px inside", edge: true,
              spot: [492, 32, 106, 46] },
        ]
    }
    function test_loose_steps(d) {
        var host = createTemporaryObject(looseComp, testCase)
        var t = host.tour
        t.steps = [d.edge ? { title: "E", body: "", target: host.edge } : d.step]
        t.start()
        compare([t.spot.x, t.spot.y, t.spot.width, t.spot.height], d.spot)
        if (d.below)
            compare(t.card.y, t.spot.y + t.spot.height + 14)
        t.stop()
        compare(backend.tourSeen, false, "marksSeen off leaves the setting")
    }
}
