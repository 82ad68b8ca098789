import QtQuick
import QtTest
import Sesquin

// LogoMark: where each look property comes from, the ground rule, the drawing's box and
// picture sizes, the drawn leaf, and where the close-up and the lockup crop land.
TestCase {
    id: testCase
    name: "LogoMark"

    Component {
        id: markComp
        LogoMark { }
    }

    function part(item, name) {
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = part(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Marks are built outside the window: these tests read geometry and sources, and a drawn
    // picture's texture would outlive the software renderer at exit.
    function make(props) {
        var m = createTemporaryObject(markComp, null, props || {})
        verify(m !== null)
        return m
    }

    function near(a, b, what) {
        fuzzyCompare(a, b, 0.001, what)
    }

    function cleanup() {
        Theme.mode = "dark"
        Theme.logoDraft = 3
        Theme.logoPlate = 0
        Theme.logoPlateLight = 0
        Theme.logoShape = 3
        Theme.logoPlateSize = 0.62
        Theme.logoOutline = 0
        Theme.logoOutlineColor = 1
        Theme.logoSameOnLight = 0
        Theme.logoInk = 1
    }

    // Each row: the mark's preset (null: none) and, for one property, what it must show with
    // the Theme changed under it, and after the caller set it directly.
    function test_property_sources_data() {
        var snail = Theme.logoPresets[3]       // carries the ring keys, no extras
        var bare = { draft: 2, plate: 1, plateLight: 1, shape: 0, plateSize: 0.8, platePos: 0,
                     finish: 1, plateX: 0, plateY: 0, plateRot: 0, leafStyle: 1, leafWidth: 0.5,
                     leafConcave: 0.5, leafVein: 0, leafTip: 0.1, ink: 0, sameOnLight: 0 }
        return [
            { tag: "no preset: draft follows the Theme", preset: null, prop: "draft",
              theme: "logoDraft", themeValue: 1, want: 1, direct: 2 },
            { tag: "no preset: plate follows the Theme", preset: null, prop: "plate",
              theme: "logoPlate", themeValue: 4, want: 4, direct: 1 },
            { tag: "no preset: ring width follows the Theme", preset: null, prop: "outline",
              theme: "logoOutline", themeValue: 2, want: 2, direct: 4 },
            { tag: "no preset: shape follows the Theme", preset: null, prop: "shape",
              theme: "logoShape", themeValue: 5, want: 5, direct: 0 },
            { tag: "preset: draft is the preset's", preset: snail, prop: "draft",
              theme: "logoDraft", themeValue: 1, want: 3, direct: 2 },
            { tag: "preset: plate size is the preset's", preset: snail, prop: "plateSize",
              theme: "logoPlateSize", themeValue: 0.5, want: 0.95, direct: 0.7 },
            { tag: "preset with ring keys: ring width is the preset's", preset: snail,
              prop: "outline", theme: "logoOutline", themeValue: 1, want: 3, direct: 5 },
            { tag: "preset without ring keys: ring width is the Theme's", preset: bare,
              prop: "outline", theme: "logoOutline", themeValue: 4, want: 4, direct: 1 },
            { tag: "preset without ring keys: ring mode is the Theme's", preset: bare,
              prop: "outlineMode", theme: "logoOutlineMode", themeValue: 1, want: 1, direct: 0 },
            { tag: "preset: ink is the preset's", preset: bare, prop: "ink",
              theme: "logoInk", themeValue: 3, want: 0, direct: 2 }
        ]
    }
    function test_property_sources(row) {
        var m = make({ size: 64, preset: row.preset })
        var keep = Theme[row.theme]
        Theme[row.theme] = row.themeValue
        near(m[row.prop], row.want, "follows its source")
        m[row.prop] = row.direct
        near(m[row.prop], row.direct, "set directly")
        Theme[row.theme] = keep
        near(m[row.prop], row.direct, "a direct value stays")
        // The other properties keep following.
        Theme.logoFinish = 0
        compare(m.finish, row.preset ? row.preset.finish : 0)
        Theme.logoFinish = 2
        Theme[row.theme] = keep
    }

    function test_extras_and_their_fallbacks() {
        var plain = make({ size: 100 })
        compare(plain.flat, false)
        compare(plain.rim, true)
        compare(plain.lockW, 0)
        compare(plain.lockCX, 1190)
        compare(plain.lockInk, "ffffff")
        compare(plain.headFY, 0.28)
        compare(plain.cr, [0.5, 0.05, 0.5, 0.05])
        // The ring colour: a row of the table, its index held to it.
        Theme.logoOutlineColor = 9
        verify(Qt.colorEqual(plain.outlineColor, "#8a8f98"))
        Theme.logoOutlineColor = -3
        verify(Qt.colorEqual(plain.outlineColor, "#0d302a"))

        var icon = make({ size: 100, preset: Theme.logoPresets[0] })
        compare(icon.flat, true)
        compare(icon.rim, false)
        compare(icon.lockW, 1150)
        compare(icon.lockCrop, true)
        compare(icon.cropped, true)
        compare(icon.cr, [0.24, 0.24, 0.24, 0.24])
        var square = make({ size: 100, preset: Theme.logoPresets[4] })
        compare(square.cr, [0, 0, 0, 0])
        compare(square.flat, false)
        var head = make({ size: 100, preset: Theme.logoPresets[12] })
        compare(head.head, true)
        compare(head.lockCrop, false)
        near(head.headFY, 0.27)
    }

    function test_ground_rule_data() {
        return [
            { tag: "defaults on dark", mode: "dark", tone: -1, preset: -1,
              onLight: false, plate: 0, picture: "draft3-white.png" },
            { tag: "defaults on light", mode: "light", tone: -1, preset: -1,
              onLight: true, plate: 0, picture: "draft3-gray1.png" },
            { tag: "tone 0 in a light theme", mode: "light", tone: 0, preset: -1,
              onLight: false, plate: 0, picture: "draft3-white.png" },
            { tag: "tone 1 in a dark theme", mode: "dark", tone: 1, preset: -1,
              onLight: true, plate: 0, picture: "draft3-gray1.png" },
            { tag: "same on light wins over tone 1", mode: "dark", tone: 1, preset: 3,
              onLight: false, plate: 2, picture: "draft3-white.png" },
            { tag: "same on light wins over a light theme", mode: "light", tone: -1, preset: 3,
              onLight: false, plate: 2, picture: "draft3-white.png" },
            { tag: "a preset without it follows the ground", mode: "light", tone: -1, preset: 1,
              onLight: true, plate: 0, picture: "draft3-gray1.png" }
        ]
    }
    function test_ground_rule(row) {
        Theme.mode = row.mode
        var m = make({ size: 64, tone: row.tone,
                       preset: row.preset >= 0 ? Theme.logoPresets[row.preset] : null })
        compare(m.onLight, row.onLight)
        compare(m.plate, row.plate)
        verify(String(part(m, "drawing").source).endsWith("/logos/" + row.picture),
               String(part(m, "drawing").source))
    }

    function test_theme_rule_for_same_on_light_and_ink() {
        Theme.mode = "light"
        Theme.logoPlate = 2
        Theme.logoPlateLight = 4
        var m = make({ size: 64 })
        compare(m.plate, 4)
        Theme.logoInk = 0
        verify(String(part(m, "drawing").source).endsWith("draft3-ink.png"))
        Theme.logoSameOnLight = 1
        compare(m.plate, 2)
        verify(String(part(m, "drawing").source).endsWith("draft3-white.png"))
        Theme.mode = "dark"
        Theme.logoSameOnLight = 0
        compare(m.plate, 2)
    }

    // The drawing's side: the whole square without a plate, else
    // min(1, 0.8 + (1 - plateSize) * 0.8) of it; decoded at twice that, never above 1024.
    function test_drawing_side_and_source_size_data() {
        return [
            { tag: "alone, 20 px", size: 20, plate: 0, plateSize: 1, side: 20, decode: 40 },
            { tag: "plate size 0", size: 100, plate: 2, plateSize: 0, side: 100, decode: 200 },
            { tag: "plate size 0.5", size: 100, plate: 2, plateSize: 0.5, side: 100, decode: 200 },
            { tag: "plate size 0.92", size: 100, plate: 2, plateSize: 0.92, side: 86.4, decode: 173 },
            { tag: "plate size 1", size: 100, plate: 2, plateSize: 1, side: 80, decode: 160 },
            { tag: "plate size 1, 700 px", size: 700, plate: 2, plateSize: 1, side: 560, decode: 1024 },
            { tag: "alone, 700 px", size: 700, plate: 0, plateSize: 0.5, side: 700, decode: 1024 },
            { tag: "on the shell", size: 100, plate: 2, plateSize: 1, shape: 6, side: 100, decode: 200 }
        ]
    }
    function test_drawing_side_and_source_size(row) {
        var m = make({ size: row.size, plate: row.plate, plateSize: row.plateSize,
                       shape: row.shape === undefined ? 0 : row.shape })
        var d = part(m, "drawing")
        near(d.width, row.side, "width")
        near(d.height, row.side, "height")
        compare(d.sourceSize.width, row.decode)
        compare(d.sourceSize.height, row.decode)
        near(d.x, (row.size - row.side) / 2, "centred")
        var ring = part(m, "ring")
        compare([ring.x, ring.y, ring.width, ring.height], [d.x, d.y, d.width, d.height])
        compare(part(m, "outlineMask").sourceSize.width, row.decode)
        if (row.shape === 6)
            compare(part(m, "shellMask").sourceSize.width, row.decode)
    }

    function test_low_left_plate() {
        var m = make({ size: 100, plate: 2, shape: 0, plateSize: 0.8, platePos: 1,
                       plateX: 0.1, plateY: -0.05 })
        var d = part(m, "drawing")
        near(d.width, 96)
        near(d.x, 4)     // flush with the right edge
        near(d.y, 0)     // flush with the top
        var p = part(m, "draftPlate")
        near(p.x, 10)
        near(p.y, 20 - 5)
        var pebble = make({ size: 100, plate: 2, shape: 5, plateSize: 1, plateX: 0, plateY: 0 })
        near(part(pebble, "draftPlate").height, 86)
        near(part(pebble, "draftPlate").y, 7)
    }

    function test_drawn_leaf_worked_example() {
        var m = make({ size: 100, plate: 2, plateSize: 1, leafWidth: 0.61, leafConcave: 0.71,
                       leafTip: 0.06 })
        verify(m.pathLeaf)
        near(m.lL, 132.936)
        near(m.lhc, 54.061)
        near(m.la, 49.931)
        near(m.cu1.x, 0.080); near(m.cu1.y, 23.467)
        near(m.cl2.x, 99.920); near(m.cl2.y, 76.533)
        var wantU = [[2.764, 84.300], [3.047, 24.811], [24.811, 3.047], [84.300, 2.764]]
        var wantL = [[15.700, 97.236], [75.189, 96.953], [96.953, 75.189], [97.236, 15.700]]
        for (var i = 0; i < 4; ++i) {
            near(m.segU[i].x, wantU[i][0], "segU x " + i); near(m.segU[i].y, wantU[i][1], "segU y " + i)
            near(m.segL[i].x, wantL[i][0], "segL x " + i); near(m.segL[i].y, wantL[i][1], "segL y " + i)
        }
        m.leafTip = -1
        compare(m.tip0, 0.0005)
        m.leafTip = 0.9
        compare(m.tip0, 0.2)
        m.leafStyle = 0
        verify(!m.pathLeaf)
    }

    function test_head_close_up_worked_example_data() {
        return [
            { tag: "Head", look: 12, w: 135, x: -46.05, y: 14.55, angle: 0 },
            { tag: "Head, closer", look: 13, w: 145, x: -52.625, y: 14.85, angle: 6 }
        ]
    }
    function test_head_close_up_worked_example(row) {
        var m = make({ size: 100, preset: Theme.logoPresets[row.look] })
        var art = part(m, "headArt")
        near(art.x, 2.5); near(art.y, 2.0); near(art.width, 95)
        var hd = part(m, "headDrawing")
        near(hd.width, row.w)
        near(hd.x, row.x, "x in the frame")
        near(hd.y, row.y, "y in the frame")
        compare(hd.transform[0].angle, row.angle)
        verify(!part(m, "drawing").visible)
        verify(!part(m, "ring").visible)
        compare(part(m, "leafMask").sourceItem, part(m, "draftPlate"))
    }

    function test_lockup_crop_worked_example() {
        var m = make({ size: 100, preset: Theme.logoPresets[0] })
        var art = part(m, "lockArt")
        near(art.k, 0.08)
        var img = part(m, "lockImage")
        near(img.width, 376.584)
        near(img.height, 101.6)
        near(img.x, -49.2)
        near(img.y, -5.2)
        var dpr = img.dpr
        compare(img.sourceSize.width, Math.ceil(376.584 * dpr - 1e-9))
        compare(img.sourceSize.height, Math.ceil(101.6 * dpr - 1e-9))
        compare(String(img.source), "image://lockup/ffffff")
        verify(!part(m, "rimOver").visible)     // the app icon has no rim
        m.size = 2240
        compare(img.sourceSize.width, 8000)
        // Off: no picture, no mask source.
        var plain = make({ size: 100 })
        compare(String(part(plain, "lockImage").source), "")
        compare(part(plain, "leafMask").sourceItem, null)
    }

    function test_bad_numbers_leave_their_layer_empty() {
        // An unknown ring width: the ring's picture is missing and the ring hides; the
        // drawing still shows.
        ignoreWarning(/draft3-outline-out6\.png/)
        var m = make({ size: 64, outline: 6 })
        var mask = part(m, "outlineMask")
        tryCompare(mask, "status", Image.Error)
        verify(!part(m, "ringEffect").visible)
        verify(part(m, "drawing").visible)
        tryCompare(part(m, "drawing"), "status", Image.Ready)
        m.outline = 0
        // A drawing number set past 3 names no picture; the plate still shows.
        ignoreWarning(/draft4-white\.png/)
        var n = make({ size: 64, draft: 4, plate: 2, shape: 0 })
        tryCompare(part(n, "drawing"), "status", Image.Error)
        verify(part(n, "draftPlate").visible)
        // From the Theme the number is held to 1 to 3.
        Theme.logoDraft = 9
        var t = make({ size: 64 })
        compare(t.draft, 3)
        Theme.logoDraft = -2
        compare(t.draft, 1)
        // A plate number outside the table: no plate, the drawing takes the square.
        var p = make({ size: 64, plate: 6 })
        compare(p.pl, null)
        verify(!part(p, "draftPlate").visible)
        near(part(p, "drawing").width, 64)
    }
}
