import QtQuick
import QtQuick.Controls
import Sesquin

// App settings: the look, the text size (applied by starting vantrel again), usage summaries,
// the offer after an unexpected end, the update check at launch, and where the settings live.
// Every choice is saved at once, except the text size, which waits for "Apply and restart";
// closing the window without applying puts the size back.
HouseDialog {
    id: dialog
    objectName: "appSettings"

    // The window a larger text size must still fit on its screen.
    property var host: null
    // Set just before restartRequested(); a size chosen but not applied is put back at close
    // while this is false.
    property bool applying: false
    // The text size setting as it was when the window opened.
    property int sizeAtOpen: 100
    readonly property bool sizePending: backend.textScale !== backend.textScaleNow

    signal usageSummaryRequested()
    signal checkForUpdatesRequested()
    signal restartRequested()

    title: "App settings"
    width: 520

    function fits(scale) {
        return backend.textScaleFits(host, scale)
    }
    function pickSize(scale) {
        if (fits(scale))
            backend.textScale = scale
    }
    // The look the Look row shows lit: the saved one, or the one being picked while it is put in.
    property string picking: ""
    readonly property int lookShown: {
        var mode = picking !== "" ? picking : backend.themeMode
        return mode === "light" ? 1 : mode === "system" ? 2 : 0
    }
    // A new look lands in one frame: the durations are zeroed before the mode moves, and the
    // picked button is lit before the window's colours turn (whatever else heard of the mode
    // first), so it never takes the new look's colour of a button not picked.
    function pickTheme(mode) {
        if (backend.themeMode === mode)
            return
        Theme.beginSwitch()
        picking = mode
        backend.themeMode = mode
        picking = ""
    }
    function applySize() {
        applying = true
        restartRequested()
    }

    onAboutToShow: {
        applying = false
        sizeAtOpen = backend.textScale
    }
    onClosed: {
        if (!applying && backend.textScale !== sizeAtOpen)
            backend.textScale = sizeAtOpen
    }

    component Heading: Text {
        textFormat: Text.PlainText
        color: Theme.textFaint
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        font.weight: Font.DemiBold
    }

    Heading { text: "Look" }
    Row {
        Choice {
            objectName: "themeDark"
            label: "Dark"
            value: 0
            current: dialog.lookShown
            onPicked: dialog.pickTheme("dark")
        }
        Choice {
            objectName: "themeLight"
            label: "Light"
            value: 1
            current: dialog.lookShown
            onPicked: dialog.pickTheme("light")
        }
        Choice {
            objectName: "themeSystem"
            label: "System"
            value: 2
            current: dialog.lookShown
            onPicked: dialog.pickTheme("system")
        }
    }

    Heading { text: "Text size" }
    Row {
        spacing: Theme.s3
        Row {
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: [100, 125, 150]
                Choice {
                    required property int modelData
                    objectName: "textSize" + modelData
                    label: modelData + "%"
                    value: modelData
                    current: backend.textScale
                    enabled: dialog.fits(modelData)
                    opacity: enabled ? 1 : 0.4
                    onPicked: dialog.pickSize(modelData)
                }
            }
        }
        TextButton {
            objectName: "applySize"
            anchors.verticalCenter: parent.verticalCenter
            opacity: dialog.sizePending ? 1 : 0
            enabled: dialog.sizePending && !dialog.applying
            label: "Apply and restart"
            primary: true
            onClicked: dialog.applySize()
        }
    }
    DialogText {
        objectName: "sizeLine"
        width: parent.width
        visible: text !== ""
        text: dialog.sizePending ? "vantrel starts again to change the text size; the queue is kept."
            : !dialog.fits(150) ? "The dimmed sizes are too large for this screen." : ""
    }

    Item { width: 1; height: Theme.s1 }
    Toggle {
        objectName: "usageToggle"
        width: parent.width
        label: "Share anonymous usage summaries"
        line: "After each conversion: what was counted in the session and what became of its plug-ins. Nothing personal."
        lineOff: "Nothing is sent."
        checked: backend.usageShare
        onToggled: function(on) { backend.usageShare = on }
    }
    DialogLink {
        objectName: "showLastSummary"
        x: 34 + Theme.s3
        text: "Show the last summary sent"
        onClicked: dialog.usageSummaryRequested()
    }
    Toggle {
        objectName: "crashToggle"
        width: parent.width
        label: "Offer a report after vantrel closes unexpectedly"
        line: "At the next start vantrel asks whether to write a report. Nothing is sent automatically."
        lineOff: "vantrel does not ask."
        checked: backend.crashOffer
        onToggled: function(on) { backend.crashOffer = on }
    }
    Item {
        width: parent.width
        height: launchToggle.height
        Toggle {
            id: launchToggle
            objectName: "launchCheckToggle"
            width: parent.width - checkNow.width - Theme.s3
            label: "Check for updates at launch"
            line: "A quiet check a few seconds after start; a window opens only for a newer version."
            lineOff: "vantrel checks only when asked."
            checked: backend.checkUpdatesOnLaunch
            onToggled: function(on) { backend.checkUpdatesOnLaunch = on }
        }
        TextButton {
            id: checkNow
            objectName: "checkNow"
            anchors.right: parent.right
            label: "Check now"
            onClicked: dialog.checkForUpdatesRequested()
        }
    }

    Item { width: 1; height: Theme.s1 }
    DialogText { width: parent.width; text: "Settings are kept in this folder:" }
    DialogLink {
        objectName: "settingsFolder"
        width: Math.min(implicitWidth, parent.width)
        // Shown as the drawer's header shows it: with the platform's own separators.
        text: Qt.platform.os === "windows" ? String(backend.appDataDir).replace(/\//g, "\\")
                                           : backend.appDataDir
        font.family: Theme.monoFont
        onClicked: backend.openPath(backend.appDataDir)
    }

    Item {
        width: parent.width
        height: done.height + Theme.s2
        TextButton {
            id: done
            objectName: "appSettingsDone"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            label: "Done"
            primary: true
            onClicked: dialog.close()
        }
    }
}
