import QtQuick
import QtQuick.Layouts
import Sesquin
import "lab_math.js" as LabMath

// The Logo drafts window's first page: drawing, plate, shape, finish, the plate's size and
// position under the drawing, the size in the app and the top-left heading. It reads the
// Theme and reports through the window's signals; it sets nothing itself.
ColumnLayout {
    id: page
    property var host: null

    Layout.fillWidth: true
    spacing: Theme.s2

    // Row 1: drawing and plate.
    RowLayout {
        spacing: Theme.s6
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: Theme.s2
            LabLabel { text: "MARK" }
            Row {
                objectName: "markRow"
                spacing: Theme.s1
                Repeater {
                    model: 3
                    Tile {
                        draft: index + 1
                        name: page.host.draftNames[index + 1]
                        chosen: Theme.logoDraft === index + 1
                        onClicked: page.host.picked(index + 1, Theme.logoPlate)
                    }
                }
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: Theme.s2
            LabLabel { text: "BACKGROUND" }
            Row {
                objectName: "plateRow"
                spacing: Theme.s1
                Tile {
                    draft: page.host.shownDraft
                    plate: 0
                    name: "None"
                    chosen: Theme.logoPlate === 0
                    onClicked: page.host.picked(page.host.shownDraft, 0)
                }
                Repeater {
                    model: Theme.logoPlates.length
                    Tile {
                        draft: page.host.shownDraft
                        plate: index + 1
                        name: Theme.logoPlates[index].name
                        chosen: Theme.logoPlate === index + 1
                        onClicked: page.host.picked(page.host.shownDraft, index + 1)
                    }
                }
            }
        }
    }

    // Row 2: shape and finish, drawn on the shown plate. Eleven tiles at 32 px between the
    // groups would be 882 px, past the 876 px column; 24 px keeps the row inside it.
    RowLayout {
        spacing: Theme.s5
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: Theme.s2
            LabLabel { text: "SHAPE" }
            Row {
                objectName: "shapeRow"
                spacing: Theme.s1
                Repeater {
                    model: page.host.shapeNames.length
                    Tile {
                        draft: page.host.shownDraft
                        plate: page.host.shownPlate
                        shape: index
                        name: page.host.shapeNames[index]
                        chosen: Theme.logoShape === index
                        onClicked: page.host.styled("shape", index)
                    }
                }
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: Theme.s2
            LabLabel { text: "FINISH" }
            Row {
                objectName: "finishRow"
                spacing: Theme.s1
                Repeater {
                    model: page.host.finishNames.length
                    Tile {
                        draft: page.host.shownDraft
                        plate: page.host.shownPlate
                        finish: index
                        name: page.host.finishNames[index]
                        chosen: Theme.logoFinish === index
                        onClicked: page.host.styled("finish", index)
                    }
                }
            }
        }
    }

    // Row 3: the plate under the drawing, and the size in the app with the top-left heading.
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.s6
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.s2
            LabLabel { text: "PLATE UNDER THE DRAWING" }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.s3
                LabSlider {
                    objectName: "plateSizeSlider"
                    from: 0.5
                    to: 1.0
                    stepSize: 0.05
                    value: Theme.logoPlateSize
                    onMoved: page.host.styled("plateSize",
                                             LabMath.clamp(LabMath.roundHalfUp(value, 2), from, to))
                }
                Text {
                    objectName: "plateSizeText"
                    text: LabMath.whole(Theme.logoPlateSize * 100) + "%"
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                    horizontalAlignment: Text.AlignRight
                    Layout.preferredWidth: 36
                }
            }
            Pills {
                objectName: "platePosPills"
                names: ["Centered", "Low left"]
                current: Theme.logoPlatePos
                onChose: i => page.host.styled("platePos", i)
            }
            Text {
                Layout.fillWidth: true
                text: "Under 100% the drawing grows over the plate's edge, as it first did in About. Low left leaves it standing up and to the right."
                wrapMode: Text.WordWrap
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: 11
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.s2
            LabLabel { text: "SIZE IN THE APP" }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.s3
                LabSlider {
                    objectName: "scaleSlider"
                    from: 0.75
                    to: 2.0
                    stepSize: 0.05
                    value: Theme.logoScale
                    onMoved: page.host.scaled(LabMath.clamp(LabMath.roundHalfUp(value, 2), from, to))
                }
                Text {
                    objectName: "scaleText"
                    text: LabMath.whole(Theme.logoScale * 100) + "%"
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                    horizontalAlignment: Text.AlignRight
                    Layout.preferredWidth: 36
                }
                TextButton {
                    objectName: "scaleReset"
                    label: "100%"
                    enabled: Theme.logoScale !== 1.0
                    onClicked: page.host.scaled(1.0)
                }
            }
            LabLabel { text: "TOP LEFT" }
            Pills {
                objectName: "lockupPills"
                names: ["Inline", "Beside, as in About", "As on the website"]
                current: Theme.logoLockup
                onChose: i => page.host.styled("lockup", i)
            }
            Text {
                objectName: "sizeNote"
                Layout.fillWidth: true
                text: LabMath.sizeNote(Theme.logoScale, Theme.logoLockup)
                wrapMode: Text.WordWrap
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: 11
            }
        }
    }
}
