import QtQuick
import QtQuick.Layouts
import Sesquin

// The Logo drafts window's Outline page: the ring's width, whether it runs round the outside
// or every line, and its colour, each shown on the App icon look.
ColumnLayout {
    id: page
    property var host: null

    Layout.fillWidth: true
    spacing: Theme.s2

    Text {
        Layout.fillWidth: true
        text: "On the App icon. Big preview shows it large (App icon); the width grows with the mark, so the thinnest reads best at icon sizes."
        wrapMode: Text.WordWrap
        color: Theme.textFaint
        font.family: Theme.uiFont
        font.pixelSize: 11
    }
    LabLabel { text: "WIDTH" }
    Row {
        objectName: "widthRow"
        spacing: Theme.s1
        Repeater {
            model: 6
            OutlineTile {
                width_: index
                name: ["None", "Hairline", "Thin", "Medium", "Thick", "Bold"][index]
                chosen: Theme.logoOutline === index
                onClicked: page.host.styled("outline", index)
            }
        }
    }
    RowLayout {
        spacing: Theme.s3
        LabLabel {
            text: "AROUND"
            Layout.topMargin: 0
            Layout.alignment: Qt.AlignVCenter
        }
        Pills {
            objectName: "aroundPills"
            Layout.alignment: Qt.AlignVCenter
            names: ["The outside", "Every line"]
            current: Theme.logoOutlineMode
            onChose: i => page.host.styled("outlineMode", i)
        }
    }
    LabLabel { text: "COLOR" }
    Row {
        objectName: "colorRow"
        spacing: Theme.s1
        Repeater {
            model: Theme.logoOutlineColors.length
            OutlineTile {
                width_: Math.max(2, Theme.logoOutline)
                colorIndex: index
                name: Theme.logoOutlineColors[index].name
                chosen: Theme.logoOutlineColor === index
                onClicked: page.host.styled("outlineColor", index)
            }
        }
    }
}
