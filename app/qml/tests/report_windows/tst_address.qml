import QtQuick
import QtTest
import Sesquin

// The reply address test, the same in both message windows: its verdict, the warning line,
// the box's outline and whether the window's send button can be pressed.
TestCase {
    id: testCase
    name: "ReplyAddress"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: reportComp; ReportDialog {} }
    Component { id: problemComp; ProblemReportDialog {} }

    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        var kids = item.children
        for (var i = 0; i < kids.length; ++i) {
            var found = findNamed(kids[i], name)
            if (found)
                return found
        }
        return null
    }

    function cleanup() { Theme.popupsOpen = 0 }

    function test_address_data() {
        return [
            { tag: "empty", reply: "", ok: true },
            { tag: "only spaces", reply: "   ", ok: true },
            { tag: "no dot after the at sign", reply: "a@b", ok: false },
            { tag: "shortest", reply: "a@b.c", ok: true },
            { tag: "spaces around", reply: "  ana@studio.example  ", ok: true },
            { tag: "space inside", reply: "a @b.c", ok: false },
            { tag: "angle brackets", reply: "<a>@b.c", ok: false },
            { tag: "one angle bracket", reply: "a@b.c>", ok: false },
            { tag: "two at signs together", reply: "a@@b.c", ok: false },
            { tag: "two at signs apart", reply: "a@b@c.d", ok: false },
            { tag: "nothing before the at sign", reply: "@b.c", ok: false },
            { tag: "dot first after the at sign", reply: "a@.c", ok: false },
            { tag: "dot last after the at sign", reply: "a@c.", ok: false },
            { tag: "a dot before the at sign only", reply: "a.b@c", ok: false },
            { tag: "more dots", reply: "a.b@c..d.", ok: true },
            { tag: "tab inside", reply: "a\t@b.c", ok: false }
        ]
    }
    function test_address(row) {
        var feedbackForm = createTemporaryObject(reportComp, testCase, { feedback: true })
        var problemForm = createTemporaryObject(problemComp, testCase)
        feedbackForm.open()
        problemForm.openFor(["no-such-id"])
        tryVerify(function() { return feedbackForm.opened && problemForm.opened })
        feedbackForm.what.text = "Words to send"
        for (var form of [feedbackForm, problemForm]) {
            form.replyTo.text = row.reply
            compare(form.replyOk, row.ok)
            var warning = findNamed(form.contentItem, "replyWarning")
            compare(warning.opacity, row.ok ? 0 : 1)
            var send = findNamed(form.contentItem, form === feedbackForm ? "sendButton" : "sendReport")
            compare(send.enabled, row.ok)
            // Without the focus a failing address is outlined in the attention colour.
            form.contentItem.forceActiveFocus()
            var box = findNamed(form.contentItem, "replyBox")
            tryVerify(function() {
                return Qt.colorEqual(box.border.color, row.ok ? Theme.border : Theme.attention)
            }, 10000)
        }
    }

    function test_failing_address_with_focus_keeps_the_accent_outline_and_shows_the_warning() {
        var form = createTemporaryObject(problemComp, testCase)
        form.openFor(["no-such-id"])
        tryVerify(function() { return form.opened })
        form.replyTo.forceActiveFocus()
        form.replyTo.text = "ana@studio"
        var box = findNamed(form.contentItem, "replyBox")
        tryVerify(function() { return Qt.colorEqual(box.border.color, Theme.accent) }, 10000)
        compare(findNamed(form.contentItem, "replyWarning").opacity, 1)
        form.contentItem.forceActiveFocus()
        tryVerify(function() { return Qt.colorEqual(box.border.color, Theme.attention) }, 10000)
    }
}
