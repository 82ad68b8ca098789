import QtQuick
import QtTest
import Sesquin

TestCase {
    name: "Theme"

    function cleanup() {
        Theme.mode = "dark"
        Theme.systemDark = true
        Theme.motion = 1.0
        Theme.switchTimer.stop()
        Theme.switching = false
    }

    function test_modes_data() {
        return [
            { tag: "dark", mode: "dark", dark: true, bg: "#131316", text: "#e6e6ea" },
            { tag: "light", mode: "light", dark: false, bg: "#f6f7f9", text: "#1b1b20" },
            { tag: "system is dark without a platform scheme", mode: "system", dark: true, bg: "#131316", text: "#e6e6ea" },
            { tag: "an unknown mode behaves as system", mode: "sepia", dark: true, bg: "#131316", text: "#e6e6ea" },
            // The desktop's setting, as the main window feeds it: only "system" follows it.
            { tag: "system on a light desktop", mode: "system", systemDark: false, dark: false, bg: "#f6f7f9", text: "#1b1b20" },
            { tag: "system on a dark desktop", mode: "system", systemDark: true, dark: true, bg: "#131316", text: "#e6e6ea" },
            { tag: "an unknown mode on a light desktop", mode: "sepia", systemDark: false, dark: false, bg: "#f6f7f9", text: "#1b1b20" },
            { tag: "dark on a light desktop", mode: "dark", systemDark: false, dark: true, bg: "#131316", text: "#e6e6ea" },
            { tag: "light on a dark desktop", mode: "light", systemDark: true, dark: false, bg: "#f6f7f9", text: "#1b1b20" }
        ]
    }
    function test_modes(row) {
        if (row.systemDark !== undefined)
            Theme.systemDark = row.systemDark
        Theme.mode = row.mode
        compare(Theme.dark, row.dark)
        verify(Qt.colorEqual(Theme.bg, row.bg), String(Theme.bg))
        verify(Qt.colorEqual(Theme.text, row.text), String(Theme.text))
    }

    function test_tokens_that_follow_others() {
        for (var m of ["dark", "light"]) {
            Theme.mode = m
            verify(Qt.colorEqual(Theme.countsText, Theme.accent), m)
            verify(Qt.colorEqual(Theme.selection, Theme.accentDim), m)
        }
        Theme.mode = "dark"
        verify(Qt.colorEqual(Theme.okDot, Theme.ok))
        verify(Qt.colorEqual(Theme.attentionDot, Theme.attention))
        Theme.mode = "light"
        verify(Qt.colorEqual(Theme.okDot, "#43b866"))
        verify(Qt.colorEqual(Theme.dangerDot, "#e05252"))
    }

    function test_dim_is_black_veil() {
        compare(Theme.colourText(Theme.dim), "#a0000000")
        Theme.mode = "light"
        compare(Theme.colourText(Theme.dim), "#66000000")
    }

    function test_clear_keeps_the_colour() {
        var c = Theme.clear("#6db8a7")
        compare(c.a, 0)
        verify(Qt.colorEqual(Qt.rgba(c.r, c.g, c.b, 1), "#6db8a7"))
        verify(!Qt.colorEqual(c, "transparent"))
    }

    function test_lift() {
        var d = Theme.lift(0.1)
        compare(d.r, 1); compare(d.g, 1); compare(d.b, 1)
        fuzzyCompare(d.a, 0.1, 0.004)
        Theme.mode = "light"
        var l = Theme.lift(0.1)
        compare(l.r, 0); compare(l.b, 0)
        fuzzyCompare(l.a, 0.055, 0.004)
    }

    function test_short_name_data() {
        return [
            { tag: "fits", s: "abcdef", n: 6, want: "abcdef" },
            { tag: "one too long", s: "abcdefg", n: 6, want: "abcde\u2026" },
            { tag: "empty", s: "", n: 3, want: "" },
            { tag: "lengths count code units", s: "\u{1F3B5}ab", n: 4, want: "\u{1F3B5}ab" },
            { tag: "cut counts code units", s: "\u{1F3B5}abc", n: 3, want: "\u{1F3B5}\u2026" }
        ]
    }
    function test_short_name(row) {
        var got = Theme.shortName(row.s, row.n)
        compare(got, row.want)
        verify(got.length <= row.n)
    }

    function test_durations_scale_with_motion() {
        compare(Theme.fast, 150); compare(Theme.normal, 200); compare(Theme.slow, 260)
        Theme.motion = 0.5
        compare(Theme.fast, 75); compare(Theme.normal, 100); compare(Theme.slow, 130)
        Theme.motion = 0.003   // 0.45, 0.6 and 0.78 ms round to whole milliseconds
        compare(Theme.fast, 0); compare(Theme.normal, 1); compare(Theme.slow, 1)
        Theme.motion = 0
        compare(Theme.fast, 0); compare(Theme.normal, 0); compare(Theme.slow, 0)
    }

    // The test is the clock of the 90 ms: a second call starts them again, and they run out
    // when the test says.
    function test_switch_holds_durations_at_zero_until_90ms_after_the_last_call() {
        var hold = Theme.switchTimer
        compare(hold.interval, 90)
        Theme.beginSwitch()
        compare(Theme.fast, 0)
        verify(hold.running)
        var starts = 0
        var count = function() { if (hold.running) ++starts }
        hold.runningChanged.connect(count)
        Theme.beginSwitch()
        hold.runningChanged.disconnect(count)
        compare(starts, 1, "the second call starts the 90 ms again")
        verify(Theme.switching)
        compare(Theme.normal, 0)
        hold.stop()
        hold.triggered()
        verify(!Theme.switching)
        compare(Theme.fast, 150)
    }

    Component {
        id: faded
        Rectangle {
            color: Theme.surface
            Behavior on color { ColorAnimation { duration: Theme.fast } }
        }
    }

    function test_begin_switch_then_mode_change_lands_in_one_frame() {
        var r = createTemporaryObject(faded, this)
        verify(Qt.colorEqual(r.color, "#212127"))
        Theme.beginSwitch()
        Theme.mode = "light"
        wait(20)
        verify(Qt.colorEqual(r.color, "#ffffff"), String(r.color))
        // Without the switch the same change fades.
        tryVerify(function() { return !Theme.switching }, 10000)
        Theme.mode = "dark"
        wait(20)
        verify(!Qt.colorEqual(r.color, "#212127"), String(r.color))
        tryVerify(function() { return Qt.colorEqual(r.color, "#212127") }, 10000)
    }

    function test_flags_start_at_rest() {
        compare(Theme.popupsOpen, 0)
        compare(Theme.kbNav, false)
        compare(Theme.queueFilter, "")
        compare(Theme.reportFull, false)
        compare(Theme.drawerLift, 0)
        compare(Theme.autoScrollOwner, null)
    }

    function test_platform_words() {
        compare(Theme.bin, Qt.platform.os === "windows" ? "Recycle Bin" : (Theme.isMac ? "Trash" : "trash"))
        compare(Theme.revealIn, Theme.isMac ? "in Finder" : "in folder")
        compare(Theme.monoFont, Qt.platform.os === "windows" ? "Consolas" : (Theme.isMac ? "Menlo" : "Monospace"))
    }

    // The brand faces come from the build's resources when it could fetch them; a build
    // without them sets those words in the interface face.
    function test_brand_faces_load_or_fall_back() {
        for (var face of [[Theme.brandFace, "brandFont", "Schibsted Grotesk"],
                          [Theme.productFace, "productFont", "Mona Sans"]]) {
            tryVerify(function() { return face[0].status !== FontLoader.Loading }, 10000)
            if (face[0].status === FontLoader.Ready) {
                compare(Theme[face[1]], face[2])
                console.log(face[1] + " loaded: " + Theme[face[1]])
            } else {
                compare(Theme[face[1]], Theme.uiFont)
                console.log(face[1] + " not in this build; falls back to " + Theme.uiFont)
            }
        }
    }

    function test_logo_tokens() {
        compare(Theme.logoPlate, 0)
        compare(Theme.logoScale, 1.5)
        compare(Theme.logoPlates.length, 5)
        compare(Theme.logoPlates[1].name, "Teal")
        compare(Theme.logoOutlineColors.length, 7)
        compare(Theme.logoOutlineColors[6].c, "#8a8f98")
        compare(Theme.logoPresetKeys.length, 20)
        compare(Theme.logoPresets.length, 15)
        for (var p of Theme.logoPresets)
            for (var k of Theme.logoPresetKeys)
                verify(p[k] !== undefined, p.name + " lacks " + k)
        var icon = Theme.logoPresets[0]
        compare(icon.name, "App icon")
        compare(icon.corner, undefined)
        compare(icon.rim, 0)
        compare(icon.lockW, 1150)
        compare(Theme.logoPresets[7].rim, undefined)
        compare(Theme.logoPresets[14].headRot, -10)
        // "No leaf" restates the settings' initial values.
        var noLeaf = Theme.logoPresets[1]
        compare(noLeaf.plateX, Theme.logoPlateX)
        compare(noLeaf.leafConcave, Theme.logoLeafConcave)
        compare(noLeaf.outlineColor, 2)
    }
}
