import QtQuick
import QtTest
import Sesquin

// The body: the block of five columns of 220 to 250 px, three over two where five would be
// narrower, centred when it fits, else scrolled sideways from 8 px in; up and down once it is
// more than 1 px taller than the room; dragged with the mouse, which the whole application
// sees as a drag-scroll.
TestCase {
    id: tc
    name: "DrawerBody"
    width: 1500
    height: 900
    visible: true
    when: windowShown

    Component {
        id: drawerComp
        AdvancedDrawer { snap: true; open: true }
    }

    function cleanup() { backend.restoreDefaults() }

    function makeDrawer(props) {
        var d = createTemporaryObject(drawerComp, tc, props || {})
        verify(d !== null)
        waitForRendering(d)
        return d
    }

    function test_block_is_five_fixed_columns() {
        var d = makeDrawer({ width: 1500 })
        compare(d.grid.implicitWidth, 1298)
        var names = ["outputColumn", "contentColumn", "midiColumn", "pluginColumn", "colorColumn"]
        for (var n of names)
            compare(findChild(d.grid, n).width, 250, n)
        verify(findChild(d.grid, "suffixBox").width <= 180)
    }

    function test_width_edges() {
        var rows = [
            // body width, columns in a row, column width, needed, block x, content width
            [1400, 5, 250, false, 51, 1298],
            [1298, 5, 250, false, 0, 1298],
            [1297, 5, 249, false, 2, 1293],
            [1148, 5, 220, false, 0, 1148],
            [1147, 3, 250, false, 187, 774],
            [684, 3, 220, false, 0, 684],
            [682, 3, 220, true, 8, 716],
            [600, 3, 220, true, 8, 716],
        ]
        for (var r of rows) {
            var d = makeDrawer({ width: r[0] + 2 * Theme.s4 })
            var v = d.sideways
            compare(v.width, r[0])
            compare(d.grid.columns, r[1], "columns at " + r[0])
            compare(d.grid.colW, r[2], "column width at " + r[0])
            compare(findChild(d.grid, "colorColumn").width, r[2], "the last column at " + r[0])
            compare(v.needed, r[3], "needed at " + r[0])
            compare(d.grid.x, r[4], "block x at " + r[0])
            compare(v.contentWidth, r[5], "content width at " + r[0])
            tryCompare(d.body.sideBar, "opacity", r[3] ? 1 : 0)
            d.destroy()
        }
    }

    // Three over two: the last two columns start a second row under the first two.
    // Every row of choices (the three-way settings and the Pro Tools theme) at the column
    // widths the body gives, from the least to the widest: each choice's outline ends inside
    // its column, none overlaps the next, and each label is drawn whole inside its outline.
    function test_choice_rows_keep_within_their_columns_data() {
        return [
            { tag: "five at 220", body: 1148 },
            { tag: "five at 226", body: 1178 },
            { tag: "five at 233", body: 1213 },
            { tag: "five at 240", body: 1248 },
            { tag: "five at 250", body: 1298 },
            { tag: "three at 220", body: 684 },
        ]
    }
    function test_choice_rows_keep_within_their_columns(data) {
        var d = makeDrawer({ width: data.body + 2 * Theme.s4 })
        var cols = ["outputColumn", "contentColumn", "midiColumn", "pluginColumn", "colorColumn"]
        var found = 0
        for (var c of cols) {
            var col = findChild(d.grid, c)
            waitForItemPolished(col, 10000)
            var work = [col], choices = []
            while (work.length) {
                var it = work.shift()
                if (it.value !== undefined && it.picked !== undefined && it.labelWidth !== undefined)
                    choices.push(it)
                for (var i = 0; i < it.children.length; ++i)
                    work.push(it.children[i])
            }
            var right = col.mapToItem(d.grid, col.width, 0).x
            var last = -1e9
            for (var k = 0; k < choices.length; ++k) {
                var ch = choices[k]
                var l = ch.mapToItem(d.grid, 0, 0).x, r = l + ch.width
                var name = c + " \u201c" + ch.label + "\u201d [" + l + ", " + r + "]"
                verify(r <= right + 0.5, name + " ends inside the column, which ends at " + right)
                if (k > 0 && choices[k - 1].parent === ch.parent)
                    verify(l >= last - 0.5, name + " after the choice before it")
                last = r
                var cap = ch.children[0]
                verify(cap.x >= 0 && cap.x + cap.width <= ch.width + 0.5,
                       name + ": its label, " + cap.width + " px, drawn inside its outline")
                ++found
            }
        }
        compare(found, 3 * 3, "the two three-way settings and the Pro Tools theme")
    }

    function test_three_over_two() {
        var d = makeDrawer({ width: 1000 })
        compare(d.grid.columns, 3)
        var first = findChild(d.grid, "outputColumn"), fourth = findChild(d.grid, "pluginColumn")
        var third = findChild(d.grid, "midiColumn"), fifth = findChild(d.grid, "colorColumn")
        compare(fourth.x, first.x)
        verify(fourth.y >= Math.max(first.y + first.height, third.y + third.height), "the second row below the first")
        compare(fifth.y, fourth.y)
    }

    function test_narrow_scrolls_to_24px_after_the_last_column() {
        var d = makeDrawer({ width: 600 + 2 * Theme.s4 })
        var v = d.sideways
        compare(d.body.sideBar.size, 600 / 716)
        v.contentX = v.contentWidth - v.width
        compare(v.contentX, 116)
        compare(v.contentWidth - (d.grid.x + d.grid.width), 24)
    }

    function test_height_edges() {
        var d = makeDrawer({ width: 1500 })
        var block = d.grid.implicitHeight
        d.maxBodyHeight = block - 1
        compare(d.sideways.tall, false)
        d.maxBodyHeight = block - 2
        compare(d.sideways.tall, true)
        tryCompare(d.body.tallBar, "opacity", 1)
        compare(d.body.tallBar.x, d.sideways.width + 2)
        d.maxBodyHeight = block
        compare(d.sideways.tall, false)
        compare(d.sideways.interactive, false)
    }

    function test_wheel_moves_sideways_when_only_wide() {
        var d = makeDrawer({ width: 640 })
        var v = d.sideways
        compare(v.tall, false)
        mouseWheel(v, 300, 60, 0, -120)
        tryVerify(function() { return v.contentX > 0 })
        compare(v.contentY, 0)
    }

    function test_drag_sets_drag_scrolling_while_the_view_moves() {
        var d = makeDrawer({ width: 640 })
        var v = d.sideways
        var seen = false
        var watch = function() { if (backend.dragScrolling) seen = true }
        backend.dragScrollingChanged.connect(watch)
        // An empty stretch below the last Output item: open ground of the block.
        var y = v.height - 20
        mousePress(v, 600, y)
        for (var i = 1; i <= 10; ++i)
            mouseMove(v, 600 - 20 * i, y, 16)
        verify(v.contentX > 0, "the view moved")
        verify(backend.dragScrolling)
        mouseRelease(v, 400, y)
        backend.dragScrollingChanged.disconnect(watch)
        verify(seen)
        tryCompare(backend, "dragScrolling", false)
    }

    function test_closing_fades_the_body() {
        var d = makeDrawer({ width: 1000, maxBodyHeight: 150 })
        d.snap = false
        d.open = false
        verify(d.body.visible)
        tryCompare(d.body, "opacity", 0)
        verify(!d.body.visible)
        compare(d.body.tallBar.opacity, 0)
    }
}
