import QtQuick
import QtTest
import Sesquin
import "../../Sesquin/theme/logo_looks.js" as LogoLooks

// The Logo drafts window wired to the remembered choice as the main window wires it: every
// signal stored, the stored values bound onto the Theme, and the window showing them back.
TestCase {
    id: testCase
    name: "LogoLab"
    when: windowShown

    property int files: 0
    property var prefs: null
    property var lab: null

    Component { id: prefsComp; LogoPrefs { devTools: true } }
    Component {
        id: labComp
        LogoLab {
            property var store: null
            onPicked: (draft, plate) => store.storePicked(draft, plate)
            onScaled: scale => store.storeScaled(scale)
            onStyled: (key, value) => store.storeStyled(key, value)
        }
    }
    Component { id: spyComp; SignalSpy {} }

    // One window for the whole file (it is slow to make); each test starts from the stored
    // defaults with the window closed on its first page.
    function initTestCase() {
        prefs = prefsComp.createObject(testCase, { fileName: backend.appDataDir + "/lab.ini" })
        lab = labComp.createObject(testCase, { store: prefs })
        verify(lab !== null)
    }
    function cleanupTestCase() {
        lab.destroy()
        prefs.destroy()
    }
    // A spy outlives its test for a moment: it lets go of the window first.
    property var spies: []
    function cleanup() {
        for (var sp of spies)
            sp.target = null
        spies = []
        lab.close()
        lab.page = 0
        for (var r of LogoLooks.storedKeys)
            prefs.group[r.key] = r.value
    }

    function spy(signalName) {
        var s = createTemporaryObject(spyComp, testCase, { target: lab, signalName: signalName })
        spies.push(s)
        return s
    }
    function tile(i) { return findChild(lab.contentItem, "preset" + i) }
    function litTiles() {
        var out = []
        for (var i = 0; i < Theme.logoPresets.length; ++i)
            if (tile(i).chosen)
                out.push(i)
        return out
    }
    // Open, focused and laid out.
    function openLab() {
        lab.open()
        tryVerify(function() { return lab.visible && lab.activeFocusItem !== null }, 10000)
        settle()
    }
    function settle() {
        tryVerify(function() {
            return !isPolishScheduled(lab.column) && lab.height === Math.floor(lab.wantH)
        }, 10000)
        wait(0)
    }

    // ---- applying a look ------------------------------------------------------------------

    function test_apply_emits_the_twenty_keys_in_order_and_stores_them_data() {
        return [{ tag: "App icon", i: 0 }, { tag: "No leaf", i: 1 }, { tag: "Head, closer", i: 13 }]
    }
    function test_apply_emits_the_twenty_keys_in_order_and_stores_them(row) {
        var styled = spy("styled"), picked = spy("picked"), scaled = spy("scaled")
        var look = Theme.logoPresets[row.i]
        lab.applyPreset(look)
        compare(styled.count, 20)
        compare(picked.count, 0)
        compare(scaled.count, 0)
        var keys = ["draft", "plate", "plateLight", "shape", "plateSize", "platePos", "finish",
                    "plateX", "plateY", "plateRot", "leafStyle", "leafWidth", "leafConcave",
                    "leafVein", "leafTip", "ink", "outline", "outlineMode", "outlineColor",
                    "sameOnLight"]
        for (var k = 0; k < 20; ++k) {
            compare(styled.signalArguments[k][0], keys[k], "emission " + k)
            compare(styled.signalArguments[k][1], look[keys[k]], keys[k])
        }
        // Stored under the group's names (plateLight as plateLight2) and bound onto the Theme.
        compare(prefs.group.plateLight2, look.plateLight)
        fuzzyCompare(prefs.group.leafWidth, look.leafWidth, 1e-9)
        compare(Theme.logoShape, look.shape)
        compare(Theme.logoOutlineColor, look.outlineColor)
        // The size in the app and the rail heading are no part of a look.
        compare(Theme.logoScale, 1.5)
        compare(Theme.logoLockup, 2)
    }

    function test_a_look_s_extra_keys_reach_neither_file_nor_theme() {
        lab.applyPreset(Theme.logoPresets[0])     // a crop on a flat plate without a rim
        // The group writes its changes a moment later.
        var text = ""
        tryVerify(function() {
            prefs.group.sync()
            text = testRig.readFile(prefs.fileName)
            return text.indexOf("plateLight2=2") >= 0
        }, 10000)
        verify(text.indexOf("plateLight2=2") >= 0, text)
        for (var extra of ["lockW", "lockCX", "lockInk", "flat", "rim", "corner", "headZoom",
                           "name", "plateLight="])
            verify(text.indexOf(extra) < 0, extra + " is not stored")
        // So a mark that follows the Theme draws the drawing itself on the look's plate.
        compare(Theme.logoPlate, 2)
        compare(Theme.logoShape, 0)
    }

    function test_apply_without_a_look_stores_nothing_data() {
        return [{ tag: "past the end", look: Theme.logoPresets[15] },
                { tag: "undefined", look: undefined },
                { tag: "null", look: null },
                { tag: "not a number", look: Theme.logoPresets[parseInt("x")] }]
    }
    function test_apply_without_a_look_stores_nothing(row) {
        var styled = spy("styled")
        var threw = false
        try {
            lab.applyPreset(row.look)
        } catch (e) {
            threw = true
        }
        verify(threw, "a script error")
        compare(styled.count, 0)
        compare(prefs.group.draft, 3)
        compare(Theme.logoShape, 3)
    }

    // ---- which tiles are lit -------------------------------------------------------------

    function test_looks_that_agree_on_the_twenty_keys_light_together_data() {
        var icons = [0, 2, 4, 5, 6, 7, 8, 11], heads = [12, 13, 14]
        return [
            { tag: "App icon", i: 0, lit: icons }, { tag: "Crop, teal, wider", i: 11, lit: icons },
            { tag: "Head", i: 12, lit: heads }, { tag: "Head, closer", i: 13, lit: heads },
            { tag: "Head, tilted up", i: 14, lit: heads },
            { tag: "No leaf", i: 1, lit: [1] }, { tag: "Snail on leaf", i: 3, lit: [3] },
            { tag: "Crop, deep teal", i: 9, lit: [9] }, { tag: "Crop, dark", i: 10, lit: [10] }
        ]
    }
    function test_looks_that_agree_on_the_twenty_keys_light_together(row) {
        compare(litTiles(), [], "first start: no tile is lit")
        lab.applyPreset(Theme.logoPresets[row.i])
        compare(litTiles(), row.lit)
    }

    function test_lit_state_tolerance_data() {
        return [
            { tag: "0.0004 away stays lit", key: "leafWidth", by: 0.0004, lit: true },
            { tag: "0.001 away unlights", key: "leafWidth", by: 0.001, lit: false },
            { tag: "turn 0.0004 degrees", key: "plateRot", by: 0.0004, lit: true },
            { tag: "one outline step", key: "outline", by: 1, lit: false },
            { tag: "outline mode", key: "outlineMode", by: 1, lit: false }
        ]
    }
    function test_lit_state_tolerance(row) {
        var look = Theme.logoPresets[1]
        lab.applyPreset(look)
        verify(tile(1).chosen)
        prefs.storeStyled(row.key, look[row.key] + row.by)
        compare(tile(1).chosen, row.lit)
    }

    function test_a_key_that_is_not_a_number_never_differs() {
        lab.applyPreset(Theme.logoPresets[1])
        var partial = Object.assign({}, Theme.logoPresets[1])
        delete partial.draft
        partial.plateSize = "wide"
        verify(lab.presetIsOn(partial))
        partial.plate = 4
        verify(!lab.presetIsOn(partial))
    }

    // ---- the preset tiles are all within reach -------------------------------------------

    function test_every_preset_tile_is_inside_the_window_and_clickable() {
        openLab()
        var styled = spy("styled")
        for (var i = 0; i < Theme.logoPresets.length; ++i) {
            var t = tile(i)
            var tl = t.mapToItem(lab.contentItem, 0, 0)
            var br = t.mapToItem(lab.contentItem, t.width, t.height)
            verify(tl.x >= 0 && tl.y >= 0, "tile " + i + " starts inside")
            verify(br.x <= lab.width && br.y <= lab.height, "tile " + i + " ends inside: " + br.x + "," + br.y)
            verify(br.x <= lab.width - Theme.s6, "tile " + i + " stays within the column")
            mouseClick(t)
            tryCompare(styled, "count", 20 * (i + 1))
            verify(t.chosen, "tile " + i + " lit once its look is stored")
        }
    }

    // ---- the window -----------------------------------------------------------------------

    // A window made and opened for the first time already has its final height, everything in
    // the column keeps to the column, and every look's name stays whole inside its own tile.
    function test_first_open_is_final_and_everything_keeps_to_the_column() {
        var fresh = createTemporaryObject(labComp, testCase, { store: prefs })
        var before = fresh.height
        fresh.open()
        tryVerify(function() { return fresh.visible && fresh.activeFocusItem !== null }, 10000)
        compare(fresh.height, before, "the height asked for at the first show")
        tryVerify(function() { return !isPolishScheduled(fresh.column) }, 10000)
        wait(0)
        compare(fresh.height, Math.floor(fresh.wantH))
        compare(fresh.height, before, "laying out did not change the height")
        compare(fresh.column.width, 876)
        verify(fresh.column.implicitWidth <= fresh.column.width, "content " + fresh.column.implicitWidth)
        for (var i = 0; i < fresh.column.children.length; ++i) {
            var c = fresh.column.children[i]
            if (!c.visible)
                continue
            verify(c.x >= 0 && c.x + c.width <= fresh.column.width + 0.5,
                   "child " + i + " at " + c.x + " + " + c.width)
        }
        var prevRight = -1
        var prevY = -1
        for (var k = 0; k < Theme.logoPresets.length; ++k) {
            var t = findChild(fresh.contentItem, "preset" + k)
            var name = findChild(t, "presetName")
            verify(!name.truncated, Theme.logoPresets[k].name + " is cut")
            verify(name.contentWidth <= t.width, Theme.logoPresets[k].name + " is wider than its tile")
            var left = name.mapToItem(fresh.contentItem, (name.width - name.contentWidth) / 2, 0)
            var right = left.x + name.contentWidth
            verify(left.x >= fresh.column.x - 0.5 && right <= fresh.column.x + fresh.column.width + 0.5,
                   Theme.logoPresets[k].name + " leaves the column")
            if (left.y === prevY)
                verify(left.x >= prevRight, Theme.logoPresets[k].name + " overlaps its neighbour")
            prevRight = right
            prevY = left.y
        }
        // The other two pages keep to the column as well.
        for (var pg of [1, 2]) {
            fresh.page = pg
            tryVerify(function() { return !isPolishScheduled(fresh.column) }, 10000)
            verify(fresh.column.implicitWidth <= fresh.column.width,
                   "page " + pg + " content " + fresh.column.implicitWidth)
        }
        fresh.close()
    }

    function test_height_follows_the_page_and_nobody_resizes() {
        openLab()
        var pills = findChild(lab.contentItem, "pagePills")
        var heights = []
        for (var p of [1, 2, 0]) {
            mouseClick(pills.children[p])
            compare(lab.page, p)
            settle()
            var want = Math.floor(lab.column.implicitHeight + 64)
            tryCompare(lab, "height", want)
            compare(lab.minimumHeight, want)
            compare(lab.maximumHeight, want)
            compare(lab.width, 940)
            compare(lab.minimumWidth, 940)
            compare(lab.maximumWidth, 940)
            heights.push(want)
        }
        verify(heights[0] !== heights[1] && heights[1] !== heights[2] && heights[0] !== heights[2],
               "each page its own height: " + heights)
    }

    Component {
        id: otherComp
        Window { width: 200; height: 100; flags: Qt.Tool }
    }

    function test_escape_closes_only_the_active_window_and_it_reopens_on_its_page() {
        openLab()
        lab.page = 2
        var other = createTemporaryObject(otherComp, testCase)
        other.show()
        other.requestActivate()
        tryVerify(function() { return other.activeFocusItem !== null && lab.activeFocusItem === null }, 10000)
        keyClick(Qt.Key_Escape)
        wait(50)
        verify(lab.visible, "Escape in another window leaves it open")
        lab.open()
        tryVerify(function() { return lab.activeFocusItem !== null }, 10000)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !lab.visible })
        lab.open()
        tryVerify(function() { return lab.visible })
        compare(lab.page, 2)
    }

    function test_big_preview_button_only_asks() {
        openLab()
        var big = spy("bigRequested"), styled = spy("styled")
        mouseClick(findChild(lab.contentItem, "bigPreviewButton"))
        compare(big.count, 1)
        compare(styled.count, 0)
    }
}
