import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// Named settings of two kinds that never mix: presets of the settings strip, and presets of
// one session's own settings. Saves, replaces, applies, lets go of and deletes them; every
// preset lives in the backend, and the window asks again after each action.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "presetDialog"

    property int forRow: -1
    property string rowName: ""
    property bool row: false
    property int stamp: 0
    // The session the window is open for, found again by its serial when rows before it leave.
    property int serial: 0
    // The names of the shown kind; replaced only when they differ, so the rows (and an armed
    // Delete) stay as they are when an action leaves the list alone.
    property var names: []
    readonly property string namesNow: { dialog.stamp; backend.presetRev; return JSON.stringify(backend.presetNames(dialog.row)) }
    onNamesNowChanged: if (JSON.stringify(names) !== namesNow) names = JSON.parse(namesNow)
    readonly property alias nameInput: nameField
    readonly property alias presetList: list
    // A name typed into "Save as" and not saved when the window closed (by Escape or a press
    // outside), with the kind it was typed for: the next opening for that kind shows it again.
    property string draftName: ""
    property bool draftRow: false
    readonly property string typedName: nameField.text.trim()
    readonly property bool typedExists: { dialog.stamp; backend.presetRev; return typedName !== "" && backend.presetExists(typedName, dialog.row) }

    function openFor(i, name) {
        forRow = i === undefined || i === null ? -1 : i
        rowName = name === undefined || name === null ? "" : String(name)
        serial = forRow >= 0 ? backend.rowSerial(forRow) : 0
        row = forRow >= 0
        nameField.text = draftName !== "" && draftRow === row ? draftName : ""
        draftName = ""
        stamp += 1
        open()
    }
    // Done: a name typed into "Save as" is saved first (the button says so), then the window
    // closes.
    function done() {
        if (typedName !== "")
            saveNow()
        close()
    }
    function saveNow() {
        var name = nameField.text.trim()
        if (name === "")
            return
        backend.savePreset(name, row, forRow)
        nameField.text = ""
        stamp += 1
    }
    function pickRow(name, active) {
        content.forceActiveFocus()
        if (active)
            backend.clearPreset(row, forRow)
        else
            backend.applyPreset(name, row, forRow)
        stamp += 1
    }

    Connections {
        target: backend
        function onQueueChanged() {
            if (!dialog.visible || dialog.serial <= 0)
                return
            var now = backend.rowOfSerial(dialog.serial)
            if (now < 0) {
                // The session left the queue: only the strip's presets are left to show.
                dialog.serial = 0
                dialog.forRow = -1
                dialog.rowName = ""
                dialog.row = false
                dialog.stamp += 1
            } else if (now !== dialog.forRow) {
                dialog.forRow = now
            }
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: 620
    width: implicitWidth
    modal: true
    focus: true
    padding: Theme.s6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: dialog; blankClickEndsTyping: true }
    }

    component Pick: Rectangle {
        id: pick
        property string label: ""
        property bool on: false
        signal picked()
        implicitWidth: pickText.implicitWidth + 2 * Theme.s3
        implicitHeight: 24
        radius: Theme.radiusSmall
        color: on ? Theme.accentDim : (pickArea.containsMouse ? Theme.hover : Theme.surface)
        border.width: 1
        border.color: on ? Theme.accent : Theme.controlBorder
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
            cursorShape: Qt.PointingHandCursor
            onClicked: pick.picked()
        }
    }

    component Rule: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.rule
    }

    contentItem: Item {
        id: content
        implicitHeight: col.implicitHeight

        ColumnLayout {
            id: col
            width: parent.width
            spacing: Theme.s3

            Text {
                objectName: "presetsTitle"
                text: "Presets"
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeTitle
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "presetsKind"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: dialog.row
                      ? "Presets for a session. Applying a preset changes " + dialog.rowName
                        + (backend.queueMarkedCount > 1 ? " and every other highlighted session." : ".")
                      : "Presets for the settings strip. Destination and copy-audio settings are not changed."
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }
            Row {
                objectName: "kindPills"
                visible: dialog.forRow >= 0
                spacing: Theme.s2
                Pick {
                    objectName: "stripPill"
                    label: "The settings strip"
                    on: !dialog.row
                    onPicked: { dialog.row = false; dialog.stamp += 1 }
                }
                Pick {
                    objectName: "sessionPill"
                    label: dialog.rowName === "" ? "This session" : "This session (" + dialog.rowName + ")"
                    on: dialog.row
                    onPicked: { dialog.row = true; dialog.stamp += 1 }
                }
            }
            Rule {}
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.s2
                Text {
                    text: "Save as"
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSize
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 28
                    radius: Theme.radiusSmall
                    color: Theme.surface
                    border.width: 1
                    border.color: nameField.activeFocus ? Theme.accent : Theme.border
                    Behavior on border.color { ColorAnimation { duration: Theme.fast } }
                    TextInput {
                        id: nameField
                        objectName: "presetName"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: Theme.s2
                        anchors.rightMargin: Theme.s2
                        anchors.verticalCenter: parent.verticalCenter
                        clip: true
                        maximumLength: 60
                        color: Theme.text
                        selectionColor: Theme.selection
                        selectedTextColor: Theme.text
                        selectByMouse: true
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSize
                        Keys.onReturnPressed: function(event) { event.accepted = true; dialog.saveNow() }
                        Keys.onEnterPressed: function(event) { event.accepted = true; dialog.saveNow() }
                        IBeamArea {}
                        EditMenu {}
                    }
                }
                TextButton {
                    objectName: "saveButton"
                    primary: true
                    label: { dialog.stamp; backend.presetRev; return backend.presetExists(nameField.text, dialog.row) ? "Replace" : "Save" }
                    enabled: nameField.text.trim() !== ""
                    onClicked: dialog.saveNow()
                }
            }
            Rule {}
            Text {
                objectName: "noPresets"
                Layout.fillWidth: true
                visible: dialog.names.length === 0
                wrapMode: Text.WordWrap
                text: "No presets. Enter a name above and press Save to store the current settings."
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }
            ListView {
                id: list
                objectName: "presetList"
                visible: dialog.names.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 260)
                clip: true
                spacing: 2
                boundsBehavior: Flickable.StopAtBounds
                model: dialog.names
                readonly property bool scrolls: contentHeight > height + 1
                ScrollBar.vertical: ScrollBar {
                    policy: list.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                BriskWheel { target: list }

                delegate: Rectangle {
                    id: presetRow
                    required property string modelData
                    required property int index
                    objectName: "presetRow_" + modelData
                    readonly property string name: modelData
                    readonly property bool active: {
                        dialog.stamp; backend.presetRev; backend.flaggedText; backend.queueCount
                        dialog.row; dialog.forRow
                        return backend.activePreset(dialog.row, dialog.forRow) === name
                    }
                    readonly property int n: { dialog.stamp; backend.presetRev; return backend.presetChangeCount(name, dialog.row) }
                    readonly property bool clickable: dialog.row || !backend.settingsLocked
                    property bool armed: false
                    width: list.width
                    height: 40
                    radius: Theme.radiusSmall
                    color: active ? Theme.accentDim : (rowArea.containsMouse ? Theme.hover : Theme.clear(Theme.hover))
                    border.width: 1
                    border.color: active ? Theme.accent : "transparent"
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                    Behavior on border.color { ColorAnimation { duration: Theme.fast } }

                    Timer {
                        id: disarm
                        interval: 2500
                        onTriggered: presetRow.armed = false
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: presetRow.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: if (presetRow.clickable) dialog.pickRow(presetRow.name, presetRow.active)
                    }
                    ToolTip.visible: rowArea.containsMouse && presetRow.clickable && Theme.popupsOpen <= 1
                    ToolTip.delay: 1100
                    ToolTip.text: {
                        dialog.stamp
                        var hint = !presetRow.active ? "Click to put these settings on"
                                 : dialog.row ? "Applied. Click again to follow the settings strip."
                                              : "Applied. Click again to restore the defaults."
                        return backend.presetSummary(presetRow.name, dialog.row) + "\n\n" + hint
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.s3
                        anchors.rightMargin: Theme.s2
                        spacing: Theme.s2
                        Column {
                            Layout.fillWidth: true
                            Text {
                                width: parent.width
                                text: presetRow.name
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                color: Theme.text
                                font.family: Theme.uiFont
                                font.pixelSize: Theme.fontSize
                            }
                            Text {
                                objectName: "countLine"
                                width: parent.width
                                text: presetRow.n === 0 ? "nothing pinned"
                                                        : presetRow.n === 1 ? "1 setting" : presetRow.n + " settings"
                                elide: Text.ElideRight
                                color: Theme.textFaint
                                font.family: Theme.uiFont
                                font.pixelSize: 11
                            }
                        }
                        TextButton {
                            objectName: "renameButton"
                            label: "Rename"
                            onClicked: {
                                nameField.text = presetRow.name
                                nameField.forceActiveFocus()
                                nameField.selectAll()
                            }
                        }
                        TextButton {
                            objectName: "deleteButton"
                            danger: true
                            label: presetRow.armed ? "Sure?" : "Delete"
                            onClicked: {
                                if (!presetRow.armed) {
                                    presetRow.armed = true
                                    disarm.restart()
                                    return
                                }
                                presetRow.armed = false
                                disarm.stop()
                                // The row goes with its preset: what follows uses locals only.
                                var owner = dialog
                                backend.deletePreset(presetRow.name, owner.row)
                                owner.stamp += 1
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.s2
                Item { Layout.fillWidth: true }
                TextButton {
                    objectName: "presetsDone"
                    primary: true
                    label: dialog.typedName === "" ? "Done"
                         : dialog.typedExists ? "Replace and close" : "Save and close"
                    onClicked: dialog.done()
                }
            }
        }
    }

    onOpened: {
        nameField.forceActiveFocus()
        nameField.selectAll()
    }
    onClosed: {
        draftName = nameField.text.trim()
        draftRow = row
    }
}
