import QtQuick
import Sesquin
import "../theme/logo_looks.js" as LogoLooks

// The Logo drafts window's remembered choice: the [logoDrafts] group of window.ini in the data
// folder, and, only while the developer tools are on, one binding per stored key onto its
// Theme setting. With the developer tools off the Theme defaults stand whatever the file holds.
// The main window keeps one of these and hands it the Logo drafts window's signals.
QtObject {
    id: prefs

    property bool devTools: backend.devTools
    property string fileName: backend.appDataDir + "/window.ini"

    // (Theme property, stored key) pairs, in binding order.
    readonly property var logoKeys: LogoLooks.storedKeys.map(function(r) { return [r.prop, r.key] })

    property WindowIni group: WindowIni {
        fileName: prefs.fileName
        category: "logoDrafts"
        property int draft: 3
        property int plate: 0
        property real scale: 1.5
        property int shape: 3
        property real plateSize: 0.62
        property int platePos: 0
        property int finish: 2
        property int outline: 0
        property int outlineMode: 0
        property int outlineColor: 1
        property int sameOnLight: 0
        property int lockup3: 2
        property real plateX: -0.105
        property real plateY: 0.055
        property real plateRot: 0
        property int leafStyle: 1
        property real leafWidth: 0.61
        property real leafConcave: 0.71
        property real leafTip: 0.06
        property int ink: 1
        property int plateLight2: 0
        property real leafVein: 0
    }

    property Instantiator binder: Instantiator {
        model: prefs.devTools ? LogoLooks.storedKeys : []
        delegate: Binding {
            target: Theme
            property: modelData.prop
            value: LogoLooks.storedValue(modelData, prefs.group[modelData.key])
        }
    }

    // Stores one choice under its key ("lockup" as lockup3, "plateLight" as plateLight2);
    // false for a key the group does not hold.
    function store(key, value) {
        var k = LogoLooks.storedKey(key)
        for (var i = 0; i < LogoLooks.storedKeys.length; ++i) {
            if (LogoLooks.storedKeys[i].key === k) {
                group[k] = value
                return true
            }
        }
        return false
    }

    function storePicked(draft, plate) {
        store("draft", draft)
        store("plate", plate)
    }
    function storeScaled(scale) {
        store("scale", scale)
    }
    function storeStyled(key, value) {
        return store(key, value)
    }
}
