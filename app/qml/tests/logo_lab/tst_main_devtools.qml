import QtQuick
import QtTest
import Sesquin
import "../../Sesquin/theme/logo_looks.js" as LogoLooks

// With the developer tools on, the main window offers "Developer: logo drafts…" last in its
// Help menu, makes the two tool windows, and stores what the Logo drafts window reports in
// [logoDrafts] of window.ini, from where the Theme and the window's own controls follow.
TestCase {
    id: testCase
    name: "LogoLabInTheMainWindow"
    when: windowShown

    Component { id: mainComp; Main {} }

    function initTestCase() {
        verify(testRig.setDevTools(true))
    }
    function cleanup() {
        for (var r of LogoLooks.storedKeys)
            Theme[r.prop] = r.value
    }

    function makeMain() {
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible }, 10000)
        return win
    }
    function menuTexts(menu) {
        var out = []
        for (var i = 0; i < menu.count; ++i)
            out.push(menu.itemAt(i).text || "—")
        return out
    }

    function test_help_entry_opens_the_window_and_a_choice_comes_back() {
        var win = makeMain()
        var menu = win.helpMenu.get()
        var texts = menuTexts(menu)
        compare(texts[texts.length - 1], "Developer: logo drafts…")
        compare(texts[texts.length - 2], "—", "a separator above the developer entry")
        compare(texts.filter(function(t) { return t.indexOf("Developer") === 0 }).length, 1)

        var lab = win.logoLab
        verify(lab !== null && !lab.visible, "made hidden at load")
        compare(lab.transientParent, win)
        menu.actionAt(menu.count - 1).trigger()
        tryVerify(function() { return lab.visible })

        // Control -> signal -> [logoDrafts] -> Theme -> the control shows it.
        var shapes = findChild(lab.contentItem, "shapeRow")
        var rounded = shapes.children[0]
        verify(!rounded.chosen)
        mouseClick(rounded)
        compare(win.logoPrefs.group.shape, 0)
        compare(Theme.logoShape, 0)
        verify(rounded.chosen)
        var lockup = findChild(lab.contentItem, "lockupPills")
        mouseClick(lockup.children[0])
        compare(win.logoPrefs.group.lockup3, 0)
        compare(Theme.logoLockup, 0)
        compare(lockup.current, 0)
        var drafts = findChild(lab.contentItem, "markRow")
        mouseClick(drafts.children[0])
        compare(Theme.logoDraft, 1)
        compare(Theme.logoPlate, 0)

        var big = win.logoBig
        verify(big !== null && !big.visible)
        mouseClick(findChild(lab.contentItem, "bigPreviewButton"))
        tryVerify(function() { return big.visible })
        compare(big.transientParent, win)
        // Neither window counts as a popup: the main window keeps its hover and shortcuts.
        compare(Theme.popupsOpen, 0)
    }

    function test_a_group_of_junk_opens_the_window_on_the_defaults() {
        var junk = "[logoDrafts]\n"
        var bad = ["abc", "-7", "1e9", "", "nan", "3.5x"]
        for (var i = 0; i < LogoLooks.storedKeys.length; ++i)
            junk += LogoLooks.storedKeys[i].key + "=" + bad[i % bad.length] + "\n"
        verify(testRig.writeFile(backend.appDataDir + "/window.ini", junk))
        var win = makeMain()
        for (var r of LogoLooks.storedKeys)
            fuzzyCompare(Theme[r.prop], r.value, 1e-9, r.prop)
        var lab = win.logoLab
        lab.open()
        tryVerify(function() { return lab.visible })
        verify(findChild(lab.contentItem, "plateRow").children[0].chosen, "None is lit")
        verify(findChild(lab.contentItem, "shapeRow").children[3].chosen, "Leaf is lit")
        for (var p = 0; p < Theme.logoPresets.length; ++p)
            verify(!findChild(lab.contentItem, "preset" + p).chosen, "preset " + p + " unlit")
    }
}
