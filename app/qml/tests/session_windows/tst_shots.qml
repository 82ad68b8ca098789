import QtQuick
import QtTest
import Sesquin
import "rig.js" as Rig

// Pictures of the per-session windows on a pinned row, the duplicate window with 5 copies and
// the preview of a real report, in both looks; saved as session-windows-<state>-<look>.png
// when shotsDir is set.
TestCase {
    id: tc
    name: "SessionWindowsShots"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Rectangle { anchors.fill: parent; color: Theme.bg }

    Component { id: settingsComp; RowSettingsDialog {} }
    Component { id: dupComp; DuplicateDialog {} }
    Component { id: presetComp; PresetDialog {} }
    Component { id: detailsComp; SessionDetailsDialog {} }
    Component { id: previewComp; PreviewReportDialog {} }

    function initTestCase() {
        backend.destMode = 2
        backend.destPath = testRig.makeFolder("Converted projects")
    }
    function cleanup() { Theme.mode = "dark" }

    function pinnedRow() {
        verify(Rig.queue(backend, testRig, ["Tracking Day 3"]) !== "")
        backend.setRowOverride(0, "content.no_click", "1")
        backend.setRowOverride(0, "fx.no_stand_ins", "1")
        backend.setRowOverride(0, "comments.mode", "1")
        backend.pinRowSuffix(0, "_alt")
        backend.setRowReportDir(0, testRig.makeFolder("Reports"))
    }
    function shoot(state, openIt, dlg) {
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            if (!dlg.visible)
                openIt()
            tryCompare(dlg, "opened", true)
            wait(300)
            var image = grabImage(tc)
            if (shotsDir !== "") {
                var path = shotsDir + "/session-windows-" + state + "-" + look + ".png"
                image.save(path)
                console.log("saved " + path)
            }
        }
        dlg.close()
    }

    function test_settings() {
        pinnedRow()
        var dlg = createTemporaryObject(settingsComp, tc)
        shoot("settings", function() { dlg.openFor(0, backend.rowDisplayName(0)) }, dlg)
    }
    function test_presets() {
        pinnedRow()
        backend.savePreset("Live room", true, 0)
        backend.savePreset("Strip default", false, -1)
        var dlg = createTemporaryObject(presetComp, tc)
        shoot("presets", function() { dlg.openFor(0, backend.rowDisplayName(0)) }, dlg)
    }
    function test_details() {
        pinnedRow()
        var dlg = createTemporaryObject(detailsComp, tc)
        shoot("details", function() { dlg.openFor(0) }, dlg)
    }
    // While the session's files are measured (a slow share): their fields say so.
    function test_details_measuring() {
        pinnedRow()
        var dlg = createTemporaryObject(detailsComp, tc)
        dlg.openFor(0)
        tryCompare(dlg, "measured", true)
        dlg.files = ({})
        shoot("details-measuring", function() {}, dlg)
    }
    function test_duplicate() {
        pinnedRow()
        backend.copyRowSettings(0)
        var dlg = createTemporaryObject(dupComp, tc)
        shoot("duplicate", function() { dlg.openFor(0, ""); dlg.setCount(5); dlg.countInput.text = "5" }, dlg)
    }
    function test_preview() {
        pinnedRow()
        var dlg = createTemporaryObject(previewComp, tc)
        var conn = Qt.createQmlObject("import QtQuick; Connections { property var f; function onReportReady(r, t, d, x) { f(t, d, x) } }", tc)
        conn.f = function(t, d, x) { dlg.show(t, d, x) }
        conn.target = backend
        tryVerify(function() { return !backend.reportBusy }, 30000)
        backend.previewReport(0)
        tryCompare(dlg, "opened", true, 60000)
        shoot("preview", function() {}, dlg)
        conn.destroy()
    }
}
