import QtQuick
import QtTest
import Sesquin
import "rig.js" as Rig

// The session details window on the real backend: what it reads of a queued session and its
// files, the singular and plural wordings, the fallbacks of an empty snapshot, and that what
// it shows is the moment it opened.
TestCase {
    id: tc
    name: "SessionDetails"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: detailsComp; SessionDetailsDialog {} }

    property bool sharedBefore: true
    function initTestCase() { sharedBefore = backend.shareAudio }
    function cleanupTestCase() { backend.shareAudio = sharedBefore }
    function init() {
        Theme.popupsOpen = 0
        backend.nameSuffix = ""
        backend.shareAudio = true
        backend.destMode = 2
        backend.destPath = testRig.makeFolder("out")
    }
    function openOn(row) {
        var dlg = createTemporaryObject(detailsComp, tc)
        dlg.openFor(row)
        tryCompare(dlg, "opened", true)
        tryCompare(dlg, "measured", true)
        return dlg
    }
    function field(dlg, name) {
        var f = findChild(dlg.contentItem, name)
        verify(f, name)
        return f
    }
    function value(dlg, name) { return findChild(field(dlg, name), "value").text }

    // Each case queues sessions (and audio) of its own; `row` is the one the window opens on.
    function test_what_it_reads_data() {
        return [
            { tag: "zero-byte session file", sessions: ["Blank"], empty: true,
              field: "sizeField", text: "\u2014" },
            { tag: "report beside the project", sessions: ["Song"], field: "reportField",
              text: "Beside project" },
            { tag: "no audio folder", sessions: ["Song"], field: "audioContentsField",
              text: "No Audio Files folder beside this session" },
            { tag: "only empty audio files", sessions: ["Song"], audio: [0, 0], field: "audioContentsField",
              text: "Empty" },
            { tag: "one audio file", sessions: ["Song"], audio: [2048, 0], field: "audioContentsField",
              text: "1 file, 2 KB" },
            { tag: "two audio files", sessions: ["Song"], audio: [1024, 2048], field: "audioContentsField",
              text: "2 files, 3 KB" },
            { tag: "shared with one", sessions: ["A", "B"], field: "sharedField",
              text: "The same audio as 1 other session in the queue. The audio is copied once." },
            { tag: "shared with two", sessions: ["A", "B", "C"], field: "sharedField",
              text: "The same audio as 2 other sessions in the queue. The audio is copied once." },
        ]
    }
    function test_what_it_reads(data) {
        var dir
        if (data.empty) {
            backend.clearQueue()
            dir = testRig.makeFolder("blank")
            verify(testRig.writeFile(dir + "/" + data.sessions[0] + ".ptx", ""))
            backend.addPaths([dir + "/" + data.sessions[0] + ".ptx"])
        } else {
            dir = Rig.queue(backend, testRig, data.sessions)
        }
        verify(dir !== "")
        if (data.audio) {
            for (var i = 0; i < data.audio.length; ++i) {
                var sub = i === 0 ? "/Audio Files/" : "/Audio Files/Take/"
                verify(testRig.writeFile(dir + sub + "clip" + i + ".wav", "x".repeat(data.audio[i])))
            }
        }
        var dlg = openOn(0)
        compare(value(dlg, data.field), data.text)
        verify(field(dlg, data.field).visible)
        dlg.close()
        tryCompare(Theme, "popupsOpen", 0)
    }

    function test_report_beside_project_offers_no_path_links() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        var report = field(dlg, "reportField")
        verify(!findChild(report, "copyLink").visible)
        verify(!findChild(report, "showLink").visible)
        compare(field(dlg, "sharedField").visible, false, "no other session: no Shared line")
        compare(field(dlg, "statusContentsField").visible, false, "no report remembered")
        dlg.close()
    }

    // The wordings the window builds from counts, on snapshots the backend could hand it.
    function test_count_wordings_data() {
        return [
            { tag: "one track", d: { tracks: 1, plugins: "2 plug-ins, 1 with settings" },
              field: "statusContentsField", text: "1 track \u00b7 2 plug-ins, 1 with settings" },
            { tag: "no tracks", d: { tracks: 0, plugins: "0 plug-ins, 0 with settings" },
              field: "statusContentsField", text: "0 tracks \u00b7 0 plug-ins, 0 with settings" },
            { tag: "three tracks", d: { tracks: 3, plugins: "1 plug-in, 0 with settings" },
              field: "statusContentsField", text: "3 tracks \u00b7 1 plug-in, 0 with settings" },
        ]
    }
    function test_count_wordings(data) {
        var dlg = createTemporaryObject(detailsComp, tc)
        dlg.d = data.d
        dlg.open()
        tryCompare(dlg, "opened", true)
        compare(value(dlg, data.field), data.text)
        verify(field(dlg, data.field).visible)
        dlg.close()
    }

    function test_rows_out_of_range_read_empty_data() {
        return [ { tag: "negative", row: -1 }, { tag: "past the end", row: 1 } ]
    }
    function test_rows_out_of_range_read_empty(data) {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        compare(Object.keys(backend.rowDetails(data.row)).length, 0)
        var dlg = openOn(data.row)
        var expected = {
            detailsName: "", detailsSub: "",
            fileField: "", folderField: "", sizeField: "\u2014", modifiedField: "\u2014",
            audioFolderField: "", audioContentsField: "No Audio Files folder beside this session",
            projectFolderField: "\u2014  \u00b7  chosen for this session", projectFileField: "\u2014",
            reportField: "Beside project", checkField: "Not checked yet",
            convertsField: "No, not selected", settingsField: "Same as the settings strip"
        }
        for (var k in expected) {
            var item = field(dlg, k)
            compare(item.objectName === "detailsName" || item.objectName === "detailsSub"
                    ? item.text : value(dlg, k), expected[k], k)
        }
        verify(!field(dlg, "missingWarning").visible, "an empty snapshot warns of nothing")
        verify(!field(dlg, "sharedField").visible)
        verify(!field(dlg, "statusContentsField").visible)
        verify(!field(dlg, "formatField").visible)
        dlg.close()
    }

    function test_snapshot_taken_at_opening() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        backend.setChecked(0, true)
        var dlg = openOn(0)
        var before = {}
        var names = ["detailsName", "projectFolderField", "projectFileField", "reportField",
                     "convertsField", "settingsField", "sizeField"]
        function read() {
            var out = {}
            for (var n of names) {
                var item = field(dlg, n)
                out[n] = n === "detailsName" ? item.text : value(dlg, n)
            }
            return out
        }
        before = read()
        compare(before.convertsField, "Yes, selected")
        compare(before.settingsField, "Same as the settings strip")
        // Every kind of change to the row and its file while the window is open.
        backend.setRowName(0, "Renamed")
        backend.setRowOverride(0, "content.no_click", "1")
        backend.setRowDestination(0, testRig.makeFolder("elsewhere"))
        backend.setRowReportDir(0, testRig.makeFolder("reports"))
        backend.setChecked(0, false)
        verify(testRig.writeFile(backend.rowDetails(0).path, "x".repeat(2048)))
        compare(backend.rowDetails(0).name, "Renamed", "the backend has moved on")
        wait(50)
        compare(read(), before)
        dlg.close()
        // The next opening measures again.
        dlg.openFor(0)
        tryCompare(dlg, "opened", true)
        tryCompare(dlg, "measured", true)
        var after = read()
        compare(after.detailsName, "Renamed")
        compare(after.convertsField, "No, not selected")
        compare(after.settingsField, backend.overridesText(0))
        verify(after.reportField.endsWith("  \u00b7  chosen for this session"), after.reportField)
        verify(after.projectFolderField.endsWith("  \u00b7  chosen for this session"), after.projectFolderField)
        compare(after.sizeField, "2 KB  (2,048 bytes)")
        dlg.close()
    }

    function test_copy_takes_the_path_without_its_note() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var own = testRig.makeFolder("own place")
        backend.setRowDestination(0, own)
        var dlg = openOn(0)
        var folder = field(dlg, "projectFolderField")
        compare(value(dlg, "projectFolderField"), own + "  \u00b7  chosen for this session")
        var copy = findChild(folder, "copyLink")
        verify(copy.visible)
        var show = findChild(folder, "showLink")
        verify(show.visible)
        tryVerify(function() { return copy.x > 0 && show.x >= copy.x + copy.width }, 10000, "laid out")
        mouseClick(copy)
        compare(backend.clipboardText(), own)
        dlg.close()
    }

    function test_keys_close_after_a_selection_data() {
        return [ { tag: "return", key: Qt.Key_Return }, { tag: "enter", key: Qt.Key_Enter },
                 { tag: "escape", key: Qt.Key_Escape } ]
    }
    function test_keys_close_after_a_selection(data) {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        var box = findChild(field(dlg, "folderField"), "value")
        tryVerify(function() { return box.x > 0 && box.width > 100 }, 10000, "laid out")
        mouseDrag(box, 2, box.height / 2, box.width / 2, 0)
        verify(box.selectedText !== "", "the path can be selected by hand")
        keyClick(data.key)
        tryCompare(dlg, "visible", false)
        compare(Theme.popupsOpen, 0)
    }

    // The heading names the project; whenever that differs from the session's own name the
    // second line says so and the format moves into the session file section.
    function test_heading_data() {
        return [
            { tag: "plain", suffix: "", rename: "", name: "Song",
              sub: "Pro Tools session (.ptx), Pro Tools 10 or later", format: false },
            { tag: "renamed to its own name", suffix: "", rename: "Song", name: "Song",
              sub: "Pro Tools session (.ptx), Pro Tools 10 or later", format: false },
            { tag: "global suffix", suffix: "_mix", rename: "", name: "Song_mix",
              sub: "Renamed from Song", format: true },
            { tag: "renamed", suffix: "", rename: "Take Two", name: "Take Two",
              sub: "Renamed from Song", format: true },
        ]
    }
    function test_heading(data) {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        backend.nameSuffix = data.suffix
        if (data.rename !== "")
            backend.setRowName(0, data.rename)
        var dlg = openOn(0)
        compare(field(dlg, "detailsName").text, data.name)
        compare(field(dlg, "detailsSub").text, data.sub)
        compare(field(dlg, "formatField").visible, data.format)
        if (data.format)
            compare(value(dlg, "formatField"), "Pro Tools session (.ptx), Pro Tools 10 or later")
        dlg.close()
        backend.nameSuffix = ""
    }

    function test_chosen_folder_kind_with_no_folder() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        backend.destPath = ""
        var dlg = openOn(0)
        compare(value(dlg, "projectFolderField"), "\u2014")
        var folder = field(dlg, "projectFolderField")
        verify(!findChild(folder, "copyLink").visible)
        verify(!findChild(folder, "showLink").visible)
        compare(value(dlg, "projectFileField"), "Song/Song.rpp")
        dlg.close()
    }

    function test_session_file_gone() {
        var dir = Rig.queue(backend, testRig, ["Song"])
        verify(dir !== "")
        verify(testRig.removeFile(dir + "/Song.ptx"))
        var dlg = openOn(0)
        verify(field(dlg, "missingWarning").visible)
        compare(field(dlg, "missingWarning").text,
                "The session file is no longer at this path. The file may have been moved, renamed or deleted.")
        compare(value(dlg, "sizeField"), "\u2014")
        compare(value(dlg, "modifiedField"), "\u2014")
        verify(findChild(field(dlg, "folderField"), "showLink").visible, "Show still finds the nearest folder")
        dlg.close()
    }

    // While the files' measure is under way their fields say so; an answer for another row
    // leaves them as they are, the row's own fills them.
    function test_file_fields_wait_for_their_measure() {
        verify(Rig.queue(backend, testRig, ["Song"]) !== "")
        var dlg = openOn(0)
        dlg.files = ({})
        for (var n of ["sizeField", "modifiedField", "audioContentsField"])
            compare(value(dlg, n), "Measuring\u2026", n)
        verify(!field(dlg, "missingWarning").visible)
        backend.rowFilesMeasured(dlg.serial + 1, { exists: false })
        compare(value(dlg, "sizeField"), "Measuring\u2026")
        verify(!field(dlg, "missingWarning").visible)
        backend.rowFilesMeasured(dlg.serial, { exists: true, size: "1 KB", sizeExact: "1,024 bytes" })
        compare(value(dlg, "sizeField"), "1 KB  (1,024 bytes)")
        compare(value(dlg, "audioContentsField"), "No Audio Files folder beside this session")
        dlg.close()
    }
}
