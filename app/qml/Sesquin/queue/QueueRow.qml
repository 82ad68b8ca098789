import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import Sesquin

// One queued session in the Queue tab's list: grip, tick box, state dot, name over its state
// line, media size, destination and the four buttons. The row never selects: the list's press
// observer does, and asks the row where a point lies. Pointer shapes are asked of the list,
// since a shape set inside a list delegate never reaches the pointer.
Item {
    id: wrap

    required property int index
    required property var model

    // The row's place in the queue, also while the filter shows only some rows (the list's
    // own `index` then counts the rows shown).
    readonly property int rowIndex: DelegateModel.model ? DelegateModel.itemsIndex : index
    readonly property ListView view: ListView.view
    readonly property bool hovered: rowHover.hovered

    width: view ? view.width : 600
    height: model.pending ? 0 : 54
    visible: !model.pending
    Behavior on height { NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic } }

    // ---- Where a point lies (window scene coordinates) --------------------------------------
    function inside(item, gx, gy, pad) {
        if (!item || !item.visible || item.width <= 0)
            return false
        var p = item.mapFromItem(null, gx, gy)
        return p.x >= -pad && p.x < item.width + pad && p.y >= -pad && p.y < item.height + pad
    }
    function pointOnName(gx, gy) { return inside(nameArea, gx, gy, 0) }
    function pointOnRemove(gx, gy) { return inside(removeBtn, gx, gy, 0) }
    function pointOnTick(gx, gy) { return inside(tick, gx, gy, 6) }
    function pointOnEditor(gx, gy) { return row.editingName && inside(nameEdit, gx, gy, 0) }

    // ---- Pointer shapes, by owner --------------------------------------------------------------
    function wantCursor(who, on, shape) {
        if (!view)
            return
        if (on) {
            view.cursorOwner = who
            view.cursorWant = shape
        } else if (view.cursorOwner === who) {
            view.cursorOwner = null
        }
    }
    function wantHand(who, on) { wantCursor(who, on, Qt.PointingHandCursor) }
    function wantGrab(who, on) { wantCursor(who, on, Qt.OpenHandCursor) }

    // A small square button of the row, drawn by the one mark it is given (a glyph, the page or
    // the two squares) as its child. Its disabled state keeps the hover and the tool tip, where
    // the reason lives.
    component RowButton: Rectangle {
        id: btn
        property string tip: ""
        property bool actionEnabled: true
        property bool accent: false
        property bool cardHovered: false
        property Item owner: null
        readonly property bool hovered: btnArea.containsMouse
        readonly property color ink: accent ? Theme.accent : Theme.text
        signal clicked()

        function claim() {
            if (owner)
                owner.wantHand(btn, btn.hovered && btn.actionEnabled)
        }

        width: 24
        height: 24
        radius: Theme.radiusSmall
        color: hovered ? Theme.hover : Theme.clear(Theme.hover)
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        opacity: !actionEnabled ? 0.18 : (cardHovered || hovered || accent) ? 1 : 0.3
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }

        MouseArea {
            id: btnArea
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            onClicked: if (btn.actionEnabled) btn.clicked()
            onContainsMouseChanged: btn.claim()
        }
        onActionEnabledChanged: claim()
        Component.onDestruction: if (owner) owner.wantHand(btn, false)

        ToolTip.visible: hovered && tip !== "" && Theme.popupsOpen === 0
        ToolTip.delay: 1000
        ToolTip.text: tip
    }
    // The marks a row button is drawn with; each row makes four buttons, so each button makes
    // only its own mark.
    component RowGlyph: Text {
        property color ink: Theme.text
        anchors.centerIn: parent
        color: ink
        font.pixelSize: 14
        Behavior on color { ColorAnimation { duration: Theme.fast } }
    }
    component RowPage: Rectangle {
        id: page
        property color ink: Theme.text
        anchors.centerIn: parent
        width: 11
        height: 14
        radius: 1.5
        color: "transparent"
        border.width: 1
        border.color: ink
        // The page's three lines, drawn as they are (no Repeater and model for each row).
        Rectangle { x: 2.5; y: 4; width: 6; height: 1; color: page.ink }
        Rectangle { x: 2.5; y: 7; width: 6; height: 1; color: page.ink }
        Rectangle { x: 2.5; y: 10; width: 3.5; height: 1; color: page.ink }
    }
    // Two overlapping squares, drawn: the "⧉" glyph is missing from many system fonts.
    component RowCopies: Item {
        id: copies
        property color ink: Theme.text
        anchors.centerIn: parent
        width: 13
        height: 13
        Rectangle {
            x: 0
            y: 4
            width: 9
            height: 9
            radius: 1.5
            color: "transparent"
            border.width: 1
            border.color: copies.ink
        }
        Rectangle {
            x: 4
            y: 0
            width: 9
            height: 9
            radius: 1.5
            color: "transparent"
            border.width: 1
            border.color: copies.ink
        }
    }

    // The queue's own reorder drags land here and nowhere else; the drop itself does nothing.
    DropArea {
        anchors.fill: parent
        keys: ["queue-row"]
    }

    // True while the grip drags the card: the card then lives in the list view, above the rows.
    property bool lifted: false

    Rectangle {
        id: row
        objectName: "card"

        readonly property int rowIndex: wrap.rowIndex
        property bool editingName: false
        property var rowMenu: null

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: wrap.width
        height: Math.max(0, wrap.height - Theme.s2)
        radius: Theme.radius
        color: (rowHover.hovered || wrap.lifted) ? Theme.raised : Theme.surface
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        border.width: 1
        border.color: wrap.lifted ? Theme.accentDim : wrap.model.collides ? Theme.danger : Theme.border
        Behavior on border.color { ColorAnimation { duration: Theme.fast } }
        opacity: wrap.model.checked ? 1 : 0.42
        Behavior on opacity { NumberAnimation { duration: Theme.normal } }

        Drag.active: grip.drag.active
        Drag.keys: ["queue-row"]
        Drag.hotSpot.x: 20
        Drag.hotSpot.y: height / 2

        states: State {
            name: "lifted"
            when: wrap.lifted && !!wrap.view
            ParentChange { target: row; parent: wrap.view }
            AnchorChanges {
                target: row
                anchors.horizontalCenter: undefined
                anchors.verticalCenter: undefined
            }
            PropertyChanges { target: row; z: 100 }
        }

        // Opens the destination picker for this row (or its highlight).
        function startDest() {
            if (wrap.view && typeof wrap.view.pickDest === "function")
                wrap.view.pickDest(rowIndex)
        }

        // ---- Renaming in place ---------------------------------------------------------------
        // The editor starts from the row's own rename or the session's name, never from the
        // shown name with the project-name suffix already on it.
        function startRename() {
            editingName = true
            nameEdit.begin(backend.rowBaseName(rowIndex))
        }
        function cancelRename() {
            editingName = false
            nameEdit.text = backend.rowBaseName(rowIndex)
            nameEdit.handBack()
        }
        function openMenu() {
            if (!rowMenu)
                rowMenu = menuComp.createObject(row, { wrap: wrap, card: row })
            if (rowMenu)
                rowMenu.popup()
        }
        Component { id: menuComp; RowMenu {} }

        Connections {
            target: backend
            function onRenameRequested(r) { if (r === wrap.rowIndex) row.startRename() }
        }
        Connections {
            target: backend
            enabled: row.editingName
            // Heard before the press reaches anything, so before anything can take the keys.
            function onPointerPressed(x, y, button, modifiers) {
                if ((button === Qt.LeftButton || button === Qt.RightButton) && !wrap.inside(nameEdit, x, y, 0))
                    row.cancelRename()
            }
        }

        HoverHandler { id: rowHover }

        // Duplicate output, then the selection, each a layer whose opacity moves.
        Rectangle {
            objectName: "dupTint"
            anchors.fill: parent
            radius: parent.radius
            color: Theme.danger
            opacity: wrap.model.collides ? (rowHover.hovered ? 0.13 : 0.08) : 0
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        }
        Rectangle {
            objectName: "markTint"
            anchors.fill: parent
            radius: parent.radius
            color: Theme.accent
            opacity: wrap.model.marked ? (rowHover.hovered ? 0.17 : 0.10) : 0
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        }

        // A right click anywhere on the card opens the row menu; it never reaches the queue's own.
        MouseArea {
            anchors.fill: parent
            z: -1
            acceptedButtons: Qt.RightButton
            onClicked: row.openMenu()
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.s2
            anchors.rightMargin: Theme.s3
            spacing: Theme.s3

            // 1. The grip: six dots.
            Item {
                id: gripBox
                Layout.preferredWidth: 14
                Layout.preferredHeight: 24
                Layout.alignment: Qt.AlignVCenter
                opacity: rowHover.hovered || wrap.lifted ? 1 : 0.35
                Grid {
                    anchors.centerIn: parent
                    columns: 2
                    spacing: 3
                    Rectangle { width: 2.5; height: 2.5; radius: 1.25; color: Theme.textFaint }
                    Rectangle { width: 2.5; height: 2.5; radius: 1.25; color: Theme.textFaint }
                    Rectangle { width: 2.5; height: 2.5; radius: 1.25; color: Theme.textFaint }
                    Rectangle { width: 2.5; height: 2.5; radius: 1.25; color: Theme.textFaint }
                    Rectangle { width: 2.5; height: 2.5; radius: 1.25; color: Theme.textFaint }
                    Rectangle { width: 2.5; height: 2.5; radius: 1.25; color: Theme.textFaint }
                }
                MouseArea {
                    id: grip
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    // A filtered list shows only some rows: a row dropped among them would
                    // land among rows that cannot be seen.
                    enabled: Theme.queueFilter === ""
                    drag.target: row
                    drag.axis: Drag.YAxis
                    drag.minimumY: drag.active ? Theme.s2 / 2 : 0
                    drag.maximumY: wrap.view ? wrap.view.height - row.height - Theme.s2 / 2 : wrap.height
                    readonly property bool dragging: drag.active
                    onContainsMouseChanged: wrap.wantGrab(grip, containsMouse)
                    onPressedChanged: {
                        if (wrap.view)
                            wrap.view.gripHeld = pressed
                        backend.setGrabCursor(pressed)
                    }
                    onReleased: if (drag.active) row.Drag.drop()
                    onDraggingChanged: {
                        var v = wrap.view
                        if (dragging) {
                            wrap.lifted = true
                            if (v) {
                                v.dragEdge = 0
                                v.dragCard = row
                                v.dragRow = wrap
                                if (typeof v.dragBegan === "function")
                                    v.dragBegan()
                            }
                        } else {
                            var landed = wrap.rowIndex
                            if (v) {
                                v.dragRow = null
                                v.dragCard = null
                            }
                            wrap.lifted = false
                            if (v && typeof v.endDrag === "function")
                                v.endDrag(landed)
                        }
                    }
                    Component.onDestruction: {
                        wrap.wantGrab(grip, false)
                        if (pressed) {
                            if (wrap.view)
                                wrap.view.gripHeld = false
                            backend.setGrabCursor(false)
                        }
                    }
                }
            }

            // 2. The tick box: follows the model, asks the backend.
            Checkbox {
                id: tick
                objectName: "tick"
                size: 18
                Layout.alignment: Qt.AlignVCenter
                checked: wrap.model.checked
                onToggled: function(on) { backend.setCheckedRowOrMarked(wrap.rowIndex, on) }
            }

            // 3. The state dot.
            Dot {
                objectName: "stateDot"
                size: 8
                Layout.alignment: Qt.AlignVCenter
                readonly property int st: wrap.model.state
                tone: (wrap.model.collides && (st === 2 || st === 3)) ? Theme.danger
                    : (st === 1 || st === 6) ? Theme.accent
                    : (st === 2 || st === 4) ? Theme.ok
                    : st === 3 ? Theme.attention
                    : st === 5 ? Theme.danger
                    : Theme.textFaint
                pulsing: st === 1 || st === 6
            }

            // 4. The name over the state line.
            Item {
                id: nameCol
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.preferredHeight: 34
                Layout.alignment: Qt.AlignVCenter

                Item {
                    id: nameSlot
                    width: parent.width
                    height: 18
                    clip: true

                    Text {
                        id: nameText
                        objectName: "nameText"
                        anchors.fill: parent
                        visible: !row.editingName
                        text: wrap.model.displayName
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        color: Theme.text
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSize
                        font.weight: Font.Medium
                    }
                    RowRenameEditor {
                        id: nameEdit
                        anchors.fill: parent
                        card: row
                        owner: wrap
                    }
                    MouseArea {
                        id: nameArea
                        objectName: "nameArea"
                        visible: !row.editingName

                        // One tap on the letters starts a rename: a plain press that moves
                        // at most `slack` px and is let go within `patience` ms.
                        property bool tapping: false
                        property point tapAt: Qt.point(0, 0)
                        property double tapWhen: 0
                        property bool wasMarked: false
                        readonly property int slack: 4
                        readonly property int patience: 600

                        onPressed: function(mouse) {
                            var mods = Qt.ShiftModifier | Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier
                            tapping = (mouse.modifiers & mods) === 0
                            tapAt = Qt.point(mouse.x, mouse.y)
                            tapWhen = Date.now()
                            // The list saw this press first: the highlight is already its answer.
                            wasMarked = wrap.model.marked
                        }
                        onPositionChanged: function(mouse) {
                            if (tapping && pressed && (Math.abs(mouse.x - tapAt.x) > slack || Math.abs(mouse.y - tapAt.y) > slack))
                                tapping = false
                        }
                        onCanceled: tapping = false
                        onReleased: function(mouse) {
                            if (!tapping)
                                return
                            tapping = false
                            if (Date.now() - tapWhen > patience)
                                return
                            row.startRename()
                            if (wasMarked) {
                                var i = wrap.rowIndex
                                // After the list's own release rule, whichever sees the release first.
                                Qt.callLater(function() {
                                    if (!backend.queueMarked(i)) {
                                        backend.setQueueMarked(i, true)
                                        backend.queueCurrent = i
                                    }
                                })
                            }
                        }

                        x: 0
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: -2
                        width: Math.min(nameText.paintedWidth, nameSlot.width)
                        height: nameSlot.height
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton
                        ToolTip.visible: containsMouse && wrap.model.renamed && Theme.popupsOpen === 0
                        ToolTip.delay: 1300
                        ToolTip.text: "Renamed from " + wrap.model.name
                    }
                    Rectangle {
                        objectName: "renamedMark"
                        visible: !row.editingName
                        x: Math.min(nameArea.width, nameSlot.width - 8) + 3
                        y: 2
                        width: 6
                        height: 6
                        radius: 3
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.accent
                        opacity: wrap.model.renamed ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic } }
                    }
                }

                Text {
                    id: stateLine
                    objectName: "stateLine"

                    // What the cells to the right leave empty while the sizes are hidden; the
                    // line stops 28 px short of the path.
                    readonly property real spare: sizeCell.width + Theme.s3
                                                  + Math.max(0, destCell.width - destBox.width) - Theme.s4
                    readonly property int st: wrap.model.state
                    readonly property bool dup: wrap.model.collides && (st === 2 || st === 3)
                    readonly property string preview: nameEdit.preview
                    readonly property string line: preview !== "" ? "Will be saved as \u201c" + preview + "\u201d"
                                                   : dup ? "Duplicate" : (wrap.model.stateText || "")
                    readonly property int cut: line.indexOf("\u001f")
                    readonly property bool split: cut >= 0
                    property bool built: false

                    function esc(s) {
                        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                    }

                    y: nameSlot.height + 1
                    width: nameCol.width + (backend.copyMedia ? 0 : Math.max(0, spare))
                    height: 15
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: split ? Text.StyledText : Text.PlainText
                    text: split
                          ? "<font color=\"" + Theme.countsText + "\">" + esc(line.substring(0, cut))
                            + " · </font><font color=\"" + Theme.attention + "\">"
                            + esc(line.substring(cut + 1)) + "</font>"
                          : line
                    color: preview !== "" ? Theme.attention
                         : dup ? Theme.danger
                         : st === 3 ? Theme.attention
                         : st === 5 ? Theme.danger
                         : st === 2 ? Theme.countsText
                         : Theme.textMuted
                    Behavior on color { ColorAnimation { duration: Theme.normal } }
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall

                    onLineChanged: if (built) lineFade.restart()
                    Component.onCompleted: built = true
                    NumberAnimation on opacity {
                        id: lineFade
                        running: false
                        from: 0.2
                        to: 1
                        duration: Theme.normal
                    }

                    MouseArea {
                        id: lineArea
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton
                        ToolTip.visible: containsMouse && stateLine.truncated && Theme.popupsOpen === 0
                        ToolTip.delay: 900
                        ToolTip.text: stateLine.line.split("\u001f").join(" · ")
                    }
                }
            }

            // 5. The media a copy would take.
            Item {
                id: sizeCell
                Layout.preferredWidth: 96
                Layout.preferredHeight: 30
                Layout.alignment: Qt.AlignVCenter
                opacity: backend.copyMedia ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.normal } }
                readonly property bool none: (wrap.model.bytesText || "") === ""
                readonly property bool shared: !none && wrap.model.sharedWith > 1
                Text {
                    objectName: "sizeText"
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideLeft
                    // A size is a figure in the figures' face; a session with nothing to copy
                    // says so in words, in the interface's face.
                    text: sizeCell.none ? "No audio to copy" : wrap.model.bytesText + (sizeCell.shared ? ", shared" : "")
                    wrapMode: sizeCell.none ? Text.WordWrap : Text.NoWrap
                    maximumLineCount: 2
                    lineHeight: sizeCell.none ? 0.95 : 1
                    color: sizeCell.none ? Theme.textFaint : Theme.textMuted
                    font.family: sizeCell.none ? Theme.uiFont : Theme.monoFont
                    font.pixelSize: sizeCell.none ? Theme.fontSizeSmall : Theme.fontSizeMono
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: sizeCell.opacity > 0.5
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                    ToolTip.visible: containsMouse && sizeCell.shared && Theme.popupsOpen === 0
                    ToolTip.delay: 900
                    ToolTip.text: wrap.model.sharedWith
                                  + " projects share this audio folder and destination. The media is copied once."
                }
            }

            // 6. The destination, a fixed cell with the path box hung at its right edge.
            Item {
                id: destCell
                Layout.preferredWidth: 340
                Layout.minimumWidth: 340
                Layout.maximumWidth: 340
                Layout.preferredHeight: 30
                Layout.alignment: Qt.AlignVCenter

                Rectangle {
                    id: destBox
                    objectName: "destBox"
                    readonly property bool own: wrap.model.overridden
                    readonly property bool unset: (wrap.model.dest || "") === ""
                    readonly property bool hot: destArea.containsMouse || (!!clearSlot.item && clearSlot.item.hot)
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 30
                    width: Math.min(340, destText.implicitWidth + 2 * Theme.s2 + (own ? 20 : 0))
                    radius: Theme.radiusSmall
                    color: destArea.containsMouse ? Theme.hover : Theme.clear(Theme.hover)
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                    border.width: 1
                    border.color: own ? Theme.accentDim : Theme.clear(Theme.accentDim)
                    Behavior on border.color { ColorAnimation { duration: Theme.fast } }

                    Text {
                        id: destText
                        objectName: "destText"
                        anchors.fill: parent
                        anchors.leftMargin: Theme.s2
                        anchors.rightMargin: Theme.s2 + (destBox.own ? 20 : 0)
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideMiddle
                        text: destBox.unset ? "no folder chosen yet" : wrap.model.dest
                        font.italic: destBox.unset
                        color: destBox.unset ? Theme.textFaint : destBox.own ? Theme.accent : Theme.textMuted
                        Behavior on color { ColorAnimation { duration: Theme.fast } }
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSizeSmall
                    }
                    MouseArea {
                        id: destArea
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton
                        onClicked: row.startDest()
                        onContainsMouseChanged: wrap.wantHand(destArea, containsMouse)
                        Component.onDestruction: wrap.wantHand(destArea, false)
                        ToolTip.visible: containsMouse && Theme.popupsOpen === 0
                        ToolTip.delay: 1000
                        ToolTip.text: wrap.model.destIsDefault
                                      ? "Default destination.\nClick to choose a folder for this session only."
                                      : "Set for this session. Right-click to use the default."
                    }
                    // The cross that clears a folder of the row's own, made only while there is one.
                    Loader {
                        id: clearSlot
                        active: destBox.own
                        width: 18
                        height: 18
                        anchors.right: parent.right
                        anchors.rightMargin: 3
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: CloseX {
                            objectName: "clearDest"
                            width: 18
                            height: 18
                            opacity: destBox.hot ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                            onClicked: backend.clearRowDestination(wrap.rowIndex)
                        }
                    }
                }
            }

            // 7. Report, duplicate, settings, remove.
            Row {
                Layout.alignment: Qt.AlignVCenter
                spacing: 2

                Item {
                    width: 24
                    height: 24
                    RowButton {
                        id: reportBtn
                        objectName: "reportBtn"
                        owner: wrap
                        cardHovered: rowHover.hovered
                        actionEnabled: !backend.reportBusy
                        tip: backend.reportBusy ? "A report is in progress" : "Open the preflight report"
                        onClicked: backend.previewReport(wrap.rowIndex)
                        RowPage { ink: reportBtn.ink }
                    }
                    Rectangle {
                        objectName: "attentionMark"
                        x: 16
                        y: 1
                        width: 7
                        height: 7
                        radius: 3.5
                        visible: wrap.model.state === 3
                        color: Theme.attentionDot
                        border.width: 1
                        border.color: Theme.surface
                    }
                }
                RowButton {
                    id: duplicateBtn
                    objectName: "duplicateBtn"
                    owner: wrap
                    cardHovered: rowHover.hovered
                    tip: "Duplicate this session to convert with different settings"
                    onClicked: if (wrap.view) wrap.view.duplicateRow(wrap.rowIndex, wrap.model.displayName)
                    RowCopies { ink: duplicateBtn.ink }
                }
                Item {
                    width: 24
                    height: 24
                    RowButton {
                        id: settingsBtn
                        objectName: "settingsBtn"
                        owner: wrap
                        cardHovered: rowHover.hovered
                        accent: wrap.model.overrideCount > 0
                        tip: wrap.model.overrideCount > 0
                             ? "Custom settings for this session:\n"
                               + String(wrap.model.overridesText || "").split(" · ").join("\n")
                             : "Settings for this session"
                        onClicked: if (wrap.view) wrap.view.rowSettings(wrap.rowIndex, wrap.model.displayName)
                        RowGlyph { ink: settingsBtn.ink; text: "\u2699" }
                    }
                    Rectangle {
                        objectName: "pinnedMark"
                        x: 17
                        y: 1
                        width: 7
                        height: 7
                        radius: 3.5
                        color: Theme.accentDot
                        border.width: 1
                        border.color: Theme.surface
                        opacity: wrap.model.overrideCount > 0 && !row.editingName ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic } }
                    }
                }
                RowButton {
                    id: removeBtn
                    objectName: "removeBtn"
                    owner: wrap
                    cardHovered: rowHover.hovered
                    tip: wrap.model.marked && backend.queueMarkedCount > 1
                         ? "Remove (" + backend.queueMarkedCount + "): sessions stay in the library"
                         : "Remove from queue (session stays in the library)"
                    onClicked: backend.removeRowOrMarked(wrap.rowIndex)
                    RowGlyph { ink: removeBtn.ink; text: "\u00d7" }
                }
            }
        }
    }
}
