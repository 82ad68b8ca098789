import QtQuick
import QtTest
import Sesquin

// As shipped (developer tools off): no developer entry in Help, no logo tool windows, and the
// remembered choice is neither read nor bound onto the Theme.
TestCase {
    id: testCase
    name: "LogoLabShipped"
    when: windowShown

    Component { id: mainComp; Main {} }

    function test_no_entry_no_windows_and_the_file_is_not_read() {
        verify(!backend.devTools)
        verify(testRig.writeFile(backend.appDataDir + "/window.ini",
                                 "[logoDrafts]\nlockup3=1\ndraft=1\n"))
        var win = createTemporaryObject(mainComp, testCase)
        tryVerify(function() { return win.visible }, 10000)
        var menu = win.helpMenu.get()
        for (var i = 0; i < menu.count; ++i) {
            var t = menu.itemAt(i).text || ""
            verify(t.indexOf("Developer") < 0, "no developer entry: " + t)
        }
        compare(win.logoLab, null)
        compare(win.logoBig, null)
        compare(win.logoPrefs, null)
        compare(Theme.logoDraft, 3)
        compare(Theme.logoLockup, 2)
    }
}
