import QtQuick
import QtTest
import Sesquin

// Big preview: its pills choose the size, the look and the stage; the window follows its
// content and cannot be resized by hand.
TestCase {
    id: testCase
    name: "LogoPreview"
    when: windowShown

    Component { id: bigComp; LogoPreview {} }

    function pill(big, row, i) { return findChild(big.contentItem, row).children[i] }

    function test_first_open() {
        var big = createTemporaryObject(bigComp, testCase)
        big.open()
        tryVerify(function() { return big.visible })
        verify(pill(big, "sizePills", 1).lit && pill(big, "lookPills", 0).lit && pill(big, "groundPills", 0).lit)
        tryCompare(big.stage, "width", 520)
        compare(big.stage.height, 520)
        compare(big.stage.color, Qt.color("#121417"))
        compare(big.stage.border.color, Qt.color("#23262b"))
        compare(big.mark.size, 400)
        compare(big.mark.tone, 0)
        compare(big.mark.preset, Theme.logoPresets[0])
        compare(big.height, 606)
        compare(big.minimumHeight, 606)
        compare(big.maximumHeight, 606)
        compare(big.minimumWidth, big.width)
        compare(big.maximumWidth, big.width)
        big.close()
    }

    function test_size_pills_resize_stage_and_window_data() {
        return [{ tag: "256", i: 0, side: 256 }, { tag: "400", i: 1, side: 400 },
                { tag: "560", i: 2, side: 560 }]
    }
    function test_size_pills_resize_stage_and_window(row) {
        var big = createTemporaryObject(bigComp, testCase)
        big.open()
        tryVerify(function() { return big.visible })
        mouseClick(pill(big, "sizePills", row.i))
        compare(big.markSize, row.side)
        tryCompare(big.stage, "width", row.side + 120)
        tryCompare(big, "height", row.side + 206)
        compare(big.maximumHeight, row.side + 206)
        // The size pills stay at the left: the stage starts under them.
        compare(big.stage.x, 0)
        verify(big.width >= row.side + 120 + 48)
        big.close()
    }

    function test_an_offered_size_only_lights_its_pill() {
        var big = createTemporaryObject(bigComp, testCase, { markSize: 300 })
        for (var i = 0; i < 3; ++i)
            verify(!pill(big, "sizePills", i).lit)
        tryCompare(big.stage, "width", 420)
        compare(big.height, 506)
    }

    function test_light_stage_and_the_in_app_look() {
        var big = createTemporaryObject(bigComp, testCase)
        big.open()
        tryVerify(function() { return big.visible })
        mouseClick(pill(big, "groundPills", 1))
        verify(big.light)
        compare(big.stage.color, Qt.color("#f2f3f5"))
        compare(big.stage.border.color, Qt.color("#d6d8dc"))
        compare(big.mark.tone, 1)
        compare(big.color, Theme.raised)
        mouseClick(pill(big, "lookPills", 1))
        verify(!big.icon)
        compare(big.mark.preset, null)
        // Now the mark follows the Theme's own settings.
        var old = Theme.logoDraft
        Theme.logoDraft = 1
        compare(big.mark.draft, 1)
        Theme.logoDraft = old
        // Clicking the lit pill changes nothing.
        mouseClick(pill(big, "lookPills", 1))
        verify(!big.icon)
        big.close()
    }
}
