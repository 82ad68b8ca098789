import QtQuick
import QtTest
import Sesquin

// The drawer's frame: its height and its animation, what it publishes through Theme, the
// flash walk of settings away from their defaults, and the keys it keeps from the window.
TestCase {
    id: tc
    name: "DrawerFrame"
    width: 1400
    height: 900
    visible: true
    when: windowShown

    Component {
        id: drawerComp
        AdvancedDrawer { width: tc.width }
    }

    // Stands in a drawer's body and counts the flash walk's calls.
    Component {
        id: probeComp
        Item {
            property var flashWanted: true
            property int flashes: 0
            function flash() { flashes += 1 }
        }
    }

    Component {
        id: frameSpyComp
        Connections {
            property var drawer: null
            property var seen: []
            property bool mismatch: false
            function onAfterAnimating() {
                seen.push(drawer.height)
                if (Theme.drawerLift !== Math.round(drawer.height) - Math.round(drawer.headerHeight))
                    mismatch = true
            }
        }
    }

    function cleanup() {
        backend.restoreDefaults()
    }

    function makeDrawer(props) {
        var d = createTemporaryObject(drawerComp, tc, props || {})
        verify(d !== null)
        return d
    }

    function flashGround(item) {
        for (var i = 0; i < item.children.length; ++i) {
            var c = item.children[i]
            if (c.objectName === "flashGround" || (c.x === -7 && c.y === -Theme.s1))
                return c
        }
        return null
    }

    function test_closed_is_the_header_only() {
        var d = makeDrawer()
        compare(d.headerHeight, 44)
        compare(d.height, 44)
        compare(Theme.drawerLift, 0)
        compare(Theme.drawerOpen, false)
        compare(d.body, null, "nothing of the body is made before the drawer first opens")
    }

    function test_open_height_and_cap() {
        var d = makeDrawer()
        d.open = true
        tryVerify(function() { return d.height === 44 + d.grid.implicitHeight + Theme.s5 })
        verify(d.grid.implicitHeight > 140)
        d.maxBodyHeight = 140
        tryCompare(d, "height", 208)
        compare(Theme.drawerLift, 164)
    }

    function test_lift_follows_every_frame_and_snap_drops_at_once() {
        var d = makeDrawer()
        var spy = createTemporaryObject(frameSpyComp, tc, { target: tc.Window.window, drawer: d })
        d.open = true
        compare(Theme.drawerOpen, true)        // before any frame has run
        compare(d.height, 44)
        tryVerify(function() { return d.height === 44 + d.grid.implicitHeight + Theme.s5 })
        verify(spy.seen.length >= 3, "the opening took several frames")
        var between = spy.seen.filter(function(h) { return h > 44 && h < d.height })
        verify(between.length >= 1, "frames between closed and open")
        verify(!spy.mismatch, "drawerLift was stale in a frame")

        // An animated close: drawerOpen flips at once, the lift follows the height.
        d.open = false
        compare(Theme.drawerOpen, false)
        verify(d.height > 44)
        tryVerify(function() { return d.height > 44 && d.height < 44 + d.grid.implicitHeight + Theme.s5 },
                  10000, "the drawer is part-way closed")
        d.open = true
        tryVerify(function() { return d.height === 44 + d.grid.implicitHeight + Theme.s5 })

        // With snap, the close lands in the same frame.
        d.snap = true
        d.open = false
        compare(d.height, 44)
        compare(Theme.drawerLift, 0)
        compare(Theme.drawerOpen, false)
        verify(!spy.mismatch)
    }

    function test_snap_mid_animation_lands_at_once() {
        var d = makeDrawer()
        d.open = true
        // The opening has begun (on a busy machine the first frame can take a while).
        tryVerify(function() { return d.height > 44 }, 10000, "the drawer starts to open")
        d.snap = true
        d.open = false
        compare(d.height, 44)
        wait(Theme.slow + 50)
        compare(d.height, 44)
    }

    function test_opening_shows_the_top_left() {
        var d = makeDrawer({ width: 1000, maxBodyHeight: 200, snap: true })
        d.open = true
        d.sideways.contentX = 200
        d.sideways.contentY = 100
        d.open = false
        d.open = true
        compare(d.sideways.contentX, 0)
        compare(d.sideways.contentY, 0)
    }

    // The test is the clock: the wait before the flash runs out now.
    function runOut(timer) {
        verify(timer.running, "the flash was waiting")
        timer.stop()
        timer.triggered()
    }

    function test_show_changed_on_closed_drawer_flashes_after_the_opening() {
        backend.noClick = true          // switch 4 on
        backend.noStandIns = true       // switch 15 off
        backend.commentsMode = 2
        backend.shareAudio = false      // switch 3: no dot, never flashes
        backend.ptTheme = 2             // the Pro Tools theme: never flashes
        var d = makeDrawer()
        d.showChanged()
        verify(d.open)
        // The body is made by the opening.
        var probe = createTemporaryObject(probeComp, d.body)
        var vague = createTemporaryObject(probeComp, d.body, { flashWanted: 1 })
        // The flash waits for the opening: its whole length and a little more.
        compare(d.flashTimer.interval, Theme.slow + 60)
        compare(probe.flashes, 0)
        runOut(d.flashTimer)
        compare(probe.flashes, 1)
        compare(vague.flashes, 0, "only an exactly true flashWanted is asked")

        var all = []
        var work = [d.grid]
        while (work.length) {
            var it = work.pop()
            if (it.flashWanted !== undefined && it !== probe && it !== vague) {
                all.push(it)
                verify(flashGround(it) !== null, it.objectName)
            }
            for (var i = 0; i < it.children.length; ++i)
                work.push(it.children[i])
        }
        compare(all.length, 21)    // 19 switches and two three-way choices
        var rising = function() {
            var names = []
            for (var k = 0; k < all.length; ++k)
                if (flashGround(all[k]).opacity > 0)
                    names.push(all[k].objectName)
            return names.sort()
        }
        // The flashes started together: once the changed ones show, no other one does.
        tryVerify(function() { return rising().length >= 3 }, 10000, "the flashes are rising")
        compare(rising(), ["commentsMode", "noClick", "standIns"])
        tryVerify(function() { return rising().length === 0 }, 10000, "the flashes ended")
        compare(probe.flashes, 1)
    }

    function test_show_changed_twice_flashes_once() {
        var d = makeDrawer()
        d.showChanged()
        var probe = createTemporaryObject(probeComp, d.body)
        d.showChanged()       // now open: the pending flash is replaced by one at the next turn
        compare(d.flashTimer.interval, 0)
        compare(probe.flashes, 0)
        tryCompare(probe, "flashes", 1, 10000)
        verify(!d.flashTimer.running, "no second flash is waiting")
        compare(probe.flashes, 1)
    }

    function test_show_changed_on_open_drawer_flashes_next_turn() {
        var d = makeDrawer({ snap: true })
        d.open = true
        wait(0)
        var probe = createTemporaryObject(probeComp, d.body)
        var h = d.height
        d.showChanged()
        compare(d.flashTimer.interval, 0)
        compare(probe.flashes, 0)
        tryCompare(probe, "flashes", 1, 10000)
        compare(d.height, h)
    }

    function test_defaults_flash_nothing() {
        var d = makeDrawer({ snap: true })
        d.showChanged()
        wait(Theme.slow + 120)
        var work = [d.grid]
        while (work.length) {
            var it = work.pop()
            if (it.flashWanted !== undefined)
                compare(it.flashWanted, false, it.objectName)
            for (var i = 0; i < it.children.length; ++i)
                work.push(it.children[i])
        }
    }

    function test_needs_follows_missing_flags() {
        var d = makeDrawer()
        var missing = backend.missingFlags
        var flags = ["--plain-master", "--no-clip-colors", "--keep-frozen", "--no-track-colors"]
        for (var f of flags) {
            var inList = missing.indexOf(f) >= 0
            compare(d.needs(f, "v307"), inList ? " Needs converter v307 or later." : "")
            compare(d.needs(f), inList ? " Needs converter v221 or later." : "")
        }
    }

    Component {
        id: keyHostComp
        Item {
            property int upDown: 0
            property alias drawer: inner
            width: tc.width
            height: 600
            focus: true
            Keys.onUpPressed: upDown += 1
            Keys.onDownPressed: upDown += 1
            AdvancedDrawer { id: inner; width: parent.width; open: true; snap: true }
        }
    }

    Component {
        id: chainComp
        Item {
            property alias drawer: inner
            property alias after: next
            width: tc.width
            height: 600
            AdvancedDrawer { id: inner; width: parent.width; open: true; snap: true }
            Item { id: next; y: 500; width: 10; height: 10; activeFocusOnTab: true }
        }
    }

    function test_focus_first_moves_on_along_the_tab_chain() {
        var host = createTemporaryObject(chainComp, tc)
        host.drawer.focusFirst()
        verify(host.after.activeFocus)
    }

    function test_up_and_down_stay_in_the_drawer() {
        var host = createTemporaryObject(keyHostComp, tc)
        var toggle = findChild(host.drawer, "noClick")
        toggle.forceActiveFocus()
        verify(toggle.activeFocus)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Down)
        compare(host.upDown, 0)
        compare(backend.noClick, false)
    }
}
