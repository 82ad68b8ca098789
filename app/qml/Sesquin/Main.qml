import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 960
    height: 640
    visible: true
    title: "vantrel"

    Text {
        anchors.centerIn: parent
        text: "vantrel"
        font.pixelSize: 32
    }
}
