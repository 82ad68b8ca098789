import QtQuick
import QtTest
import Sesquin
import "mock"

// The folder picker of "Projects go", through the real Backend: the folder it gives becomes the
// destination and moves no other switch.
TestCase {
    id: testCase
    name: "RunBarDestination"
    when: windowShown

    property var win: null
    Component { id: winComp; BarWindow {} }

    function init() {
        win = winComp.createObject(testCase)
        tryVerify(function() { return win.visible })
    }
    function cleanup() {
        win.destroy()
        win = null
        backend.destMode = 1
    }

    function test_picking_a_folder_leaves_copy_media_as_it_is_data() {
        return [{ tag: "copy off", copy: false }, { tag: "copy on", copy: true }]
    }
    function test_picking_a_folder_leaves_copy_media_as_it_is(data) {
        // The folder mode remembers the other choice.
        backend.destMode = 2
        backend.copyMedia = !data.copy
        backend.destMode = 1
        backend.copyMedia = data.copy
        var folder = testRig.makeFolder("projects")
        win.bar.chooseFolder(backend.fileUrl(folder))
        compare(backend.destMode, 2)
        compare(backend.destPath, folder)
        compare(backend.copyMedia, data.copy)
    }
}
