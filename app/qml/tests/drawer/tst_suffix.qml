import QtQuick
import QtTest
import Sesquin

// The name suffix: stored only when the typing ends, at most 32 characters, stored as typed
// and previewed cleaned; the preview's one type size shrinks with a long file name.
TestCase {
    id: tc
    name: "DrawerSuffix"
    width: 1500
    height: 1000
    visible: true
    when: windowShown

    Component {
        id: winComp
        DrawerWindow { width: tc.width; height: tc.height }
    }

    function cleanup() { backend.restoreDefaults() }

    function makeWindow() {
        var w = createTemporaryObject(winComp, tc)
        verify(w !== null)
        w.drawer.snap = true
        w.drawer.open = true
        tryCompare(w.drawer.body, "opacity", 1)
        waitForRendering(w)
        return w
    }

    function typeText(s) {
        for (var i = 0; i < s.length; ++i)
            keyClick(s[i])
    }

    function lineText(row) {
        var t = ""
        for (var i = 0; i < row.children.length; ++i)
            t += row.children[i].text
        return t
    }

    function test_typing_is_stored_when_it_ends() {
        var w = makeWindow()
        var s = w.drawer.grid.suffix
        var placeholder = findChild(s, "suffixPlaceholder")
        var folder = findChild(s, "previewFolder")
        var file = findChild(s, "previewFile")
        verify(placeholder.visible)
        compare(lineText(folder), "Session")
        compare(lineText(file), "Session.rpp")

        mouseClick(s.input)
        verify(s.input.activeFocus)
        verify(!placeholder.visible)
        typeText("_v2")
        compare(s.input.text, "_v2")
        compare(backend.nameSuffix, "")
        compare(lineText(file), "Session.rpp", "the preview waits for the commit")
        keyClick(Qt.Key_Return)
        compare(backend.nameSuffix, "_v2")
        verify(!s.input.activeFocus)
        compare(lineText(folder), "Session_v2", "the folder name carries the suffix")
        compare(lineText(file), "Session_v2.rpp")

        // Enter on the keypad confirms the same way.
        mouseClick(s.input)
        keyClick(Qt.Key_End)
        typeText("b")
        keyClick(Qt.Key_Enter, Qt.KeypadModifier)
        compare(backend.nameSuffix, "_v2b")
        verify(!s.input.activeFocus)
    }

    function test_a_33rd_character_is_refused() {
        var w = makeWindow()
        var s = w.drawer.grid.suffix
        mouseClick(s.input)
        typeText("abcdefghijklmnopqrstuvwxyz0123456789")
        compare(s.input.text, "abcdefghijklmnopqrstuvwxyz012345")
        keyClick(Qt.Key_Return)
        compare(backend.nameSuffix.length, 32)
    }

    function test_unsafe_characters_are_stored_as_typed_and_previewed_cleaned() {
        var w = makeWindow()
        var s = w.drawer.grid.suffix
        mouseClick(s.input)
        typeText(" a:b/c")
        keyClick(Qt.Key_Return)
        compare(backend.nameSuffix, " a:b/c")
        compare(backend.suffixSanitized, " a-b-c")
        compare(lineText(findChild(s, "previewFolder")), "Session a-b-c")
        compare(lineText(findChild(s, "previewFile")), "Session a-b-c.rpp")
    }

    function test_a_click_on_a_switch_stores_the_suffix_first() {
        var w = makeWindow()
        var s = w.drawer.grid.suffix
        var seen = []
        var note = function() { seen.push([backend.nameSuffix, backend.noClick]) }
        backend.settingsChanged.connect(note)
        mouseClick(s.input)
        typeText("_mix")
        mouseClick(findChild(w.drawer.grid, "noClick"), 17, 10)
        backend.settingsChanged.disconnect(note)
        compare(backend.nameSuffix, "_mix")
        compare(backend.noClick, true)
        verify(seen.length >= 2)
        compare(seen[0], ["_mix", false], "the suffix came first")
        compare(seen[seen.length - 1], ["_mix", true])
    }

    function test_clearing_and_clicking_empty_drawer_space_stores_empty() {
        backend.nameSuffix = "_old"
        var w = makeWindow()
        var s = w.drawer.grid.suffix
        compare(s.input.text, "_old")
        mouseClick(s.input)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        compare(backend.nameSuffix, "_old")
        // Empty ground under the Output column.
        var col = findChild(w.drawer.grid, "outputColumn")
        mouseClick(col, 100, col.height - 2)
        compare(backend.nameSuffix, "")
        verify(findChild(s, "suffixPlaceholder").visible)
    }

    function test_preview_size() {
        var w = makeWindow()
        var s = w.drawer.grid.suffix
        var avail = 250 - Theme.s6
        var rows = [
            // width of the file line, px
            [0, 11], [avail, 11], [avail + 1, 10], [avail * 11 / 8, 8],
            [avail * 11 / 7.5, 7], [avail * 3, 7],
        ]
        for (var r of rows)
            compare(s.previewSize(r[0]), r[1], "width " + r[0])

        // A long name shrinks all three lines together.
        backend.nameSuffix = "_a-very-long-suffix-for-mixes"
        verify(s.px < 11)
        verify(s.px >= 7)
        var lines = [findChild(s, "previewFolder"), findChild(s, "previewArrow"), findChild(s, "previewFile")]
        for (var l of lines) {
            var pieces = l.children.length ? l.children : [l]
            for (var i = 0; i < pieces.length; ++i)
                compare(pieces[i].font.pixelSize, s.px)
        }
        var fileLine = findChild(s, "previewFile")
        verify(fileLine.width <= 250, "the file line fits: " + fileLine.width)
    }
}
