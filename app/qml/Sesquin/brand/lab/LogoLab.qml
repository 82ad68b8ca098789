import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Sesquin
import "lab_math.js" as LabMath

// "Logo drafts": the developer tool window in which every logo setting is tried live. It keeps
// and writes no setting: each choice goes out as picked, scaled or styled, the main window
// stores it, and the tiles, pills and sliders here follow the Theme once it comes back.
// Fixed at 940 px wide and exactly as tall as the page shown.
Window {
    id: lab

    signal picked(int draft, int plate)
    signal scaled(real scale)
    signal styled(string key, var value)
    signal bigRequested()

    readonly property real wantH: labCol.implicitHeight + 2 * Theme.s6
    readonly property var draftNames: ["", "Draft 1", "Draft 2", "Draft 3"]
    readonly property var shapeNames: ["Rounded", "Squircle", "Circle", "Leaf", "Drop", "Pebble", "Shell"]
    readonly property var finishNames: ["Flat", "Gradient", "Glossy", "Deep"]
    readonly property int shownDraft: Math.max(1, Theme.logoDraft)
    readonly property int shownPlate: Math.max(1, Theme.logoPlate)
    property int page: 0
    // The drawn leaf's ready shapes: name, width, concave, vein.
    readonly property var leaves: [["Almond", 0.66, 0, 0], ["Full", 0.72, 0.35, 0],
                                   ["Pointed", 0.58, 0.6, 0], ["Slender", 0.44, 0.65, 0],
                                   ["Willow", 0.32, 0.85, 0], ["Veined", 0.60, 0.5, 0.6]]

    readonly property alias column: labCol
    readonly property alias presetRow: presetRow

    title: "Logo drafts"
    flags: Qt.Tool | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: Theme.raised
    width: 940
    minimumWidth: 940
    maximumWidth: 940
    height: Math.floor(wantH)
    minimumHeight: Math.floor(wantH)
    maximumHeight: Math.floor(wantH)
    visible: false

    function open() {
        if (!visible)
            show()
        raise()
        requestActivate()
    }

    // The look p taken whole: its twenty shared keys go out in order, nothing else. A missing
    // look is a script error before anything is sent.
    function applyPreset(p) {
        if (p === null || typeof p !== "object")
            throw new TypeError("applyPreset: no such look")
        var keys = Theme.logoPresetKeys
        for (var i = 0; i < keys.length; ++i)
            styled(keys[i], p[keys[i]])
    }

    function presetIsOn(p) {
        return LabMath.presetIsOn(Theme, p)
    }

    // A tool window counts as active while its main window is (Qt takes the transient parent's
    // state), so the shortcut is held only while this window itself has the keyboard.
    Shortcut {
        sequence: "Escape"
        context: Qt.WindowShortcut
        enabled: lab.activeFocusItem !== null
        onActivated: lab.close()
    }

    ColumnLayout {
        id: labCol
        x: Theme.s6
        y: Theme.s6
        width: lab.width - 2 * Theme.s6
        spacing: Theme.s2

        // Nothing but the spacing after it, which sets the text below 8 px lower; it takes the
        // column's width, never more, so nothing in the column reaches past it.
        Item {
            implicitHeight: 0
            Layout.fillWidth: true
        }
        Text {
            Layout.fillWidth: true
            text: "The app changes as you pick and keeps the choice. The app icon stays the snail on the leaf."
            wrapMode: Text.WordWrap
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        LabLabel { text: "PRESETS" }
        // Fifteen tiles do not fit one line of the fixed width: eight to a line, each as wide as
        // an eighth of the column, so every name wraps inside its own tile. The height is
        // worked out from the count rather than read back from the flow, so the window opens
        // at its final height.
        Flow {
            id: presetRow
            objectName: "presetRow"
            readonly property int perLine: 8
            readonly property int tileW: Math.floor((labCol.width - (perLine - 1) * spacing) / perLine)
            readonly property int tileH: 110
            readonly property int lines: Math.ceil(Theme.logoPresets.length / perLine)
            Layout.fillWidth: true
            Layout.preferredHeight: lines * tileH + Math.max(0, lines - 1) * spacing
            spacing: Theme.s1
            Repeater {
                model: Theme.logoPresets.length
                PresetTile {
                    objectName: "preset" + index
                    width: presetRow.tileW
                    height: presetRow.tileH
                    preset: Theme.logoPresets[index]
                    onClicked: lab.applyPreset(preset)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.s1
            Pills {
                objectName: "pagePills"
                names: ["Logo", "Leaf", "Outline"]
                current: lab.page
                onChose: i => lab.page = i
            }
            Item { Layout.fillWidth: true }
            TextButton {
                objectName: "bigPreviewButton"
                label: "Big preview"
                onClicked: lab.bigRequested()
            }
        }
        LogoPage {
            objectName: "logoPage"
            host: lab
            visible: lab.page === 0
        }
        LeafPage {
            objectName: "leafPage"
            host: lab
            visible: lab.page === 1
        }
        RowLayout {
            objectName: "inkRow"
            visible: lab.page === 0
            spacing: Theme.s3
            LabLabel {
                text: "SNAIL ON A LIGHT GROUND"
                Layout.topMargin: 0
                Layout.alignment: Qt.AlignVCenter
            }
            Pills {
                objectName: "inkPills"
                Layout.alignment: Qt.AlignVCenter
                names: ["Black", "Dark gray", "Gray", "Light gray"]
                current: Theme.logoInk
                onChose: i => lab.styled("ink", i)
            }
        }
        RowLayout {
            objectName: "plateLightRow"
            visible: lab.page === 0
            spacing: Theme.s3
            LabLabel {
                text: "LEAF ON A LIGHT GROUND"
                Layout.topMargin: 0
                Layout.alignment: Qt.AlignVCenter
            }
            Pills {
                objectName: "plateLightPills"
                Layout.alignment: Qt.AlignVCenter
                names: ["None"].concat(Theme.logoPlates.map(function(p) { return p.name }))
                current: Theme.logoPlateLight
                onChose: i => lab.styled("plateLight", i)
            }
        }
        OutlinePage {
            objectName: "outlinePage"
            host: lab
            visible: lab.page === 2
        }
        LabLabel { text: "AT EVERY SIZE" }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.s3
            Ground { objectName: "darkGround"; light: false }
            Ground { objectName: "lightGround"; light: true }
        }
    }
}
