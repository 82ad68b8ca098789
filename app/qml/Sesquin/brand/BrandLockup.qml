import QtQuick
import Sesquin
import QtQuick.Layouts

// The mark with the product name and two small lines beside it: the rail's heading when the
// Theme asks for the brand lockup. The mark and the name are one click target, line 1 another.
RowLayout {
    id: root

    property string line1: ""
    property string line2: ""
    property int nameSize: 24
    property int markSize: Math.round(44 * Theme.logoScale)
    property bool clickable: false

    signal markClicked()
    signal line1Clicked()

    spacing: Theme.s2

    LogoMark {
        id: logo
        objectName: "mark"
        size: root.markSize
        Layout.alignment: Qt.AlignVCenter

        MouseArea {
            anchors.fill: parent
            enabled: root.clickable
            cursorShape: root.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: root.markClicked()
        }
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        spacing: 2

        Text {
            id: name
            objectName: "name"
            text: "vantrel"
            color: Theme.text
            font.family: Theme.brandFont
            font.pixelSize: root.nameSize
            font.weight: Font.Bold

            MouseArea {
                anchors.fill: parent
                anchors.margins: -3
                enabled: root.clickable
                cursorShape: root.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: root.markClicked()
            }
        }
        Text {
            id: first
            objectName: "line1"
            text: root.line1
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            elide: Text.ElideRight
            Layout.fillWidth: true

            MouseArea {
                anchors.fill: parent
                anchors.margins: -3
                enabled: root.clickable
                cursorShape: root.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: root.line1Clicked()
            }
        }
        Text {
            objectName: "line2"
            visible: root.line2 !== ""
            text: root.line2
            color: Theme.textFaint
            font.family: Theme.uiFont
            font.pixelSize: 11
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
