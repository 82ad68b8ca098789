import QtQuick
import QtTest
import Sesquin
import "rig"

// The paths the window elides by design, each longer than its room: the library folder in the
// rail's field, a row's destination folder and the data folder in the drawer's strip. Each is
// cut short where its end stays in view, so what is shown ends with its last folder's name;
// the real-window layout test allows these cuts alone.
TestCase {
    id: testCase
    name: "ElidedPaths"
    when: windowShown

    property var mock: null
    Component { id: mockComp; WindowMock {} }
    Component { id: mainComp; Main {} }
    Component { id: metricsComp; TextMetrics {} }

    readonly property string deep: "/Volumes/Archive" + new Array(12).join("/deeply nested folder") + "/Last Folder"

    function init() {
        mock = mockComp.createObject(testCase, { appDataDir: deep + "/vantrel data", libraryRoot: deep + "/Sessions",
                                                 area: { w: 1280, h: 680 } })
        mock.queueModel.append({ displayName: "Song", name: "Song", path: "/Sessions/Song.ptx", checked: true,
                                 state: 2, stateText: "12 tracks", dest: deep + "/Song Out",
                                 destIsDefault: true, overridden: false, renamed: false, bytesText: "1.2 GB",
                                 sharedWith: 1, collides: false, overrideCount: 0, overridesText: "",
                                 marked: false, pending: false })
        testRig.useBackend(mock)
    }
    function cleanup() {
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
    }
    function openWindow() {
        var w = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return w.visible })
        if (w.sizeAgainTimer.running) {
            w.sizeAgainTimer.stop()
            w.sizeAgainTimer.triggered()
        }
        tryCompare(Theme, "switching", false)
        return w
    }

    function test_a_long_path_keeps_its_end_data() {
        return [
            { tag: "the library folder", item: "rootElided", last: "Sessions" },
            { tag: "a row's destination", item: "destText", last: "Song Out" },
            { tag: "the data folder", item: "appdata", last: "vantrel data" },
        ]
    }
    function test_a_long_path_keeps_its_end(data) {
        var w = openWindow()
        var item = null
        tryVerify(function() {
            item = findChild(w.contentItem, data.item)
            return item !== null && item.visible && item.width > 0
        }, 10000)
        verify(item.text.length > 100, item.text)
        tryCompare(item, "truncated", true, 10000)
        var m = createTemporaryObject(metricsComp, testCase,
                                      { font: item.font, text: item.text, elide: item.elide, elideWidth: item.width })
        var shown = m.elidedText
        verify(shown.length < item.text.length, shown)
        verify(shown.indexOf("\u2026") >= 0, "an ellipsis where it was cut: " + shown)
        verify(shown.slice(-data.last.length) === data.last, "the path's end kept: " + shown)
    }
}
