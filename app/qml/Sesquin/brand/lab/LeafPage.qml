import QtQuick
import QtQuick.Layouts
import Sesquin
import "lab_math.js" as LabMath

// The Logo drafts window's Leaf page: the classic or a drawn leaf, six ready leaves, the drawn
// leaf's four values and the plate's placement with its reset. Reports through `styled` only.
ColumnLayout {
    id: page
    property var host: null

    Layout.fillWidth: true
    spacing: Theme.s2

    Text {
        objectName: "leafWarning"
        Layout.fillWidth: true
        visible: Theme.logoShape !== 3
        text: "The shape is not the leaf right now. Placement below still applies; the leaf styles show once Leaf is the shape on the Logo page."
        wrapMode: Text.WordWrap
        color: Theme.attention
        font.family: Theme.uiFont
        font.pixelSize: 11
    }
    LabLabel { text: "LEAF" }
    Row {
        objectName: "leafRow"
        spacing: Theme.s1
        Tile {
            name: "Classic"
            shape: 3
            leafStyle: 0
            plate: page.host.shownPlate
            chosen: Theme.logoLeafStyle === 0
            onClicked: page.host.styled("leafStyle", 0)
        }
        Repeater {
            model: page.host.leaves.length
            Tile {
                readonly property var entry: page.host.leaves[index]
                name: entry[0]
                shape: 3
                leafStyle: 1
                leafWidth: entry[1]
                leafConcave: entry[2]
                leafVein: entry[3]
                plate: page.host.shownPlate
                chosen: LabMath.leafIsOn(Theme, entry)
                onClicked: {
                    page.host.styled("leafStyle", 1)
                    page.host.styled("leafWidth", entry[1])
                    page.host.styled("leafConcave", entry[2])
                    page.host.styled("leafVein", entry[3])
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.s6
        ColumnLayout {
            objectName: "drawnLeaf"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.s1
            LabLabel { text: "DRAWN LEAF" }
            Repeater {
                model: [["Width", "leafWidth", 0.25, 0.9, 0.01],
                        ["Concave edges", "leafConcave", 0, 1, 0.01],
                        ["Vein", "leafVein", 0, 1, 0.05],
                        ["Soft tips", "leafTip", 0, 0.2, 0.005]]
                Tune {
                    objectName: "tune_" + modelData[1]
                    name: modelData[0]
                    from: modelData[2]
                    to: modelData[3]
                    step: modelData[4]
                    value: Theme[LabMath.settingOf(modelData[1])]
                    // Moving any of them is a choice of the drawn leaf.
                    onMoved: v => {
                        page.host.styled("leafStyle", 1)
                        page.host.styled(modelData[1], v)
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                text: "Moving any of these switches from Classic to the drawn leaf."
                wrapMode: Text.WordWrap
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: 11
            }
        }
        ColumnLayout {
            objectName: "placement"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.s1
            LabLabel { text: "PLACEMENT" }
            Repeater {
                model: [["Size", "plateSize", 0.4, 1.1, 0.01],
                        ["Left / right", "plateX", -0.3, 0.3, 0.005],
                        ["Up / down", "plateY", -0.3, 0.3, 0.005]]
                Tune {
                    objectName: "tune_" + modelData[1]
                    name: modelData[0]
                    from: modelData[2]
                    to: modelData[3]
                    step: modelData[4]
                    value: Theme[LabMath.settingOf(modelData[1])]
                    onMoved: v => page.host.styled(modelData[1], v)
                }
            }
            Tune {
                objectName: "tune_plateRot"
                name: "Turn"
                from: -90
                to: 90
                step: 1
                value: Theme.logoPlateRot
                unit: "\u00b0"
                shown: LabMath.roundHalfUp(value, 0)
                onMoved: v => page.host.styled("plateRot", v)
            }
            TextButton {
                objectName: "resetPlacement"
                label: "Reset placement"
                enabled: LabMath.placementMoved(Theme)
                onClicked: {
                    for (var i = 0; i < LabMath.placementReset.length; ++i)
                        page.host.styled(LabMath.placementReset[i][0], LabMath.placementReset[i][1])
                }
            }
        }
    }
}
