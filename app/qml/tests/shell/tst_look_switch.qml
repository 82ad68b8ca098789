import QtQuick
import QtTest
import Sesquin

// A change of look lands in one frame in the real window: every colour that fades on hover
// goes straight from its old value to its new one, whether the App settings window picks the
// look or the saved choice changes some other way.
TestCase {
    id: testCase
    name: "LookSwitch"
    when: windowShown

    Component { id: mainComp; Main {} }
    Component {
        id: probeComp
        // The pattern of every hover fade in the application.
        Rectangle {
            property var seen: []
            width: 10
            height: 10
            color: Theme.surface
            Behavior on color { ColorAnimation { duration: Theme.fast } }
            onColorChanged: { var s = seen; s.push(Qt.rgba(color.r, color.g, color.b, color.a)); seen = s }
        }
    }

    property var win: null

    function init() {
        backend.themeMode = "dark"
        win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible })
        tryCompare(Theme, "switching", false, 10000)
    }
    function cleanup() {
        if (win)
            win.appSettings.get().close()
        backend.themeMode = "dark"
        verify(testRig.setDesktopScheme("dark"))
        tryCompare(Theme, "switching", false, 10000)
    }

    // Every value a colour took on the way, each either where it began or where it ended.
    function onlyEnds(seen, from, to) {
        for (var c of seen)
            if (!Qt.colorEqual(c, from) && !Qt.colorEqual(c, to))
                return false
        return true
    }

    function test_switch_lands_in_one_frame_data() {
        return [
            { tag: "App settings: Light", via: "dialog", button: "themeLight", mode: "light" },
            { tag: "App settings: System after Light", via: "dialog", button: "themeSystem", mode: "system", first: "light" },
            { tag: "the saved choice changed elsewhere", via: "backend", mode: "light" }
        ]
    }
    function test_switch_lands_in_one_frame(row) {
        if (row.first) {
            backend.themeMode = row.first
            tryCompare(Theme, "switching", false, 10000)
        }
        var probe = createTemporaryObject(probeComp, win.contentItem)
        var from = String(probe.color)     // a copy: the property itself reads live
        // Surface is white on the light look; "system" is the dark look under Qt 6.4.
        var to = row.mode === "light" ? "#ffffff" : "#212127"
        var choice = null
        var choiceFrom = null
        if (row.via === "dialog") {
            win.appSettings.get().open()
            tryCompare(win.appSettings.get(), "opened", true, 10000)
            choice = findChild(win.appSettings.get().contentItem, row.button)
            verify(choice !== null)
            choiceFrom = String(choice.color)
            var choiceSeen = []
            var record = function() { choiceSeen.push(Qt.rgba(choice.color.r, choice.color.g, choice.color.b, choice.color.a)) }
            choice.colorChanged.connect(record)
            mouseClick(choice)
        } else {
            backend.themeMode = row.mode
        }
        compare(backend.themeMode, row.mode)
        compare(Theme.mode, row.mode)
        tryVerify(function() { return Qt.colorEqual(probe.color, to) }, 10000, String(probe.color))
        verify(onlyEnds(probe.seen, from, to), "a window colour passed through a fade: " + probe.seen)
        if (choice !== null) {
            // The picked button lights up in the new look without passing through a blend: in
            // the one frame it may be lit in the old look before the new one lands.
            var choiceTo = String(Theme.accentDim)
            tryVerify(function() { return Qt.colorEqual(choice.color, choiceTo) }, 10000)
            var lit = choiceSeen.filter(function(c) {
                return !Qt.colorEqual(c, "#a8d6c9") && !Qt.colorEqual(c, "#3d6a61")
            })
            verify(onlyEnds(lit, choiceFrom, choiceTo), "the button faded: " + choiceSeen)
            choice.colorChanged.disconnect(record)
        }
        tryCompare(Theme, "switching", false, 10000)
        compare(Theme.fast, 150)
    }

    // The desktop's setting as the platform reports it, through the backend into the window:
    // only "system" follows it, an unknown setting counts as dark, and a Qt that publishes no
    // setting (6.4) keeps "system" dark whatever the desktop is.
    function test_system_look_follows_the_desktop_data() {
        var published = testRig.desktopSchemePublished()
        return [
            { tag: "system, light desktop", mode: "system", desktop: "light", dark: !published },
            { tag: "system, dark desktop", mode: "system", desktop: "dark", dark: true },
            { tag: "system, unknown desktop", mode: "system", desktop: "unknown", dark: true },
            { tag: "dark, light desktop", mode: "dark", desktop: "light", dark: true },
            { tag: "light, dark desktop", mode: "light", desktop: "dark", dark: false }
        ]
    }
    function test_system_look_follows_the_desktop(row) {
        verify(testRig.setDesktopScheme(row.desktop))
        backend.themeMode = row.mode
        compare(backend.desktopDark, row.desktop === "light" ? !testRig.desktopSchemePublished() : true)
        tryCompare(Theme, "dark", row.dark)
        tryCompare(backend, "uiDark", row.dark)
        verify(Qt.colorEqual(win.color, row.dark ? "#131316" : "#f6f7f9"), String(win.color))
    }

    // The desktop turning light while "system" is chosen turns the window in one frame too.
    function test_desktop_change_lands_in_one_frame() {
        if (!testRig.desktopSchemePublished())
            skip("Qt 6.4 publishes no colour scheme of the desktop")
        backend.themeMode = "system"
        tryCompare(Theme, "switching", false, 10000)
        var probe = createTemporaryObject(probeComp, win.contentItem)
        var from = String(probe.color)
        verify(testRig.setDesktopScheme("light"))
        tryVerify(function() { return Qt.colorEqual(probe.color, "#ffffff") }, 10000, String(probe.color))
        verify(onlyEnds(probe.seen, from, "#ffffff"), "a window colour passed through a fade: " + probe.seen)
    }

    // Picking the look already chosen starts no switch: hovers keep their fades.
    function test_picking_the_current_look_keeps_the_durations() {
        win.appSettings.get().open()
        tryCompare(win.appSettings.get(), "opened", true, 10000)
        mouseClick(findChild(win.appSettings.get().contentItem, "themeDark"))
        compare(Theme.switching, false)
        compare(Theme.fast, 150)
    }
}
