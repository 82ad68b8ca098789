import QtQuick
import QtTest
import Sesquin
import "mock"

// Why Convert is grey, through the real Backend: sessions queued from files, written into one
// chosen folder so that equal names collide. Each case unticks what earlier cases queued, so
// only its own rows take part. Each case checks the reason line's words, colour,
// tooltip and click, and the Convert key's readiness and tooltip.
TestCase {
    id: testCase
    name: "RunBarReasons"
    when: windowShown

    property var win: null
    property var bar: null
    property var status: null
    property string out: ""
    property int base: 0
    Component { id: winComp; BarWindow {} }
    SignalSpy { id: walkSpy; signalName: "collisionWalkRequested" }
    SignalSpy { id: closeSpy; signalName: "closeSettingsRequested" }

    function initTestCase() {
        out = testRig.makeFolder("out")
    }
    function init() {
        Theme.motion = 1
        Theme.queueFilter = ""
        backend.setAllChecked(false)
        base = backend.queueCount
        backend.destMode = 2
        backend.destPath = out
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
        backend.destMode = 1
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
        tryCompare(backend, "queueCount", base + names.length)
        for (var r = base; r < base + names.length; ++r)
            backend.setChecked(r, true)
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
            { tag: "no folder", names: ["A", "A"], unset: true, line: "No folder", red: false, walk: false,
              tip: "No folder chosen. Choose a folder beside \u201cProjects go\u201d." },
            { tag: "nothing ticked", names: ["A", "B"], untick: true, line: "Nothing selected", red: false,
              walk: false, tip: "" },
        ]
    }
    function test_reason(data) {
        queue(data.names)
        if (data.unset)
            backend.destPath = ""
        if (data.untick)
            backend.setAllChecked(false)
        if (data.filter)
            Theme.queueFilter = data.filter
        var text = status.reasonText
        compare(text.text, data.line)
        tryCompare(status.reasonLine, "opacity", 1, 1000)
        var tone = data.red ? Theme.danger : Theme.attention
        tryVerify(function() { return Qt.colorEqual(text.color, tone) }, 1000, "colour")
        compare(status.walkOn, data.walk)
        compare(status.reasonArea.cursorShape, data.walk ? Qt.PointingHandCursor : Qt.ArrowCursor)
        compare(status.heldTip === status.heldBrief ? "" : status.heldTip, data.tip)
        mouseClick(text)
        compare(walkSpy.count, data.walk ? 1 : 0)
        var col = bar.settingsLayer.convertColumn
        compare(col.ready, false)
        compare(bar.walkTip, data.tip !== "" ? data.tip : data.line, "the key's tooltip")
    }

    // Runs before any case queues a row (the cases run in name order).
    function test_empty_queue_has_no_reason() {
        compare(backend.queueCount, 0)
        Theme.queueFilter = "zz"
        backend.destPath = ""
        compare(bar.blockedWhy, "")
        compare(status.reasonLine.opacity, 0)
        compare(status.reasonLine.visible, false)
    }

    function test_resolved_duplicates_fade_out_red_on_their_last_words() {
        queue(["A", "A"])
        var line = "2 sessions would write the same file. Rename, move or remove one."
        tryCompare(status.reasonLine, "opacity", 1, 1000)
        backend.setChecked(base + 1, false)
        compare(bar.blockedWhy, "")
        compare(status.reasonText.text, line)
        verify(Qt.colorEqual(status.reasonText.color, Theme.danger))
        tryCompare(status.reasonLine, "visible", false, 1000)
        verify(bar.settingsLayer.convertColumn.ready)
    }

    function test_unticking_duplicates_turns_the_line_amber() {
        queue(["A", "A"])
        backend.setAllChecked(false)
        compare(status.reasonText.text, "Nothing selected")
        tryVerify(function() { return Qt.colorEqual(status.reasonText.color, Theme.attention) }, 1000)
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
}
