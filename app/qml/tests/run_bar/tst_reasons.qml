import QtQuick
import QtTest
import Sesquin
import "mock"

// Why Convert is grey, through the real Backend: sessions queued from files, written into one
// folder of their own so that equal names collide. The chosen-folder mode without a folder is
// a stored state the chips never make; it is checked with the stand-in backend. Each case checks the reason line's words, colour,
// tooltip and click, and the Convert key's readiness and tooltip.
TestCase {
    id: testCase
    name: "RunBarReasons"
    when: windowShown

    property var win: null
    property var bar: null
    property var status: null
    property string out: ""
    Component { id: winComp; BarWindow {} }
    Component { id: mockComp; RunMock {} }
    SignalSpy { id: walkSpy; signalName: "collisionWalkRequested" }
    SignalSpy { id: closeSpy; signalName: "closeSettingsRequested" }

    function initTestCase() {
        out = testRig.makeFolder("out")
    }
    function init() {
        Theme.motion = 1
        Theme.queueFilter = ""
        backend.clearQueue()
        tryCompare(backend, "queueCount", 0)
        win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
        win.width = 1100
        bar = win.bar
        status = bar.settingsLayer.statusRow
        walkSpy.target = bar
        walkSpy.clear()
    }
    function cleanup() {
        win.destroy()
        win = null
        Theme.queueFilter = ""
        backend.clearQueue()
    }
    // Queues one session per name, each in a folder of its own.
    function queue(names) {
        var paths = []
        for (var i = 0; i < names.length; ++i) {
            var dir = testRig.makeFolder("s")
            var p = dir + "/" + names[i] + "/" + names[i] + ".ptx"
            verify(testRig.writeFile(p, "\u000301010101ok\n"))
            paths.push(p)
        }
        backend.addPaths(paths)
        tryCompare(backend, "queueCount", names.length)
        for (var r = 0; r < names.length; ++r)
            backend.setRowDestination(r, out)
        backend.setAllChecked(true)
        compare(backend.checkedCount, names.length)
    }

    function test_reason_data() {
        var advice = ". Rename, move or remove one."
        return [
            { tag: "filter", names: ["A", "B"], filter: "zz", line: "Clear the queue filter to convert",
              red: false, walk: false, tip: "" },
            { tag: "filter over duplicates", names: ["A", "A"], filter: "zz",
              line: "Clear the queue filter to convert", red: true, walk: false, tip: "" },
            { tag: "one pair", names: ["A", "A", "B"], line: "2 sessions would write the same file" + advice,
              red: true, walk: true, tip: "" },
            { tag: "two pairs", names: ["A", "A", "B", "B"],
              line: "4 sessions would write the same files" + advice, red: true, walk: true, tip: "" },
            { tag: "group of five", names: ["A", "A", "A", "A", "A"],
              line: "5 sessions would write the same file" + advice, red: true, walk: true, tip: "" },
            { tag: "nothing ticked", names: ["A", "B"], untick: true, line: "Nothing selected", red: false,
              walk: false, tip: "" },
            // Below a folder nobody can write into, root included: the whole reason, no advice cut.
            { tag: "every destination write-protected", names: ["A", "B"], dest: "/proc/vantrel-nowhere",
              line: "The folder proc is write-protected. Choose another folder beside \u201cProjects go\u201d.",
              red: false, walk: false, tip: "" },
        ]
    }
    function test_reason(data) {
        queue(data.names)
        if (data.untick)
            backend.setAllChecked(false)
        if (data.dest)
            for (var r = 0; r < data.names.length; ++r)
                backend.setRowDestination(r, data.dest)
        if (data.filter)
            Theme.queueFilter = data.filter
        var text = status.reasonText
        tryCompare(text, "text", data.line)
        tryCompare(status.reasonLine, "opacity", 1, 10000)
        // The whole line is on the bar: nothing of it is cut at the left.
        verify(text.mapToItem(bar, 0, 0).x >= 0, "the line starts at " + text.mapToItem(bar, 0, 0).x)
        var tone = data.red ? Theme.danger : Theme.attention
        tryVerify(function() { return Qt.colorEqual(text.color, tone) }, 10000, "colour")
        compare(status.walkOn, data.walk)
        compare(status.reasonArea.cursorShape, data.walk ? Qt.PointingHandCursor : Qt.ArrowCursor)
        compare(status.heldTip === status.heldBrief ? "" : status.heldTip, data.tip)
        mouseClick(text)
        compare(walkSpy.count, data.walk ? 1 : 0)
        var col = bar.settingsLayer.convertColumn
        compare(col.ready, false)
        compare(bar.walkTip, data.tip !== "" ? data.tip : data.line, "the key's tooltip")
    }

    function test_empty_queue_has_no_reason() {
        Theme.queueFilter = "zz"
        compare(bar.blockedWhy, "")
        compare(status.reasonLine.opacity, 0)
        compare(status.reasonLine.visible, false)
    }

    function test_resolved_duplicates_fade_out_red_on_their_last_words() {
        queue(["A", "A"])
        var line = "2 sessions would write the same file. Rename, move or remove one."
        tryCompare(status.reasonLine, "opacity", 1, 10000)
        backend.setChecked(1, false)
        compare(bar.blockedWhy, "")
        compare(status.reasonText.text, line)
        verify(Qt.colorEqual(status.reasonText.color, Theme.danger))
        tryCompare(status.reasonLine, "visible", false, 10000)
        verify(bar.settingsLayer.convertColumn.ready)
    }

    function test_unticking_duplicates_turns_the_line_amber() {
        queue(["A", "A"])
        backend.setAllChecked(false)
        tryCompare(status.reasonText, "text", "Nothing selected")
        tryVerify(function() { return Qt.colorEqual(status.reasonText.color, Theme.attention) }, 10000)
    }

    function test_first_convert_closes_the_drawer_once() {
        closeSpy.target = bar
        closeSpy.clear()
        Theme.queueFilter = "zz"
        bar.requestConvert()
        compare(closeSpy.count, 0, "a filtered queue stops the request before anything")
        compare(bar.convertedOnce, false)
        Theme.queueFilter = ""
        bar.requestConvert()
        compare(closeSpy.count, backend.firstBoot ? 1 : 0, "closes on the first launch, even when refused")
        compare(backend.converting, false)
        bar.requestConvert()
        compare(closeSpy.count, backend.firstBoot ? 1 : 0, "never again")
    }

    function test_no_folder() {
        var mock = mockComp.createObject(testCase, { destMode: 2, destinationUnset: true })
        testRig.useBackend(mock)
        var w = winComp.createObject(testCase)
        tryVerify(function() { return w.visible })
        var st = w.bar.settingsLayer.statusRow
        var sentence = "No folder chosen. Choose a folder beside \u201cProjects go\u201d."
        tryCompare(st.reasonText, "text", "No folder")
        compare(st.heldTip, sentence)
        verify(Qt.colorEqual(st.reasonText.color, Theme.attention))
        compare(st.reasonArea.cursorShape, Qt.ArrowCursor)
        compare(st.walkOn, false)
        compare(w.bar.walkTip, sentence, "the grey key's tooltip")
        compare(w.bar.settingsLayer.convertColumn.ready, false)
        w.destroy()
        testRig.useRealBackend()
        mock.destroy()
    }
}
