import QtQuick
import QtQuick.Window
import QtTest
import Sesquin
import "history.js" as History

// A history made by converting a sample session through the in-tree converter, read in the
// pane's report reader.
TestCase {
    id: tc
    name: "ConversionsRealRun"
    when: windowShown

    Component {
        id: windowComp
        Window {
            property int pane: 0
            property alias convPane: thePane
            width: 1250
            height: 640
            visible: true
            ConversionsPane {
                id: thePane
                anchors.fill: parent
                listFocus: pane === 2
                onListPressed: pane = 2
            }
        }
    }

    function test_real_report_needs_a_look_section() {
        // A sample session, converted from a copy: nothing is ever written beside the samples.
        var sample = testRig.corpus() + "TestPTX.ptx"
        var session = testRig.makeFolder("sample") + "/TestPTX.ptx"
        verify(testRig.copyFile(sample, session), "the sample session at " + sample)
        History.load(backend, testRig, [])
        var out = backend.appDataDir + "/../converted"
        verify(testRig.writeFile(out + "/.keep", ""))
        backend.destMode = 2
        backend.destPath = out
        backend.addPaths([session])
        tryCompare(backend, "queueCount", 1)
        backend.convert()
        tryVerify(function() { return !backend.converting && backend.totalConversionCount === 1 },
                  60000)
        var win = createTemporaryObject(windowComp, tc)
        var pane = win.convPane
        waitForRendering(pane)
        backend.selectedConversion = 0
        var card = findChild(pane, "reportCard")
        var src = card.source
        var amber = Theme.colourText(Theme.reportAmber)
        // The heading bold, its indented lines amber, and the next capitalised line plain.
        verify(src.indexOf("<span style=\"color:" + amber + ";font-weight:600\">NEEDS A LOOK</span>") > 0, src)
        var after = src.substring(src.indexOf("NEEDS A LOOK"))
        var close = after.indexOf("\nPRIVACY\n")
        verify(close > 0, "the section ends at the next heading")
        var inside = after.substring(0, close).split("\n").slice(1)
        verify(inside.length >= 2)
        for (var i = 0; i < inside.length; ++i)
            verify(inside[i] === "" || inside[i].indexOf("<span style=\"color:" + amber + "\">") === 0,
                   inside[i])
        // The reader shows the report's own words.
        var plain = findChild(pane, "reportText").getText(0, findChild(pane, "reportText").length)
        verify(plain.indexOf("NEEDS A LOOK") >= 0)
        // Markup in a report stays literal: the reader escapes before colouring.
        var marked = Theme.colorizeReport("NEEDS A LOOK\n  <b>a & b</b>\nNEXT", Theme.reportRed,
                                          Theme.reportAmber, Theme.monoFont, Theme.fontSizeMono,
                                          Theme.reportInk)
        verify(marked.indexOf("&lt;b&gt;a &amp; b&lt;/b&gt;") > 0, marked)
        verify(marked.indexOf("\nNEXT</pre>") > 0, "NEXT closes the section uncoloured")
        // The row: today's run, its time, read once selected.
        var row = findChild(pane, "historyView").itemAtIndex(0)
        verify(findChild(row, "runLabel").text.indexOf("Today \u00b7 ") === 0)
        tryCompare(backend, "unreadCount", 0)
    }

    // While another view shows, a record added by a run makes no rows in the hidden list; shown
    // again, the list shows it at the top with the older records under it.
    function test_a_hidden_list_makes_no_rows_for_a_run() {
        var old = []
        for (var i = 0; i < 30; ++i)
            old.push({ run: 1, when: History.stamp(1, "10:00"), name: "Old " + i })
        History.load(backend, testRig, old)
        var win = createTemporaryObject(windowComp, tc)
        var pane = win.convPane
        waitForRendering(pane)
        var view = findChild(pane, "historyView")
        verify(view.itemAtIndex(5), "the shown list has its rows")
        pane.visible = false

        var session = testRig.makeFolder("hidden") + "/TestPTX.ptx"
        verify(testRig.copyFile(testRig.corpus() + "TestPTX.ptx", session))
        var out = backend.appDataDir + "/../converted-hidden"
        verify(testRig.writeFile(out + "/.keep", ""))
        backend.destMode = 2
        backend.destPath = out
        backend.addPaths([session])
        tryCompare(backend, "queueCount", 1)
        backend.convert()
        tryVerify(function() { return !backend.converting && backend.conversionCount === 31 }, 60000)
        view.forceLayout()
        compare(view.itemAtIndex(1), null, "no rows below the top while hidden")

        pane.visible = true
        waitForRendering(pane)
        view.forceLayout()
        tryVerify(function() { return view.itemAtIndex(5) !== null })
        var top = view.itemAtIndex(0)
        verify(top)
        var name = findChild(top, "rowName").text
        verify(name.indexOf("TestPTX") >= 0, name)
    }
}
