import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Sesquin

// One queued session's own settings over the settings strip: each switch and mode follows the
// strip or is pinned, plus the session's name suffix, destination and report folder, copy and
// paste of settings and a way to the presets. Changes land on the row at once (on every
// highlighted row when the row is one of them); Done keeps them, × and Escape put the queue
// back as the window found it.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "rowSettingsDialog"

    property int forRow: -1
    property string rowName: ""
    property int count: 1
    property int stamp: 0
    property bool cancelling: false
    // The session the window is open on, found again by its serial when rows before it leave.
    property int serial: 0

    readonly property int changed: { dialog.stamp; return backend.rowOverrideCount(dialog.forRow) }
    readonly property bool ownDest: { dialog.stamp; return backend.rowDestOverridden(dialog.forRow) }
    readonly property bool ownReport: { dialog.stamp; return backend.rowReportOverridden(dialog.forRow) }
    readonly property bool suffixPinned: { dialog.stamp; return backend.rowSuffixPinned(dialog.forRow) }
    readonly property alias suffixField: suffixInput
    readonly property alias body: bodyView

    readonly property var toggles: [
        { key: "content.no_click", label: "Leave out Click tracks" },
        { key: "content.skip_hidden", label: "Leave out hidden tracks" },
        { key: "content.skip_inactive", label: "Leave out inactive tracks" },
        { key: "tracks.keep_frozen", label: "Keep frozen tracks frozen" },
        { key: "fades.plain", label: "Use REAPER fades only" },
        { key: "content.drop_alt_takes", label: "Drop alternate takes" },
        { key: "content.no_stretch", label: "Ignore elastic audio" },
        { key: "timeline.tempo_ramps", label: "Tempo ramps as ramps" },
        { key: "midi.keep_inaudible", label: "Play MIDI notes Pro Tools silences" },
        { key: "midi.truncate_to_clip", label: "Cut MIDI notes at clip edge" },
        { key: "master.plain", label: "Keep the master fader on REAPER's master" },
        { key: "fx.no_stand_ins", label: "Replace Avid plug-ins with REAPER's", invert: true },
        { key: "fx.prefer_clap", label: "Prefer CLAP builds" },
        { key: "fx.no_placeholders", label: "Leave out plug-ins REAPER doesn't have" },
        { key: "color.no_track", label: "Leave out track colors" },
        { key: "color.no_clip", label: "Leave out clip colors" }
    ]
    readonly property var modes: [
        { key: "comments.mode", label: "Track comments go to", names: ["Project notes", "Item", "Nowhere"] },
        { key: "fx.bypassed", label: "Bypassed plug-ins are", names: ["Kept, bypassed", "Offline", "Left out"] }
    ]

    signal presetsRequested(int row, string name)
    signal chooseFolder(int row)
    signal chooseReportFolder(int row)

    function openFor(i, name) {
        forRow = i
        rowName = name === undefined || name === null ? "" : String(name)
        count = backend.selectionCountFor(i)
        stamp += 1
        cancelling = false
        serial = backend.rowSerial(i)
        backend.beginRowEdit()
        suffixInput.text = shownSuffix()
        open()
    }
    function cancel() {
        cancelling = true
        backend.cancelRowEdit()
        close()
    }
    function done() { close() }

    // What the suffix field shows when nobody is typing: the pinned suffix, else the strip's.
    function shownSuffix() {
        if (forRow < 0)
            return ""
        return backend.rowSuffixPinned(forRow) ? backend.rowOverride(forRow, "output.suffix")
                                               : backend.nameSuffix
    }
    function commitSuffix() {
        if (forRow < 0)
            return
        if (suffixInput.text !== shownSuffix()) {
            backend.pinRowSuffix(forRow, suffixInput.text)
            stamp += 1
        }
    }
    function pin(key, value) {
        backend.setRowOverride(forRow, key, value)
    }
    // Lets go of the suffix field; losing the focus commits it.
    function dropFocus() { dialog.contentItem.forceActiveFocus() }

    onStampChanged: if (!suffixInput.activeFocus || cancelling) suffixInput.text = shownSuffix()

    Connections {
        target: backend
        function onQueueChanged() {
            if (dialog.visible && dialog.serial > 0) {
                var now = backend.rowOfSerial(dialog.serial)
                if (now < 0) {
                    // The session left the queue (a run converted it): nothing to show or pin.
                    dialog.cancelling = true
                    dialog.forRow = -1
                    dialog.close()
                } else if (now !== dialog.forRow) {
                    dialog.forRow = now
                }
            }
            dialog.stamp += 1
        }
        function onSettingsChanged() { dialog.stamp += 1 }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: 720
    width: 720
    modal: true
    focus: true
    padding: Theme.s6
    closePolicy: Popup.NoAutoClose

    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: dialog; blankClickEndsTyping: true }
    }

    // One choice pill: lit while the stored value is its own.
    component Pick: Rectangle {
        id: pick
        property string label: ""
        property string value: ""
        property string current: "\u0001"
        property bool inert: false
        readonly property bool on: current === value
        signal picked(string v)
        implicitWidth: pickText.implicitWidth + 2 * Theme.s3
        implicitHeight: 24
        color: on ? Theme.accentDim : (pickArea.containsMouse && !inert ? Theme.hover : Theme.surface)
        border.color: on ? Theme.accent : Theme.controlBorder
        border.width: 1
        opacity: enabled ? 1 : 0.4
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        Text {
            id: pickText
            anchors.centerIn: parent
            text: pick.label
            color: pick.on ? Theme.text : Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: 11
        }
        MouseArea {
            id: pickArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: !pick.inert
            cursorShape: Qt.PointingHandCursor
            onClicked: pick.picked(pick.value)
        }
    }

    // The label of a line: bright while the session has its own value.
    component LineLabel: Text {
        property bool own: false
        color: own ? Theme.text : Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSize
        elide: Text.ElideRight
        Layout.alignment: Qt.AlignVCenter
    }

    component Rule: Item {
        Layout.fillWidth: true
        implicitHeight: 1 + 2 * Theme.s1
        Rectangle { y: Theme.s1; width: parent.width; height: 1; color: Theme.rule }
    }

    contentItem: Item {
        id: content
        implicitHeight: col.implicitHeight
        Keys.onEscapePressed: function(event) { event.accepted = true; dialog.cancel() }
        Keys.onReturnPressed: function(event) { event.accepted = true; dialog.done() }
        Keys.onEnterPressed: function(event) { event.accepted = true; dialog.done() }

        ColumnLayout {
            id: col
            width: parent.width
            spacing: Theme.s3

            RowLayout {
                id: titleRow
                Layout.fillWidth: true
                spacing: Theme.s2
                Text {
                    objectName: "rowSettingsTitle"
                    Layout.fillWidth: true
                    text: dialog.count > 1 ? "Customize settings for " + dialog.count + " sessions"
                                           : "Customize settings for " + Theme.shortName(dialog.rowName, 60)
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeTitle
                    font.weight: Font.DemiBold
                }
                CloseX {
                    objectName: "rowSettingsClose"
                    tip: "Close and discard changes"
                    onClicked: dialog.cancel()
                }
            }

            Text {
                id: summary
                objectName: "rowSettingsSummary"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: dialog.changed === 0
                      ? "All settings follow the settings strip. Choose On or Off to pin a setting for this session."
                      : dialog.changed === 1 ? "1 setting is pinned for this session; the rest follow the strip."
                                             : dialog.changed + " settings are pinned for this session; the rest follow the strip."
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }

            Rule { id: topRule }

            Flickable {
                id: bodyView
                objectName: "rowSettingsBody"
                // The card is drawn inside the main window, so the body's room is the window's
                // height less the card's other lines and a margin above and below the card.
                readonly property real windowHeight: dialog.parent ? dialog.parent.height
                                                                   : Screen.desktopAvailableHeight
                readonly property real chrome: dialog.topPadding + dialog.bottomPadding
                                               + titleRow.implicitHeight + summary.implicitHeight
                                               + topRule.implicitHeight + buttonRow.implicitHeight
                                               + 4 * col.spacing + 2 * Theme.s4
                readonly property real most: Math.max(240, windowHeight - chrome)
                readonly property bool scrolls: lines.implicitHeight > height + 1
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(lines.implicitHeight, most)
                contentWidth: width
                contentHeight: lines.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.VerticalFlick
                ScrollBar.vertical: ScrollBar {
                    policy: bodyView.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                BriskWheel { target: bodyView }

                ColumnLayout {
                    id: lines
                    width: bodyView.width - (bodyView.scrolls ? 14 : 0)
                    spacing: Theme.s3

                    Repeater {
                        model: dialog.toggles
                        delegate: RowLayout {
                            id: sw
                            required property var modelData
                            required property int index
                            objectName: "switchLine_" + modelData.key
                            readonly property string stored: { dialog.stamp; return backend.rowOverride(dialog.forRow, modelData.key) }
                            readonly property bool stripOn: {
                                dialog.stamp
                                var on = backend.globalSetting(modelData.key) === "1"
                                return modelData.invert ? !on : on
                            }
                            Layout.fillWidth: true
                            spacing: Theme.s2
                            LineLabel {
                                Layout.fillWidth: true
                                own: sw.stored !== ""
                                text: sw.modelData.label
                            }
                            Dot { size: 6; visible: sw.stored !== ""; Layout.alignment: Qt.AlignVCenter }
                            Pick {
                                objectName: "follow"
                                label: "Follows strip \u00b7 " + (sw.stripOn ? "on" : "off")
                                value: ""
                                current: sw.stored
                                onPicked: function(v) { dialog.pin(sw.modelData.key, v) }
                            }
                            Pick {
                                objectName: "on"
                                label: "On"
                                value: sw.modelData.invert ? "0" : "1"
                                current: sw.stored
                                onPicked: function(v) { dialog.pin(sw.modelData.key, v) }
                            }
                            Pick {
                                objectName: "off"
                                label: "Off"
                                value: sw.modelData.invert ? "1" : "0"
                                current: sw.stored
                                onPicked: function(v) { dialog.pin(sw.modelData.key, v) }
                            }
                        }
                    }

                    Rule {}

                    Repeater {
                        model: dialog.modes
                        delegate: RowLayout {
                            id: md
                            required property var modelData
                            objectName: "modeLine_" + modelData.key
                            readonly property string stored: { dialog.stamp; return backend.rowOverride(dialog.forRow, modelData.key) }
                            readonly property int strip: {
                                dialog.stamp
                                var n = parseInt(backend.globalSetting(modelData.key), 10)
                                return isNaN(n) || n < 0 || n > 2 ? 0 : n
                            }
                            Layout.fillWidth: true
                            spacing: Theme.s2
                            LineLabel {
                                Layout.fillWidth: true
                                own: md.stored !== ""
                                text: md.modelData.label
                            }
                            Dot { size: 6; visible: md.stored !== ""; Layout.alignment: Qt.AlignVCenter }
                            Pick {
                                objectName: "follow"
                                label: "Follows strip \u00b7 " + md.modelData.names[md.strip]
                                value: ""
                                current: md.stored
                                onPicked: function(v) { dialog.pin(md.modelData.key, v) }
                            }
                            Repeater {
                                model: 3
                                delegate: Pick {
                                    required property int index
                                    objectName: "mode" + index
                                    label: md.modelData.names[index]
                                    value: String(index)
                                    current: md.stored
                                    onPicked: function(v) { dialog.pin(md.modelData.key, v) }
                                }
                            }
                        }
                    }

                    Rule {}

                    RowLayout {
                        objectName: "suffixLine"
                        Layout.fillWidth: true
                        spacing: Theme.s2
                        LineLabel {
                            Layout.preferredWidth: 104
                            own: dialog.suffixPinned
                            text: "Name suffix"
                        }
                        Rectangle {
                            id: suffixBox
                            Layout.preferredWidth: 150
                            Layout.preferredHeight: 24
                            color: Theme.surface
                            radius: Theme.radiusSmall
                            border.width: 1
                            border.color: suffixInput.activeFocus ? Theme.accent : Theme.border
                            Behavior on border.color { ColorAnimation { duration: Theme.fast } }
                            TextInput {
                                id: suffixInput
                                objectName: "suffixInput"
                                x: Theme.s2
                                width: parent.width - 2 * Theme.s2
                                anchors.verticalCenter: parent.verticalCenter
                                clip: true
                                maximumLength: 40
                                color: Theme.text
                                selectionColor: Theme.selection
                                selectedTextColor: Theme.text
                                selectByMouse: true
                                font.family: Theme.uiFont
                                font.pixelSize: 11
                                // The focus moves once the key is handled, so this key is not Done too.
                                Keys.onReturnPressed: function(event) { event.accepted = true; Qt.callLater(dialog.dropFocus) }
                                Keys.onEnterPressed: function(event) { event.accepted = true; Qt.callLater(dialog.dropFocus) }
                                Keys.onEscapePressed: function(event) { event.accepted = true; dialog.cancel() }
                                onActiveFocusChanged: if (!activeFocus && !dialog.cancelling && dialog.visible) dialog.commitSuffix()
                                IBeamArea {}
                                EditMenu {}
                            }
                            Text {
                                objectName: "suffixNone"
                                x: suffixInput.x
                                anchors.verticalCenter: parent.verticalCenter
                                visible: suffixInput.text === "" && !suffixInput.activeFocus
                                text: "none"
                                color: Theme.textFaint
                                font: suffixInput.font
                            }
                        }
                        Text {
                            objectName: "projectFile"
                            Layout.fillWidth: true
                            text: { dialog.stamp; return backend.rowDisplayName(dialog.forRow) + ".rpp" }
                            elide: Text.ElideMiddle
                            textFormat: Text.PlainText
                            color: Theme.textMuted
                            font.family: Theme.monoFont
                            font.pixelSize: 11
                        }
                        Dot { size: 6; visible: dialog.suffixPinned; Layout.alignment: Qt.AlignVCenter }
                        Pick {
                            objectName: "suffixFollow"
                            readonly property string strip: { dialog.stamp; return backend.nameSuffix }
                            label: "Follows strip \u00b7 " + (strip === "" ? "none" : strip)
                            value: ""
                            current: dialog.suffixPinned ? "\u0001" : ""
                            onPicked: function(v) {
                                backend.setRowOverride(dialog.forRow, "output.suffix", v)
                                dialog.stamp += 1
                            }
                        }
                    }

                    RowLayout {
                        objectName: "destLine"
                        Layout.fillWidth: true
                        spacing: Theme.s2
                        LineLabel {
                            Layout.preferredWidth: 104
                            own: dialog.ownDest
                            text: "Goes to"
                        }
                        Text {
                            objectName: "destFolder"
                            Layout.fillWidth: true
                            text: { dialog.stamp; return backend.rowDestination(dialog.forRow) }
                            elide: Text.ElideMiddle
                            textFormat: Text.PlainText
                            color: Theme.textMuted
                            font.family: Theme.monoFont
                            font.pixelSize: 11
                        }
                        Dot { size: 6; visible: dialog.ownDest; Layout.alignment: Qt.AlignVCenter }
                        Pick {
                            objectName: "destStatus"
                            inert: true
                            label: dialog.ownDest ? "Chosen for this session" : "Follows strip"
                            current: value
                        }
                        Pick {
                            objectName: "destChoose"
                            label: "Choose a folder\u2026"
                            onPicked: dialog.chooseFolder(dialog.forRow)
                        }
                        Pick {
                            objectName: "destDefault"
                            label: "Use default"
                            enabled: dialog.ownDest
                            onPicked: backend.clearRowDestination(dialog.forRow)
                        }
                    }

                    RowLayout {
                        objectName: "reportLine"
                        Layout.fillWidth: true
                        spacing: Theme.s2
                        LineLabel {
                            Layout.preferredWidth: 104
                            own: dialog.ownReport
                            text: "Report goes to"
                        }
                        Text {
                            objectName: "reportFolder"
                            Layout.fillWidth: true
                            text: {
                                dialog.stamp
                                return dialog.ownReport ? backend.rowReportDir(dialog.forRow) : "Beside project"
                            }
                            elide: Text.ElideMiddle
                            textFormat: Text.PlainText
                            color: Theme.textMuted
                            font.family: Theme.monoFont
                            font.pixelSize: 11
                        }
                        Dot { size: 6; visible: dialog.ownReport; Layout.alignment: Qt.AlignVCenter }
                        Pick {
                            objectName: "reportStatus"
                            inert: true
                            label: dialog.ownReport ? "Chosen for this session" : "With project"
                            current: value
                        }
                        Pick {
                            objectName: "reportChoose"
                            label: "Choose a folder\u2026"
                            onPicked: dialog.chooseReportFolder(dialog.forRow)
                        }
                        Pick {
                            objectName: "reportBeside"
                            label: "Keep beside project"
                            enabled: dialog.ownReport
                            onPicked: backend.clearRowReportDir(dialog.forRow)
                        }
                    }
                }
            }

            RowLayout {
                id: buttonRow
                Layout.fillWidth: true
                spacing: Theme.s2
                TextButton {
                    objectName: "presetsButton"
                    label: "Presets\u2026"
                    onClicked: dialog.presetsRequested(dialog.forRow, dialog.rowName)
                }
                TextButton {
                    objectName: "copySettings"
                    label: "Copy settings"
                    onClicked: backend.copyRowSettings(dialog.forRow)
                }
                TextButton {
                    objectName: "pasteSettings"
                    label: "Paste settings"
                    enabled: backend.hasCopiedSettings
                    onClicked: {
                        backend.pasteRowSettings(dialog.forRow)
                        dialog.stamp += 1
                    }
                }
                Item { Layout.fillWidth: true }
                TextButton {
                    objectName: "restoreDefaults"
                    label: "Restore defaults"
                    enabled: dialog.changed > 0 || dialog.ownDest || dialog.ownReport
                    onClicked: backend.restoreRowDefaults(dialog.forRow)
                }
                TextButton {
                    objectName: "rowSettingsDone"
                    primary: true
                    label: "Done"
                    onClicked: dialog.done()
                }
            }
        }
    }

    onAboutToHide: if (!cancelling) commitSuffix()
    onOpened: {
        bodyView.contentY = 0
        content.forceActiveFocus()
    }
}
