import QtQuick
import QtTest
import Sesquin

// The crash offer through the real Backend: the setting it switches off, whichever way it
// closes, the hand-over to the feedback and problem form, and the copied line.
TestCase {
    id: testCase
    name: "CrashOffer"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: offerComp; CrashOfferDialog {} }
    Component { id: formComp; ReportDialog {} }

    property string line: "vantrel 1.0.2 (build 308) | Debian GNU/Linux 12 (bookworm) | closed unexpectedly while converting"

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
    function part(w, name) { return findNamed(w.contentItem, name) }
    function openOffer(details) {
        var offer = createTemporaryObject(offerComp, testCase, { details: details === undefined ? line : details })
        offer.open()
        tryVerify(function() { return offer.opened })
        return offer
    }
    function init() {
        Theme.popupsOpen = 0
        backend.crashOffer = true
    }
    function cleanup() { backend.crashOffer = true }

    function test_ticking_and_unticking_leaves_the_offer_on() {
        var offer = openOffer()
        mouseClick(part(offer, "dontShowTick"))
        compare(offer.dontShow, true)
        mouseClick(part(offer, "dontShowLabel"))
        compare(offer.dontShow, false)
        mouseClick(part(offer, "crashNotNow"))
        tryVerify(function() { return !offer.visible })
        compare(backend.crashOffer, true)
        compare(Theme.popupsOpen, 0)
    }

    function test_every_way_out_switches_the_offer_off_with_the_tick_data() {
        return [ { tag: "escape" }, { tag: "press outside" }, { tag: "cross" }, { tag: "not now" },
                 { tag: "write a report" } ]
    }
    function test_every_way_out_switches_the_offer_off_with_the_tick(row) {
        var offer = openOffer()
        compare(Theme.popupsOpen, 1)
        mouseClick(part(offer, "dontShowLabel"))
        compare(offer.dontShow, true)
        if (row.tag === "escape")
            keyClick(Qt.Key_Escape)
        else if (row.tag === "press outside")
            mouseClick(testCase, 5, 5)
        else if (row.tag === "cross")
            mouseClick(part(offer, "crashClose"))
        else if (row.tag === "not now")
            mouseClick(part(offer, "crashNotNow"))
        else
            mouseClick(part(offer, "writeReport"))
        tryVerify(function() { return !offer.visible })
        compare(backend.crashOffer, false)
        compare(offer.dontShow, false)
        compare(Theme.popupsOpen, 0)
    }

    function test_write_a_report_closes_first_then_hands_over_the_line() {
        var offer = openOffer()
        var form = createTemporaryObject(formComp, testCase)
        var seen = null
        offer.writeReport.connect(function(details) {
            seen = { details: details, offerVisible: offer.visible, popups: Theme.popupsOpen,
                     crashOffer: backend.crashOffer }
            form.openAfterCrash(details)
        })
        mouseClick(part(offer, "dontShowTick"))
        mouseClick(part(offer, "writeReport"))
        verify(seen !== null)
        compare(seen.details, line)
        compare(seen.offerVisible, false)
        compare(seen.popups, 0)
        compare(seen.crashOffer, false)
        tryVerify(function() { return form.opened })
        compare(Theme.popupsOpen, 1)
        compare(form.feedback, false)
        compare(form.attachConversion, false)
        compare(form.what.text, line + "\n\n")
        compare(form.what.cursorPosition, form.what.length)
    }

    function test_copy_puts_the_line_on_the_clipboard_data() {
        return [ { tag: "the line", details: "vantrel 1.0.2 (build 308) | x | closed unexpectedly with nothing running" },
                 { tag: "empty", details: "" } ]
    }
    function test_copy_puts_the_line_on_the_clipboard(row) {
        backend.copyText("something else")
        var offer = openOffer(row.details)
        mouseClick(part(offer, "copyDetails"))
        compare(backend.clipboardText(), row.details)
        tryCompare(offer.copied, "opacity", 1, 10000)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !offer.visible })
        offer.open()
        tryVerify(function() { return offer.opened })
        compare(offer.copied.opacity, 0)
    }

    function test_a_long_word_wraps_inside_the_box() {
        var path = "/home/ana/" + new Array(40).join("very-long-folder-name-") + "session.ptx"
        var offer = openOffer("vantrel 1.0.2 (build 308) | " + path)
        var text = part(offer, "detailsText")
        var box = part(offer, "detailsBox")
        verify(text.lineCount > 2)
        verify(text.contentWidth <= text.width + 0.5)
        compare(box.height, text.implicitHeight + 2 * Theme.s3)
        compare(offer.width, 500)
    }
}
