import QtQuick
import QtTest
import Sesquin
import "rig"

// Pictures of the main window for looking at, in both looks: the empty window, three rows
// (one unticked, one colliding, one highlighted, one with a long name), the quit confirmation
// and the window at its least size. Saved as main-window-<state>-<look>.png when shotsDir is set.
TestCase {
    id: testCase
    name: "MainWindowShots"
    when: windowShown

    property var mock: null
    Component { id: mockComp; WindowMock {} }
    Component { id: mainComp; Main {} }

    function init() {
        mock = mockComp.createObject(testCase, { appDataDir: testRig.makeFolder("data"),
                                                 area: { w: 1920, h: 1160 } })
        testRig.useBackend(mock)
    }
    function cleanup() {
        testRig.useRealBackend()
        if (mock)
            mock.destroy()
        mock = null
        Theme.popupsOpen = 0
    }
    function row(name, extra) {
        var r = { displayName: name, name: name, path: "/Sessions/" + name + ".ptx", checked: true,
                  state: 2, stateText: "12 tracks · 4 plug-ins", dest: "/home/ana/REAPER Media/" + name,
                  destIsDefault: true, overridden: false, renamed: false, bytesText: "1.2 GB",
                  sharedWith: 1, collides: false, overrideCount: 0, overridesText: "",
                  marked: false, pending: false }
        for (var k in extra)
            r[k] = extra[k]
        return r
    }
    function fill() {
        mock.queueModel.append(row("Unticked demo", { checked: false, state: 3,
            stateText: "8 tracks\u001fA plug-in has no REAPER counterpart & <needs> a look" }))
        mock.queueModel.append(row("Colliding mix", { collides: true, dest: "/home/ana/Out" }))
        mock.queueModel.append(row("Colliding mix", { collides: true, marked: true, dest: "/home/ana/Out",
                                                      overridden: true, destIsDefault: false }))
        mock.queueModel.append(row(new Array(31).join("A very long session name "), {
            dest: "/Volumes/Archive/" + new Array(20).join("deeply/nested/") + "final", state: 1,
            stateText: "Checking…", bytesText: "", overrideCount: 2, overridesText: "a · b" }))
        mock.queueModel.append(row("Waiting", { state: 0, stateText: "", dest: "" }))
        mock.checkedCount = 4
        mock.unreadCount = 3
        mock.queueMarkedCount = 1
        // The rows as the warnings line counts them: one pair of duplicates, one row that
        // needs a look, one with its own settings.
        mock.collisionCount = 1
        mock.collisionRowCount = 2
        mock.attentionRowCount = 1
        mock.customRowCount = 1
    }
    function shoot(w, state) {
        var names = []
        for (var look = 0; look < 2; ++look) {
            mock.themeMode = look === 0 ? "dark" : "light"
            wait(400)
            var img = grabImage(w.contentItem)
            var name = "main-window-" + state + "-" + (look === 0 ? "dark" : "light") + ".png"
            if (shotsDir !== "")
                img.save(shotsDir + "/" + name)
            names.push(name)
        }
        mock.themeMode = "dark"
        return names
    }
    // The window once its opening is over (sizeSettled comes well after the opening's second
    // application of its size): a size the test sets now stays, and the pictures show the
    // window as it stands.
    function openWindow() {
        var w = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return w.visible && w.sizeSettled }, 10000)
        return w
    }

    function test_empty() {
        shoot(openWindow(), "empty")
    }
    function test_rows() {
        fill()
        var w = openWindow()
        var list = findChild(w.queuePane, "queueList")
        tryCompare(list, "count", 5)
        var longName = findChild(list.itemAtIndex(3), "nameText")
        verify(longName.truncated, "a long name is elided")
        var dest = findChild(list.itemAtIndex(3), "destBox")
        compare(dest.width, 340)
        compare(findChild(list.itemAtIndex(4), "destText").text, "no folder chosen yet")
        compare(findChild(list.itemAtIndex(0), "card").opacity, 0.42)
        shoot(w, "rows")
    }
    function test_quit() {
        fill()
        var w = openWindow()
        mock.converting = true
        w.close()
        tryCompare(w.quitDialog.get(), "opened", true)
        wait(300)
        shoot(w, "quit")
    }
    function test_small() {
        fill()
        var w = openWindow()
        w.width = 1280
        w.height = 680
        tryCompare(w.contentItem, "width", 1280)
        wait(200)
        shoot(w, "small")
    }
}
