import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 960
    height: 640
    visible: true
    title: "vantrel"
    color: Theme.bg

    Text {
        anchors.centerIn: parent
        text: "vantrel"
        color: Theme.text
        font.family: Theme.brandFont
        font.pixelSize: 32
    }
}
