import QtQuick
import QtTest
import Sesquin

// The header strip: one click flips the drawer wherever it lands on bare strip or on the
// Settings button; Presets, Restore defaults and the path keep their own clicks.
TestCase {
    id: tc
    name: "DrawerHeader"
    width: 1400
    height: 800
    visible: true
    when: windowShown

    Component {
        id: drawerComp
        AdvancedDrawer { width: tc.width; snap: true }
    }
    SignalSpy { id: presetsSpy; signalName: "presetsRequested" }

    function cleanup() { backend.restoreDefaults() }

    function makeDrawer(props) {
        var d = createTemporaryObject(drawerComp, tc, props || {})
        verify(d !== null)
        presetsSpy.target = d
        presetsSpy.clear()
        waitForRendering(d)
        return d
    }

    // Presets and Restore defaults have faded all the way to `to` (0 closed, 1 open).
    function faded(d, to) {
        tryCompare(findChild(d.header, "presets"), "opacity", to, 10000)
        tryCompare(findChild(d.header, "restoreButton"), "opacity", to, 10000)
    }

    // Clicks at a point of `item` (relative to it) and returns how often `open` changed.
    function flipsOf(d, item, x, y) {
        var before = d.open
        var changes = 0
        var c = function() { changes += 1 }
        d.openChanged.connect(c)
        mouseClick(item, x, y)
        d.openChanged.disconnect(c)
        return changes
    }

    function test_clicks_on_the_strip() {
        var d = makeDrawer()
        var h = d.header
        var button = findChild(h, "settingsButton")
        var presets = findChild(h, "presets")
        var restore = findChild(h, "restoreButton")
        var path = findChild(h, "appdata")
        var rows = [
            // what, item, x, y, flips while closed, flips while open, presets asked
            ["settings button", button, button.width / 2, button.height / 2, 1, 1, 0],
            ["bare strip", h, button.x + button.width + 40, 22, 1, 1, 0],
            ["left of presets", h, presets.x - 30, 22, 1, 1, 0],
            ["between restore and path", h, path.x - Theme.s4 / 2, 22, 1, 1, 0],
            ["presets", presets, presets.width / 2, presets.height / 2, 1, 0, 1],
            ["4 px beyond presets", presets, -3.5, presets.height / 2, 1, 0, 1],
            ["restore defaults", restore, restore.width / 2, restore.height / 2, 1, 0, 0],
            ["the path", path, path.width / 2, path.height / 2, 0, 0, 0],
        ]
        for (var r of rows) {
            d.open = false
            faded(d, 0)
            presetsSpy.clear()
            compare(flipsOf(d, r[1], r[2], r[3]), r[4], r[0] + " (closed)")
            compare(presetsSpy.count, 0, r[0] + " (closed)")
            d.open = true
            faded(d, 1)
            compare(flipsOf(d, r[1], r[2], r[3]), r[5], r[0] + " (open)")
            compare(presetsSpy.count, r[6], r[0] + " (open)")
        }
    }

    // The pointer over the closed strip has the body made ahead, hidden, and the opening then
    // shows that very body; a strip never pointed at makes nothing before it opens.
    function test_pointer_over_the_strip_makes_the_body_ahead() {
        var d = makeDrawer()
        compare(d.body, null, "nothing made before the pointer comes")
        var button = findChild(d.header, "settingsButton")
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(function() { return d.body !== null }, 10000, "the body made ahead")
        compare(d.body.objectName, "body")
        verify(!d.body.visible, "made ahead, the body stays hidden")
        compare(d.height, d.headerHeight, "the closed drawer keeps its height")
        var made = d.body
        mouseClick(button, button.width / 2, button.height / 2)
        verify(d.open)
        compare(d.body, made, "the opening shows the body made ahead")
        tryCompare(d.body, "opacity", 1)
        verify(d.body.visible)
        compare(d.height, d.headerHeight + d.body.implicitHeight + Theme.s5)
    }

    function test_restore_defaults_puts_settings_back() {
        var d = makeDrawer({ open: true })
        faded(d, 1)
        backend.noClick = true
        backend.noStandIns = true
        backend.commentsMode = 2
        backend.shareAudio = false
        backend.nameSuffix = "_v2"
        backend.ptTheme = 1
        var restore = findChild(d.header, "restoreButton")
        mouseClick(restore)
        compare(backend.noClick, false)
        compare(backend.noStandIns, false)
        compare(backend.commentsMode, 0)
        compare(backend.shareAudio, true)
        compare(backend.nameSuffix, "")
        compare(backend.ptTheme, 1, "the Pro Tools theme is kept")
        compare(findChild(d.grid, "noClick").checked, false)
        compare(findChild(d.grid, "standIns").checked, true)
        compare(findChild(d.grid, "shareAudio").checked, true)
        compare(findChild(d.grid, "commentsMode").current, 0)
        compare(d.grid.suffix.input.text, "")
    }

    function test_presets_and_restore_keep_clicks_while_fading_out() {
        var d = makeDrawer({ open: true })
        faded(d, 1)
        var presets = findChild(d.header, "presets")
        d.open = false
        verify(presets.visible)
        mouseClick(presets)
        compare(presetsSpy.count, 1)
        compare(d.open, false)
    }

    function test_long_path_is_cut_at_360() {
        var d = makeDrawer()
        var path = findChild(d.header, "appdata")
        compare(path.text, backend.appDataDir)
        compare(path.width, Math.min(path.implicitWidth, 360))
        verify(path.x + path.width === d.width - Theme.s5)
    }

    function test_gear_turns_with_the_drawer_also_on_snap() {
        var d = makeDrawer()
        var gear = findChild(d.header, "gear")
        compare(gear.rotation, 0)
        d.open = true
        tryCompare(gear, "rotation", 90)
        d.open = false
        compare(d.height, 44)
        verify(gear.rotation > 0, "the gear turns back over time, even on a snap")
        tryCompare(gear, "rotation", 0)
    }
}
