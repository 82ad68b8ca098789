import QtQuick
import QtQuick.Controls
import QtTest
import Sesquin

TestCase {
    id: testCase
    name: "NoteBox"
    width: 500
    height: 400
    visible: true
    when: windowShown

    Component { id: boxComp; NoteBox { width: 400; height: 200 } }
    Component {
        id: fieldComp
        TextField {
            width: 300
            text: "some words here"
            EditMenu { objectName: "edit" }
        }
    }

    function chars(n, c) { return new Array(n + 1).join(c || "x") }

    function counterOf(box) {
        for (var i = 0; i < box.children.length; ++i)
            if (box.children[i].text !== undefined && box.children[i].font !== undefined
                    && box.children[i] !== box.area)
                return box.children[i]
        return null
    }

    function test_paste_6000_keeps_5000() {
        var box = createTemporaryObject(boxComp, testCase)
        box.area.insert(0, chars(6000))
        compare(box.area.length, 5000)
        compare(box.text, chars(5000))
        verify(box.area.cursorPosition <= 5000)
    }

    function test_typing_in_the_middle_of_a_full_box_drops_the_last_character() {
        var box = createTemporaryObject(boxComp, testCase)
        box.text = chars(4999, "a") + "z"
        box.area.insert(10, "b")
        compare(box.area.length, 5000)
        compare(box.text.charAt(10), "b")
        compare(box.text.charAt(4999), "a")
    }

    function test_counter_data() {
        return [
            { tag: "3999 hidden", n: 3999, shown: false },
            { tag: "4000 faint", n: 4000, shown: true, text: "4,000 / 5,000", attention: false },
            { tag: "5000 attention", n: 5000, shown: true, text: "5,000 / 5,000", attention: true }
        ]
    }
    function test_counter(row) {
        var box = createTemporaryObject(boxComp, testCase)
        box.text = chars(row.n)
        var counter = counterOf(box)
        verify(counter !== null)
        compare(counter.visible, row.shown)
        if (!row.shown)
            return
        compare(counter.text, row.text)
        verify(Qt.colorEqual(counter.color, row.attention ? Theme.attention : Theme.textFaint))
    }

    function test_return_breaks_the_line() {
        var box = createTemporaryObject(boxComp, testCase)
        box.area.forceActiveFocus()
        keyClick("a")
        keyClick(Qt.Key_Return)
        keyClick("b")
        compare(box.text, "a\nb")
    }

    function test_edit_menu_keeps_the_selection() {
        var f = createTemporaryObject(fieldComp, testCase, { x: 20, y: 20 })
        f.forceActiveFocus()
        f.select(5, 10)
        mouseClick(f, 150, f.height / 2, Qt.RightButton)
        compare(f.selectedText, "words")
        compare(f.cursorPosition, 10)
        var menu = findChild(f, "edit").menu
        verify(menu !== null)
        tryCompare(menu, "opened", true, 10000)
        compare(menu.title, "Edit")
        menu.close()
        tryCompare(menu, "visible", false, 10000)

        var ro = createTemporaryObject(fieldComp, testCase, { x: 20, y: 80, readOnly: true })
        mouseClick(ro, 150, ro.height / 2, Qt.RightButton)
        verify(!ro.activeFocus)
        var roMenu = findChild(ro, "edit").menu
        verify(roMenu !== null)
        compare(roMenu.count, 2)
        roMenu.close()
    }
}
