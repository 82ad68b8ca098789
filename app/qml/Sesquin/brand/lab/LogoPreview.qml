import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Sesquin

// "Big preview": the mark at 256, 400 or 560 px on a fixed dark or light stage, as the App
// icon or as in the application, to watch while the Logo drafts window tunes it. Sized by its
// content; the user cannot resize it.
Window {
    id: big

    readonly property real wantW: col.implicitWidth + 2 * Theme.s5
    readonly property real wantH: col.implicitHeight + 2 * Theme.s5
    property int markSize: 400
    property bool light: false
    property bool icon: true

    readonly property alias stage: stage
    readonly property alias mark: mark

    title: "Big preview"
    flags: Qt.Tool | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: Theme.raised
    width: Math.floor(wantW)
    minimumWidth: Math.floor(wantW)
    maximumWidth: Math.floor(wantW)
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

    ColumnLayout {
        id: col
        x: Theme.s5
        y: Theme.s5
        spacing: Theme.s3

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.s3
            Pills {
                objectName: "sizePills"
                names: [256, 400, 560].map(function(n) { return n + " px" })
                current: [256, 400, 560].indexOf(big.markSize)
                onChose: i => big.markSize = [256, 400, 560][i]
            }
            Item { Layout.fillWidth: true }
            Pills {
                objectName: "lookPills"
                names: ["App icon", "In the app"]
                current: big.icon ? 0 : 1
                onChose: i => big.icon = i === 0
            }
            Pills {
                objectName: "groundPills"
                names: ["Dark", "Light"]
                current: big.light ? 1 : 0
                onChose: i => big.light = i === 1
            }
        }
        Rectangle {
            id: stage
            objectName: "stage"
            Layout.preferredWidth: big.markSize + 120
            Layout.preferredHeight: big.markSize + 120
            radius: Theme.radiusSmall
            border.width: 1
            color: big.light ? "#f2f3f5" : "#121417"
            border.color: big.light ? "#d6d8dc" : "#23262b"
            LogoMark {
                id: mark
                anchors.centerIn: parent
                size: big.markSize
                tone: big.light ? 1 : 0
                preset: big.icon ? Theme.logoPresets[0] : null
            }
        }
    }
}
