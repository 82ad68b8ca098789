import QtQuick
import QtTest
import Sesquin

// The layer effects of the mark, read back as pixels. Shader effects do not run under the
// software scene graph, so these run only with a real renderer (scripts/ui-shots.sh logo).
TestCase {
    id: testCase
    name: "LogoEffects"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: groundComp
        Rectangle {
            width: 256
            height: 256
            color: "#121417"
            property alias mark: m
            LogoMark { id: m; size: 256; tone: 0 }
        }
    }

    function ground(props) {
        if (GraphicsInfo.api === GraphicsInfo.Software)
            skip("the software scene graph runs no shader effects")
        var g = createTemporaryObject(groundComp, testCase)
        for (var k in props)
            g.mark[k] = props[k]
        waitForRendering(g)
        wait(100)
        return grabImage(g)
    }

    function count(image, colour, step) {
        var n = 0
        for (var y = 0; y < 256; y += step)
            for (var x = 0; x < 256; x += step)
                if (Qt.colorEqual(image.pixel(x, y), colour))
                    ++n
        return n
    }

    function test_ring_shows_and_a_missing_ring_hides() {
        var red = "#ff0000"
        Theme.logoOutlineColor = 3
        var plain = ground({ outline: 0 })
        var withRing = ground({ outline: 5 })
        // The ring colour (black, index 3) shows only with a ring.
        var black = Qt.rgba(0, 0, 0, 1)
        verify(count(withRing, black, 2) > count(plain, black, 2) + 50)
        ignoreWarning(/outline-out7\.png/)
        var missing = ground({ outline: 7 })
        compare(count(missing, black, 2), count(plain, black, 2))
        // The drawing itself still shows.
        verify(count(missing, "#ffffff", 2) > 100)
        Theme.logoOutlineColor = 1
    }

    function test_crop_is_cut_to_the_plate() {
        // The app icon's crop on its rounded square: the plate's corner is the ground.
        var img = ground({ preset: Theme.logoPresets[0] })
        verify(Qt.colorEqual(img.pixel(12, 12), "#121417"), String(img.pixel(12, 12)))
        var centre = img.pixel(128, 128)
        verify(!Qt.colorEqual(centre, "#121417"))
    }

    function test_shell_fills_the_gaps_of_the_third_drawing() {
        var bare = ground({ plate: 0 })
        var shell = ground({ plate: 2, shape: 6, finish: 0, plateSize: 1 })
        var flat = Qt.tint(Theme.logoPlates[1].bottom, Qt.alpha(Theme.logoPlates[1].top, 0.5))
        var n = 0
        for (var y = 0; y < 256; y += 2)
            for (var x = 0; x < 256; x += 2) {
                var c = shell.pixel(x, y)
                if (Math.abs(c.r - flat.r) < 0.03 && Math.abs(c.g - flat.g) < 0.03
                        && Math.abs(c.b - flat.b) < 0.03)
                    ++n
            }
        verify(n > 200, "shell pixels " + n)
        compare(count(bare, flat, 2), 0)
        // Outside the drawing the ground stays.
        verify(Qt.colorEqual(shell.pixel(2, 2), "#121417"))
    }
}
