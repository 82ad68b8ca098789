import QtQuick
import QtQuick.Controls
import Sesquin

// The drawer's 44 px handle: the whole strip opens and closes the drawer; the Settings button
// with its turning gear says what it is. At the right, Presets and Restore defaults (only
// while open) and the data folder's path.
Item {
    id: header

    // The drawer whose `open` the strip flips and whose presetsRequested() it emits.
    property Item drawer: null
    readonly property bool open: !!drawer && drawer.open
    readonly property bool locked: backend.settingsLocked
    readonly property string shownPath: Qt.platform.os === "windows"
                                        ? String(backend.appDataDir).replace(/\//g, "\\")
                                        : String(backend.appDataDir)
    // The Settings button is lit under the pointer, and over bare parts of the strip.
    readonly property bool lit: hm.containsMouse
                                || (hbar.containsMouse && !presetsMa.containsMouse
                                    && !rdm.containsMouse && !dm.containsMouse)

    // The pointer is somewhere over the strip, its buttons included.
    readonly property bool pointerOver: stripHover.hovered

    function flip() { if (drawer) drawer.open = !drawer.open }

    height: 44

    HoverHandler { id: stripHover }

    MouseArea {
        id: hbar
        objectName: "hbar"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: header.flip()
    }

    Rectangle {
        id: settingsButton
        objectName: "settingsButton"
        x: Theme.s5
        anchors.verticalCenter: parent.verticalCenter
        width: hl.implicitWidth + 40
        height: 30
        radius: Theme.radiusSmall
        color: header.lit ? Theme.hover : Theme.raised
        border.width: 1
        border.color: Theme.controlBorder
        Behavior on color { ColorAnimation { duration: Theme.fast } }

        // A ring with eight teeth; it turns a quarter while the drawer opens.
        Item {
            id: gear
            objectName: "gear"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            rotation: header.open ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: Theme.slow; easing.type: Easing.OutCubic } }

            Repeater {
                model: 8
                Rectangle {
                    required property int index
                    x: 5.5
                    y: 0
                    width: 3
                    height: 4
                    radius: 1
                    color: Theme.text
                    antialiasing: true
                    transform: Rotation { origin.x: 1.5; origin.y: 7; angle: index * 45 }
                }
            }
            Rectangle {
                x: 2
                y: 2
                width: 10
                height: 10
                radius: 5
                color: "transparent"
                border.width: 2.2
                border.color: Theme.text
                antialiasing: true
            }
        }

        Text {
            id: hl
            x: 30
            anchors.verticalCenter: parent.verticalCenter
            text: "Settings"
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }

        MouseArea {
            id: hm
            objectName: "settingsArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: header.flip()
        }
    }

    Text {
        id: presets
        objectName: "presets"
        anchors.right: restoreBtn.left
        anchors.rightMargin: Theme.s5
        anchors.verticalCenter: parent.verticalCenter
        text: "Presets"
        color: presetsMa.containsMouse ? Theme.text : Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        opacity: header.open ? 1 : 0
        visible: opacity > 0
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        Behavior on opacity { NumberAnimation { duration: Theme.normal } }

        MouseArea {
            id: presetsMa
            objectName: "presetsArea"
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (header.drawer) header.drawer.presetsRequested()
        }
    }

    Rectangle {
        id: restoreBtn
        objectName: "restoreButton"
        anchors.right: appdata.left
        anchors.rightMargin: Theme.s4
        anchors.verticalCenter: parent.verticalCenter
        width: rl.implicitWidth + 2 * Theme.s3
        height: 26
        radius: Theme.radiusSmall
        color: rdm.containsMouse ? Theme.hover : Theme.clear(Theme.hover)
        border.width: 1
        border.color: Theme.controlBorder
        enabled: !header.locked
        opacity: header.open ? 1 : 0
        visible: opacity > 0
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        Behavior on opacity { NumberAnimation { duration: Theme.normal } }

        Text {
            id: rl
            anchors.centerIn: parent
            text: "Restore defaults"
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            opacity: header.locked ? 0.4 : 1
        }

        MouseArea {
            id: rdm
            objectName: "restoreArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (!header.locked) backend.restoreDefaults()
            ToolTip.visible: containsMouse
            ToolTip.delay: 1000
            ToolTip.text: "Restores every setting to the default. The library, destination and copy-audio setting are kept."
        }
    }

    // A click on the dimmed button does nothing: it neither restores nor reaches the strip.
    MouseArea {
        objectName: "restoreLockedArea"
        x: restoreBtn.x
        y: restoreBtn.y
        width: restoreBtn.width
        height: restoreBtn.height
        visible: restoreBtn.visible
        enabled: header.locked
    }

    Text {
        id: appdata
        objectName: "appdata"
        anchors.right: parent.right
        anchors.rightMargin: Theme.s5
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 360)
        text: header.shownPath
        color: Theme.textFaint
        font.family: Theme.monoFont
        font.pixelSize: 10
        elide: Text.ElideMiddle

        MouseArea {
            id: dm
            objectName: "pathArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: backend.openPath(backend.appDataDir)
        }
    }
}
