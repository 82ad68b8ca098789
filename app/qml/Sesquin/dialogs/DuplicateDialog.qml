import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Sesquin

// Copies of one queued session, each with its own name, folder and settings. The copies are
// real queue rows from the moment the window opens, edited in place and kept out of sight
// until Make; the whole window is one undo step, and any other way out takes them back.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "duplicateDialog"

    signal editSettings(int row, string name)

    property var sources: []
    property int count: 1
    property var rows: []
    property var names: []
    property var dests: []
    readonly property int madeCount: rows.length
    property bool live: false
    property int stamp: 0
    readonly property int maxTotal: 50
    readonly property int maxCount: sources.length === 0 ? maxTotal
                                                         : Math.max(1, Math.floor(maxTotal / sources.length))
    readonly property bool covered: Theme.popupsOpen > 1
    property Item typingIn: null
    readonly property bool typing: countField.activeFocus || typingIn !== null
    readonly property alias countInput: countField
    readonly property alias lineList: lines
    readonly property alias lineDest: lineDest

    function openFor(i, name) {
        sources = [i]
        backend.beginGesture()
        live = true
        count = 1
        names = []
        dests = []
        rows = []
        countField.text = "1"
        rebuild()
        open()
    }

    // Every copy made again from the plan: the names and folders come back from `names` and
    // `dests`; automatic names skip what the plan and the queue already write.
    function rebuild() {
        if (rows.length > 0) {
            backend.cancelGesture()
            backend.beginGesture()
        }
        var src = [], nm = [], ds = []
        var reserved = {}
        var slot = 0
        for (var s = 0; s < sources.length; ++s) {
            var source = sources[s]
            // The copy's name is its own: the suffix in force is added to it, not built in.
            var base = backend.rowBaseName(source)
            for (var k = 0; k < count; ++k, ++slot) {
                src.push(source)
                var name = slot < names.length && names[slot] ? String(names[slot]) : ""
                if (name === "") {
                    var n = 1
                    var candidate = base
                    while (reserved[candidate.toLowerCase()] || backend.outputTaken(source, candidate)) {
                        n += 1
                        candidate = base + " " + n
                    }
                    name = candidate
                }
                reserved[name.toLowerCase()] = true
                nm.push(name)
                ds.push(slot < dests.length && dests[slot] ? String(dests[slot]) : "")
            }
        }
        names = nm
        dests = ds
        rows = backend.duplicatePlan(src, nm, ds)
    }

    function setCount(n) {
        if (isNaN(n))
            return
        n = Math.max(1, Math.min(maxCount, Math.round(n)))
        if (n === count)
            return
        if (n < count) {
            var keep = n * sources.length
            names = names.slice(0, keep)
            dests = dests.slice(0, keep)
        }
        count = n
        rebuild()
    }
    function finish() {
        live = false
        backend.endGesture()
        close()
    }
    function abandon() {
        if (!live)
            return
        live = false
        backend.cancelGesture()
        rows = []
    }
    function dropFocus() { blank.forceActiveFocus() }
    function setName(line, text) {
        var r = rows[line]
        backend.setRowName(r, text)
        var nm = names.slice()
        nm[line] = text
        names = nm
    }
    function pasteOnto(list) {
        backend.pasteRowSettingsMany(list)
        stamp += 1
    }

    Connections {
        target: backend
        function onQueueChanged() { dialog.stamp += 1 }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 700
    height: parent ? Math.min(700, parent.height - 80) : 600
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: dialog }
    }

    FolderPicker {
        id: lineDest
        objectName: "lineDest"
        property int forRow: -1
        property int forLine: -1
        title: "Choose a folder for this copy"
        onChosen: function(folder) {
            var d = backend.localPath(folder)
            backend.setRowDestination(forRow, d)
            var ds = dialog.dests.slice()
            ds[forLine] = d
            dialog.dests = ds
        }
    }

    // The paste glyph of a line.
    component PasteLink: Item {
        id: paste
        signal clicked()
        implicitWidth: 16
        implicitHeight: 16
        // A clipboard, drawn (the paste glyph is missing from many system fonts).
        readonly property color ink: pasteArea.containsMouse ? Theme.text : Theme.textFaint
        Rectangle {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 1
            width: 10
            height: 12
            radius: 1.5
            color: "transparent"
            border.width: 1
            border.color: paste.ink
            Behavior on border.color { ColorAnimation { duration: Theme.fast } }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: -2
                width: 5
                height: 3
                radius: 1
                color: paste.ink
            }
        }
        MouseArea {
            id: pasteArea
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: paste.clicked()
        }
        ToolTip.visible: pasteArea.containsMouse && !dialog.covered
        ToolTip.delay: 1000
        ToolTip.text: "Paste the copied settings onto this copy: " + backend.copiedSettingsText
    }

    // The gear of a line, with the number of settings the copy pins.
    component GearLink: Item {
        id: gear
        property int count: 0
        signal clicked()
        readonly property color ink: gearArea.containsMouse ? Theme.text
                                                            : count > 0 ? Theme.accent : Theme.textFaint
        implicitWidth: 14 + (count > 0 ? countText.implicitWidth + 4 : 0)
        implicitHeight: 16
        Item {
            id: wheel
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                color: "transparent"
                border.width: 2.2
                border.color: gear.ink
                Behavior on border.color { ColorAnimation { duration: Theme.fast } }
            }
            Repeater {
                model: 8
                delegate: Rectangle {
                    required property int index
                    x: 7 - 1.5
                    y: 0
                    width: 3
                    height: 4
                    radius: 1
                    color: gear.ink
                    transform: Rotation { origin.x: 1.5; origin.y: 7; angle: index * 45 }
                }
            }
        }
        Text {
            id: countText
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            visible: gear.count > 0
            text: gear.count
            color: gear.ink
            font.family: Theme.uiFont
            font.pixelSize: 11
        }
        MouseArea {
            id: gearArea
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: gear.clicked()
        }
        ToolTip.visible: gearArea.containsMouse && !dialog.covered
        ToolTip.delay: 1000
        ToolTip.text: gear.count === 0 ? "Settings for this copy"
                                       : gear.count + " setting" + (gear.count === 1 ? "" : "s") + " of this copy's own"
    }

    contentItem: Item {
        id: content
        Keys.onReturnPressed: function(event) { event.accepted = true; if (!dialog.typing) dialog.finish() }
        Keys.onEnterPressed: function(event) { event.accepted = true; if (!dialog.typing) dialog.finish() }

        // A press on empty space ends typing and goes on to what lies below.
        MouseArea {
            id: blank
            objectName: "blank"
            anchors.fill: parent
            activeFocusOnTab: false
            onPressed: function(mouse) {
                blank.forceActiveFocus()
                mouse.accepted = false
            }
            Keys.onReturnPressed: function(event) { event.accepted = true; dialog.finish() }
            Keys.onEnterPressed: function(event) { event.accepted = true; dialog.finish() }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.s6
                Layout.rightMargin: Theme.s6
                Layout.topMargin: Theme.s6
                Layout.bottomMargin: Theme.s3
                spacing: Theme.s2

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.s2
                    Text {
                        objectName: "duplicateTitle"
                        Layout.fillWidth: true
                        text: {
                            dialog.stamp
                            return "Duplicate " + (dialog.sources.length > 0 ? backend.rowDisplayName(dialog.sources[0]) : "")
                        }
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSizeTitle
                        font.weight: Font.DemiBold
                    }
                    CloseX {
                        objectName: "duplicateClose"
                        onClicked: dialog.close()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.s3
                    Text {
                        text: "Copies of each"
                        color: Theme.text
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSize
                    }
                    Rectangle {
                        Layout.preferredWidth: 64
                        Layout.preferredHeight: 28
                        radius: Theme.radiusSmall
                        color: Theme.surface
                        border.width: 1
                        border.color: countField.activeFocus ? Theme.accent : Theme.border
                        Behavior on border.color { ColorAnimation { duration: Theme.fast } }
                        TextInput {
                            id: countField
                            objectName: "countField"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: Theme.s2
                            anchors.rightMargin: Theme.s2
                            anchors.verticalCenter: parent.verticalCenter
                            clip: true
                            color: Theme.text
                            selectionColor: Theme.selection
                            selectedTextColor: Theme.text
                            selectByMouse: true
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.fontSize
                            inputMethodHints: Qt.ImhDigitsOnly
                            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
                            onTextEdited: dialog.setCount(parseInt(text, 10))
                            onEditingFinished: text = String(dialog.count)
                            onActiveFocusChanged: if (!activeFocus) text = String(dialog.count)
                            Keys.onReturnPressed: function(event) { event.accepted = true; dialog.dropFocus() }
                            Keys.onEnterPressed: function(event) { event.accepted = true; dialog.dropFocus() }
                            IBeamArea {}
                            EditMenu {}
                        }
                    }
                    Text {
                        objectName: "duplicateStatus"
                        Layout.fillWidth: true
                        text: dialog.madeCount + (dialog.madeCount === 1 ? " copy" : " copies") + " \u00b7 up to "
                              + dialog.maxCount + " each"
                        elide: Text.ElideRight
                        color: Theme.textFaint
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSizeSmall
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.s6
                Layout.rightMargin: Theme.s6
                Layout.preferredHeight: 1
                color: Theme.rule
            }

            ListView {
                id: lines
                objectName: "duplicateLines"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.rows
                spacing: 2
                interactive: false
                boundsBehavior: Flickable.StopAtBounds
                readonly property bool scrolls: contentHeight > height + 1
                ScrollBar.vertical: ScrollBar {
                    policy: lines.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                BriskWheel { target: lines }
                AutoScroll { target: lines }

                delegate: Item {
                    id: line
                    required property int index
                    required property var modelData
                    readonly property int row: modelData
                    objectName: "duplicateLine" + index
                    width: lines.width
                    height: 40

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.s6
                        anchors.rightMargin: Theme.s5
                        spacing: Theme.s2
                        Text {
                            Layout.preferredWidth: 26
                            text: (line.index + 1) + "."
                            color: Theme.textFaint
                            font.family: Theme.monoFont
                            font.pixelSize: 11
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 190
                            Layout.preferredHeight: 26
                            radius: Theme.radiusSmall
                            color: Theme.surface
                            border.width: 1
                            border.color: nameField.activeFocus ? Theme.accent : Theme.border
                            Behavior on border.color { ColorAnimation { duration: Theme.fast } }
                            HoverHandler { cursorShape: Qt.IBeamCursor }
                            TextInput {
                                id: nameField
                                objectName: "nameField"
                                readonly property string kept: { dialog.stamp; return backend.rowBaseName(line.row) }
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: Theme.s2
                                anchors.rightMargin: Theme.s2
                                anchors.verticalCenter: parent.verticalCenter
                                clip: true
                                color: Theme.text
                                selectionColor: Theme.selection
                                selectedTextColor: Theme.text
                                selectByMouse: true
                                font.family: Theme.uiFont
                                font.pixelSize: Theme.fontSizeSmall
                                Component.onCompleted: text = kept
                                // What the queue keeps shows again once the field is left, so
                                // spaces can be typed between words.
                                onKeptChanged: if (!activeFocus) text = kept
                                onTextEdited: dialog.setName(line.index, text)
                                onActiveFocusChanged: {
                                    if (activeFocus) {
                                        dialog.typingIn = nameField
                                    } else {
                                        if (dialog.typingIn === nameField)
                                            dialog.typingIn = null
                                        text = kept
                                    }
                                }
                                Keys.onReturnPressed: function(event) { event.accepted = true; dialog.dropFocus() }
                                Keys.onEnterPressed: function(event) { event.accepted = true; dialog.dropFocus() }
                                EditMenu {}
                            }
                        }
                        Text {
                            id: folder
                            objectName: "folderText"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 160
                            text: { dialog.stamp; return backend.rowDestination(line.row) }
                            elide: Text.ElideMiddle
                            textFormat: Text.PlainText
                            color: folderArea.containsMouse ? Theme.text : Theme.textMuted
                            Behavior on color { ColorAnimation { duration: Theme.fast } }
                            font.family: Theme.monoFont
                            font.pixelSize: 10
                            MouseArea {
                                id: folderArea
                                anchors.fill: parent
                                anchors.margins: -3
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: {
                                    lineDest.forRow = line.row
                                    lineDest.forLine = line.index
                                    lineDest.pick()
                                }
                            }
                            ToolTip.visible: folderArea.containsMouse && !dialog.covered
                            ToolTip.delay: 1000
                            ToolTip.text: folder.text + "\nClick to choose a different folder for this copy"
                        }
                        PasteLink {
                            objectName: "pasteLink"
                            visible: backend.hasCopiedSettings
                            onClicked: dialog.pasteOnto([line.row])
                        }
                        GearLink {
                            objectName: "gearLink"
                            count: { dialog.stamp; return backend.rowOverrideCount(line.row) }
                            onClicked: dialog.editSettings(line.row, backend.rowDisplayName(line.row))
                        }
                    }
                    Rectangle {
                        x: Theme.s6
                        width: parent.width - Theme.s6 - Theme.s5
                        y: parent.height - 1
                        height: 1
                        color: Theme.border
                        opacity: 0.5
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.s6
                Layout.rightMargin: Theme.s6
                Layout.preferredHeight: 1
                color: Theme.rule
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.s5
                spacing: Theme.s2
                Text {
                    Layout.fillWidth: true
                    text: "Each copy starts with the original's settings. Cancel or Ctrl+Z removes the copies."
                    wrapMode: Text.WordWrap
                    lineHeight: 1.25
                    color: Theme.textFaint
                    font.family: Theme.uiFont
                    font.pixelSize: 11
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.s2
                    TextButton {
                        objectName: "pasteAll"
                        label: dialog.madeCount === 1 ? "Paste settings"
                                                      : "Paste settings onto all " + dialog.madeCount
                        enabled: backend.hasCopiedSettings && dialog.madeCount > 0
                        onClicked: dialog.pasteOnto(dialog.rows)
                    }
                    Text {
                        objectName: "clipboardText"
                        Layout.fillWidth: true
                        visible: backend.hasCopiedSettings
                        text: backend.copiedSettingsText
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        color: Theme.textFaint
                        font.family: Theme.uiFont
                        font.pixelSize: 11
                    }
                    Item { Layout.fillWidth: true; visible: !backend.hasCopiedSettings }
                    TextButton {
                        objectName: "duplicateCancel"
                        label: "Cancel"
                        onClicked: dialog.close()
                    }
                    TextButton {
                        objectName: "makeCopies"
                        primary: true
                        label: dialog.madeCount === 1 ? "Make copy" : "Make copies"
                        onClicked: dialog.finish()
                    }
                }
            }
        }
    }

    onOpened: {
        blank.forceActiveFocus()
    }
    onClosed: {
        abandon()
    }
    Component.onDestruction: {
        if (typeof backend !== "undefined" && backend)
            abandon()
    }
}
