import QtQuick
import QtQuick.Layouts
import Sesquin

// The project-name suffix: a field that stores what was typed when the typing ends (Return,
// Enter, Tab or the focus leaving it), and a preview of the folder and file names the stored
// suffix gives. The preview follows only the stored values, never the typing.
ColumnLayout {
    id: block

    // The fixed column width the preview's type size is measured against.
    property real colW: 250
    readonly property alias input: input
    // The one type size of the three preview lines.
    readonly property int px: previewSize(measure.advanceWidth)
    property bool committing: false

    spacing: 2
    Layout.fillWidth: true

    // One piece of a preview line, in the dim colour unless told otherwise.
    component Piece: Text {
        color: Theme.textFaint
        font.family: Theme.monoFont
        font.pixelSize: block.px
        wrapMode: Text.NoWrap
    }

    // 11 px while the file line fits the column less its margin, else shrunk in proportion,
    // never below 7 px.
    function previewSize(lineWidth) {
        var avail = colW - Theme.s6
        if (!(lineWidth > avail))
            return 11
        return Math.max(7, Math.floor(11 * avail / lineWidth))
    }

    // The end of typing: store the text as typed, then let the focus go.
    function commit() {
        if (committing)
            return
        committing = true
        backend.nameSuffix = input.text
        input.focus = false
        committing = false
    }
    // Tab and Shift+Tab: the typing ends and the keyboard goes to the drawer's next (or
    // previous) field; with none other, it stays in this one. The page behind never sees it.
    function tabAway(forward) {
        backend.nameSuffix = input.text
        var next = input.nextItemInFocusChain(forward)
        var drawer = block.parent
        while (drawer && drawer.headerHeight === undefined)
            drawer = drawer.parent
        var inside = false
        for (var p = next; p && drawer; p = p.parent)
            if (p === drawer) {
                inside = true
                break
            }
        if (next && next !== input && inside)
            next.forceActiveFocus(Qt.TabFocusReason)
        else
            input.selectAll()
    }

    TextMetrics {
        id: measure
        font.family: Theme.monoFont
        font.pixelSize: 11
        text: backend.suffixFile
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.s2

        Text {
            text: "Name suffix"
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
        }

        Rectangle {
            id: box
            objectName: "suffixBox"
            Layout.fillWidth: true
            Layout.preferredWidth: 100
            Layout.maximumWidth: 180
            Layout.preferredHeight: 26
            radius: Theme.radiusSmall
            color: Theme.surface
            border.width: 1
            border.color: input.activeFocus ? Theme.accent : Theme.border
            clip: true

            TextInput {
                id: input
                objectName: "suffixInput"
                x: Theme.s2
                width: box.width - 2 * Theme.s2
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                color: Theme.text
                selectionColor: Theme.selection
                selectedTextColor: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
                selectByMouse: true
                maximumLength: 32
                Component.onCompleted: text = backend.nameSuffix

                Keys.onReturnPressed: block.commit()
                Keys.onEnterPressed: block.commit()
                Keys.onTabPressed: block.tabAway(true)
                Keys.onBacktabPressed: block.tabAway(false)
                onActiveFocusChanged: if (!activeFocus) block.commit()

                IBeamArea {}
                EditMenu {}
            }

            Text {
                objectName: "suffixPlaceholder"
                x: input.x
                anchors.verticalCenter: parent.verticalCenter
                text: "none"
                color: Theme.textFaint
                font: input.font
                visible: input.text === "" && !input.activeFocus
            }
        }
    }

    Connections {
        target: backend
        function onSettingsChanged() { input.text = backend.nameSuffix }
    }

    // Folder name, arrow, project file name: the stem dim, the stored suffix as written live.
    Column {
        id: preview
        objectName: "suffixPreview"
        Layout.fillWidth: true
        spacing: 0

        Row {
            objectName: "previewFolder"
            Piece { text: backend.suffixStem }
            Piece { text: backend.suffixSanitized; color: Theme.text }
        }
        Piece { objectName: "previewArrow"; text: "\u2193" }
        Row {
            objectName: "previewFile"
            Piece { text: backend.suffixStem }
            Piece { text: backend.suffixSanitized; color: Theme.text }
            Piece { text: ".rpp" }
        }
    }

    Text {
        Layout.fillWidth: true
        text: "Shows in REAPER's title bar and seeds the render filename."
        color: Theme.textFaint
        font.family: Theme.uiFont
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }
}
