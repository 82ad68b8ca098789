import QtQuick
import QtTest
import Sesquin

// A switch whose converter switch the installed converter lacks says which converter it needs.
TestCase {
    id: tc
    name: "DrawerNeeds"
    width: 1500
    height: 900
    visible: true
    when: windowShown

    Component {
        id: drawerComp
        AdvancedDrawer { width: tc.width; snap: true; open: true }
    }

    readonly property var gated: ["--keep-inaudible-midi", "--truncate-midi-to-clip",
        "--no-track-colors", "--no-clip-colors", "--no-stand-ins", "--skip-missing-fx",
        "--skip-hidden-tracks", "--skip-inactive-tracks", "--plain-fades", "--plain-master"]

    // switch, its flag, the version named
    readonly property var notes: [
        ["skipHidden", "--skip-hidden-tracks", "v268"],
        ["skipInactive", "--skip-inactive-tracks", "v268"],
        ["keepFrozen", "--keep-frozen", "v214"],
        ["plainFades", "--plain-fades", "v297"],
        ["keepInaudible", "--keep-inaudible-midi", "v221"],
        ["truncateMidi", "--truncate-midi-to-clip", "v221"],
        ["plainMaster", "--plain-master", "v307"],
        ["standIns", "--no-stand-ins", "v223"],
        ["noTrackColors", "--no-track-colors", "v221"],
        ["noClipColors", "--no-clip-colors", "v221"],
    ]
    readonly property var plain: ["revealFolder", "notifyFinish", "shareAudio", "noClick",
        "dropAltTakes", "noStretch", "tempoRamps", "preferClap", "noPlaceholders"]

    function cleanup() { backend.missingFlags = ["--plain-master", "--no-clip-colors"] }

    function hasNote(line) { return line.indexOf(" Needs converter ") >= 0 }

    function test_needs_table() {
        var d = createTemporaryObject(drawerComp, tc)
        var rows = [
            ["--plain-master", "v307", " Needs converter v307 or later."],
            ["--no-clip-colors", undefined, " Needs converter v221 or later."],
            ["--no-clip-colors", "", " Needs converter v221 or later."],
            ["--no-track-colors", "v221", ""],
            ["--plain", "v307", ""],
            ["--keep-frozen", "v214", ""],
        ]
        for (var r of rows)
            compare(d.needs(r[0], r[1]), r[2], r[0] + " " + r[1])
    }

    function test_lines_carry_the_notes_of_missing_switches() {
        var d = createTemporaryObject(drawerComp, tc)
        for (var n of notes) {
            var t = findChild(d.grid, n[0])
            var want = backend.missingFlags.indexOf(n[1]) >= 0
            compare(hasNote(t.line), want, n[0])
        }
        var master = findChild(d.grid, "plainMaster")
        verify(master.line.endsWith("track every track plays through. Needs converter v307 or later."))
        tryCompare(master, "shownLine", master.line)
        verify(findChild(d.grid, "noClipColors").line.endsWith("Clips use the track color. Needs converter v221 or later."))

        // A converter that lacks every gated switch, and --keep-frozen too.
        backend.missingFlags = gated.concat(["--keep-frozen"])
        for (var m of notes) {
            var s = findChild(d.grid, m[0])
            verify(s.line.endsWith(" Needs converter " + m[2] + " or later."), m[0] + ": " + s.line)
        }
        for (var p of plain)
            verify(!hasNote(findChild(d.grid, p).line), p)

        // No converter found: no notes at all.
        backend.missingFlags = []
        for (var q of notes)
            verify(!hasNote(findChild(d.grid, q[0]).line), q[0])
    }
}
