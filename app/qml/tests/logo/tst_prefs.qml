import QtQuick
import QtTest
import Qt.labs.settings
import Sesquin
import "../../Sesquin/theme/logo_looks.js" as LogoLooks

// The remembered logo choice: window.ini [logoDrafts] reaches the Theme only while the
// developer tools are on, and then only as values its settings can take.
TestCase {
    id: testCase
    name: "LogoPrefs"

    property int files: 0

    Component {
        id: writerComp
        Settings { category: "logoDrafts" }
    }
    Component {
        id: prefsComp
        LogoPrefs { }
    }

    // Every stored setting changed from its default, and the two keys that are never read.
    readonly property var changed: ({
        draft: 1, plate: 4, scale: 0.75, shape: 0, plateSize: 1, platePos: 1, finish: 3,
        outline: 5, outlineMode: 1, outlineColor: 6, sameOnLight: 1, lockup3: 1, plateX: 0.2,
        plateY: -0.25, plateRot: 45, leafStyle: 0, leafWidth: 0.3, leafConcave: 0.1,
        leafTip: 0.15, ink: 3, plateLight2: 5, leafVein: 0.5
    })

    function defaults() {
        var d = {}
        for (var r of LogoLooks.storedKeys) d[r.prop] = r.value
        return d
    }

    function writeIni(values) {
        var path = backend.appDataDir + "/window-" + (++files) + ".ini"
        var w = createTemporaryObject(writerComp, testCase, { fileName: path })
        for (var k in values)
            w.setValue(k, values[k])
        w.sync()
        return path
    }

    function themeValue(prop) { return Theme[prop] }

    function expectTheme(expected, what) {
        for (var p in expected)
            fuzzyCompare(themeValue(p), expected[p], 1e-9, what + ": " + p)
    }

    function cleanup() {
        // The bindings are gone with their LogoPrefs; the settings return to their defaults.
        var d = defaults()
        for (var p in d) Theme[p] = d[p]
    }

    function test_developer_tools_off_ignore_the_file() {
        var path = writeIni(changed)
        var prefs = createTemporaryObject(prefsComp, testCase, { devTools: false, fileName: path })
        verify(prefs !== null)
        compare(prefs.group.draft, 1)      // the group reads the file
        expectTheme(defaults(), "devTools off")
    }

    function test_developer_tools_on_bind_every_key() {
        var path = writeIni(changed)
        var prefs = createTemporaryObject(prefsComp, testCase, { devTools: true, fileName: path })
        var want = {}
        for (var r of LogoLooks.storedKeys) want[r.prop] = changed[r.key]
        expectTheme(want, "devTools on")
        compare(prefs.logoKeys.length, 22)
        compare(prefs.logoKeys[7], ["logoLockup", "lockup3"])
        compare(prefs.logoKeys[21], ["logoPlateLight", "plateLight2"])
    }

    function test_old_key_names_are_never_read() {
        var path = writeIni({ lockup: 0, plateLight: 1 })
        createTemporaryObject(prefsComp, testCase, { devTools: true, fileName: path })
        compare(Theme.logoLockup, 2)
        compare(Theme.logoPlateLight, 0)
    }

    function test_bad_values_fall_back_to_defaults_data() {
        return [
            { tag: "draft above its range", key: "draft", value: 7, prop: "logoDraft", want: 3 },
            { tag: "draft not a number", key: "draft", value: "three", prop: "logoDraft", want: 3 },
            { tag: "scale below its range", key: "scale", value: 0.1, prop: "logoScale", want: 1.5 },
            { tag: "scale not a number", key: "scale", value: "big", prop: "logoScale", want: 1.5 },
            { tag: "scale infinite", key: "scale", value: "inf", prop: "logoScale", want: 1.5 },
            { tag: "plateX not a number", key: "plateX", value: "left", prop: "logoPlateX", want: -0.105 },
            { tag: "plate a fraction", key: "plate", value: "2.5", prop: "logoPlate", want: 0 },
            { tag: "lockup3 negative", key: "lockup3", value: -1, prop: "logoLockup", want: 2 },
            { tag: "leafTip above its range", key: "leafTip", value: 0.5, prop: "logoLeafTip", want: 0.06 },
            { tag: "in range is taken", key: "leafTip", value: 0.2, prop: "logoLeafTip", want: 0.2 }
        ]
    }
    function test_bad_values_fall_back_to_defaults(row) {
        var v = {}
        v[row.key] = row.value
        var path = writeIni(v)
        createTemporaryObject(prefsComp, testCase, { devTools: true, fileName: path })
        fuzzyCompare(themeValue(row.prop), row.want, 1e-9)
    }

    function test_stored_choices_reach_the_theme_and_the_file() {
        var path = writeIni({})
        var prefs = createTemporaryObject(prefsComp, testCase, { devTools: true, fileName: path })
        verify(prefs.storeStyled("lockup", 0))
        compare(prefs.group.lockup3, 0)
        compare(Theme.logoLockup, 0)
        verify(prefs.storeStyled("plateLight", 3))
        compare(prefs.group.plateLight2, 3)
        compare(Theme.logoPlateLight, 3)
        prefs.storePicked(2, 4)
        compare(Theme.logoDraft, 2)
        compare(Theme.logoPlate, 4)
        prefs.storeScaled(1.25)
        compare(Theme.logoScale, 1.25)
        verify(!prefs.storeStyled("tile", false))
        // The group writes its changes back a moment later, and at the latest when it goes.
        prefs.destroy()
        var reader = null
        tryVerify(function() {
            reader = createTemporaryObject(writerComp, testCase, { fileName: path })
            return reader.value("lockup3") !== undefined
        }, 10000)
        compare(Number(reader.value("lockup3")), 0)
        compare(Number(reader.value("plateLight2")), 3)
        compare(reader.value("lockup"), undefined)
        compare(Number(reader.value("scale")), 1.25)
    }

    function test_stored_choices_wait_while_developer_tools_are_off() {
        var path = writeIni({})
        var prefs = createTemporaryObject(prefsComp, testCase, { devTools: false, fileName: path })
        prefs.storePicked(1, 2)
        compare(prefs.group.draft, 1)
        compare(Theme.logoDraft, 3)
        compare(Theme.logoPlate, 0)
    }
}
