import QtQuick
import QtTest
import Sesquin

// The brand lockup's sizes and click targets, and the product word's size rules and its
// plain-text stand-in where shaders cannot run.
TestCase {
    id: testCase
    name: "BrandLockupAndWord"
    width: 600
    height: 300
    visible: true
    when: windowShown

    Component {
        id: lockupComp
        BrandLockup { }
    }
    Component {
        id: wordComp
        ProductWord { }
    }
    SignalSpy { id: markSpy; signalName: "markClicked" }
    SignalSpy { id: lineSpy; signalName: "line1Clicked" }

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

    function cleanup() {
        Theme.mode = "dark"
        Theme.logoScale = 1.5
        markSpy.clear()
        lineSpy.clear()
    }

    // A lockup in the window; its mark draws no picture (draft 0), which these tests do not
    // need and whose texture would outlive the software renderer at exit.
    function lockup(props) {
        var l = createTemporaryObject(lockupComp, testCase, props)
        verify(l !== null)
        part(l, "mark").draft = 0
        markSpy.target = l
        lineSpy.target = l
        waitForRendering(l)
        return l
    }

    function test_mark_size_follows_the_logo_scale_data() {
        return [
            { tag: "designed size", scale: 1, size: 44 },
            { tag: "default scale", scale: 1.5, size: 66 },
            { tag: "a half rounds up", scale: 1.125, size: 50 },
            { tag: "smallest", scale: 0.75, size: 33 }
        ]
    }
    function test_mark_size_follows_the_logo_scale(row) {
        Theme.logoScale = row.scale
        var l = createTemporaryObject(lockupComp, null)
        compare(l.markSize, row.size)
        compare(part(l, "mark").size, row.size)
        compare(part(l, "mark").implicitWidth, row.size)
    }

    function test_clicks_when_clickable() {
        var l = lockup({ line1: "Version 1.0", line2: "Built today", clickable: true, width: 320 })
        var mark = part(l, "mark")
        var name = part(l, "name")
        var first = part(l, "line1")
        compare(name.text, "vantrel")
        fuzzyCompare(first.y - (name.y + name.height), 2, 0.01)
        mouseClick(mark, mark.width / 2, mark.height / 2)
        compare(markSpy.count, 1)
        mouseClick(name, name.width / 2, name.height / 2)
        compare(markSpy.count, 2)
        mouseClick(first, 5, first.height / 2)
        compare(lineSpy.count, 1)
        // The band where the name's and line 1's areas meet belongs to line 1.
        mouseClick(first, 5, -1.5)
        compare(lineSpy.count, 2)
        compare(markSpy.count, 2)
        // Next to the mark, further than 3 px from the texts: no target.
        var gapX = mark.width + 2
        mouseClick(l, gapX, mark.y + mark.height / 2)
        compare(markSpy.count + lineSpy.count, 4)
    }

    function test_no_clicks_when_not_clickable() {
        var l = lockup({ line1: "Version 1.0", clickable: false })
        mouseClick(part(l, "mark"))
        mouseClick(part(l, "name"))
        mouseClick(part(l, "line1"))
        compare(markSpy.count, 0)
        compare(lineSpy.count, 0)
    }

    function test_lines() {
        var l = lockup({ line1: "", line2: "", width: 200 })
        var first = part(l, "line1")
        var second = part(l, "line2")
        verify(!second.visible)
        verify(first.height > 10)     // an empty first line keeps its line
        l.line2 = "Built today"
        verify(second.visible)
        l.line1 = "A first line far too long to fit beside the mark in two hundred pixels"
        waitForRendering(l)
        verify(first.truncated)
        verify(first.width <= 200 - l.markSize - 8 + 0.5)
        compare(part(l, "name").truncated, false)
    }

    function test_word_size_rules() {
        var w = createTemporaryObject(wordComp, testCase)
        var glyphs = part(w, "glyphs")
        compare(w.tail, 6)
        compare(glyphs.bottomPadding, 6)
        fuzzyCompare(w.implicitHeight, glyphs.implicitHeight - 6, 0.01)
        compare(w.implicitWidth, glyphs.implicitWidth)
        compare(w.baselineOffset, glyphs.baselineOffset)
        var narrow = w.implicitWidth
        w.size = 40
        compare(w.tail, 12)
        compare(glyphs.font.pixelSize, 40)
        verify(w.implicitWidth > narrow * 1.8)
        w.text = "sesquin sesquin"
        verify(w.implicitWidth > narrow * 3.6)
        // A stretched root does not stretch the word.
        w.width = 900
        compare(glyphs.width, glyphs.implicitWidth)
    }

    function test_word_colours_data() {
        return [
            { tag: "dark", mode: "dark", edge: "#4a9483", middle: "#80c6b5" },
            { tag: "light", mode: "light", edge: "#2a6d5e", middle: "#3f9c86" }
        ]
    }
    function test_word_colours(row) {
        Theme.mode = row.mode
        var w = createTemporaryObject(wordComp, testCase)
        verify(Qt.colorEqual(w.edge, row.edge))
        verify(Qt.colorEqual(w.middle, row.middle))
        verify(Qt.colorEqual(part(w, "plainWord").color, row.middle))
    }

    // Under the software scene graph only the plain word shows, in the same face and size.
    function test_word_without_shaders() {
        var w = createTemporaryObject(wordComp, testCase, { size: 32 })
        waitForRendering(w)
        if (GraphicsInfo.api !== GraphicsInfo.Software)
            skip("the scene graph runs shaders here")
        compare(w.shaders, false)
        var plain = part(w, "plainWord")
        var glyphs = part(w, "glyphs")
        verify(plain.visible)
        verify(!part(w, "gradientWord").visible)
        compare(plain.font.family, glyphs.font.family)
        compare(plain.font.pixelSize, 32)
        compare(plain.font.weight, Font.DemiBold)
        compare(plain.x, 0)
        compare(plain.y, 0)
        compare(plain.implicitWidth, w.implicitWidth)
        fuzzyCompare(plain.implicitHeight, w.implicitHeight, 0.01)
    }

    function test_word_with_shaders() {
        var w = createTemporaryObject(wordComp, testCase, { size: 32 })
        waitForRendering(w)
        if (GraphicsInfo.api === GraphicsInfo.Software)
            skip("the software scene graph runs no shaders")
        compare(w.shaders, true)
        verify(!part(w, "plainWord").visible)
        var g = part(w, "gradientWord")
        verify(g.visible)
        compare(g.width, part(w, "glyphs").width)
        compare(g.height, part(w, "glyphs").height)
    }
}
