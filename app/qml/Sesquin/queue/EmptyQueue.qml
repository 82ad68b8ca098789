import QtQuick
import Sesquin

// What an empty queue shows over the list's area: a drop box with the application's icon that
// is also a button for the add-files picker. It follows the queue's own row count, so a filter
// that matches nothing shows no box. The box holds still while the settings drawer opens (the
// pane shrinks by what the drawer grows) and steps back to half strength while it is open.
Item {
    id: empty

    // How tall the queue pane is: the part of the box below its edge lies under the drawer.
    property real paneHeight: height

    readonly property int iconSize: Math.round(44 * Theme.logoScale)
    readonly property alias box: box
    readonly property alias icon: icon
    readonly property alias clickArea: clickArea

    signal chooseFiles()

    opacity: backend.queueCount === 0 ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Theme.fast; easing.type: Easing.OutCubic } }

    Rectangle {
        id: box
        objectName: "dropBox"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.round((empty.height + Theme.drawerLift - height) / 2)
        width: Math.min(empty.width - Theme.s6, 420)
        height: 160 + Math.max(0, empty.iconSize - 44)
        radius: Theme.radius
        color: Theme.clear(Theme.raised)
        border.width: 1
        border.color: Theme.dark ? Theme.border : Theme.borderStrong
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        Behavior on border.color { ColorAnimation { duration: Theme.fast } }
        Component.onCompleted: opacity = Theme.drawerOpen ? 0.5 : 1

        // Slow to step back, quick to come forward, from the moment the drawer is asked to move.
        NumberAnimation {
            id: stepBack
            target: box
            property: "opacity"
        }
        Connections {
            target: Theme
            function onDrawerOpenChanged() {
                stepBack.stop()
                stepBack.to = Theme.drawerOpen ? 0.5 : 1
                stepBack.duration = Theme.drawerOpen ? Theme.normal : Theme.fast
                stepBack.start()
            }
        }

        Column {
            anchors.centerIn: parent
            width: parent.width
            spacing: Theme.s2
            Item { width: 1; height: Theme.s1 }
            Item {
                width: parent.width
                height: empty.iconSize
                // Painted by a canvas rather than an Image: under the software scene graph an
                // Image's texture outlives the last window and is never freed at exit.
                Canvas {
                    id: icon
                    objectName: "emptyIcon"
                    readonly property string src: Theme.dark ? "image://appicon/icon" : "image://appicon/light"
                    x: Math.round((parent.width - width) / 2)
                    width: empty.iconSize
                    height: empty.iconSize
                    opacity: Theme.dark ? 0.55 : 0.92
                    onSrcChanged: {
                        if (!isImageLoaded(src))
                            loadImage(src)
                        requestPaint()
                    }
                    Component.onCompleted: loadImage(src)
                    onImageLoaded: requestPaint()
                    onPaint: {
                        var c = getContext("2d")
                        c.clearRect(0, 0, width, height)
                        if (isImageLoaded(src))
                            c.drawImage(src, 0, 0, width, height)
                    }
                }
            }
            Item { width: 1; height: Theme.s3 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Drop Pro Tools sessions here"
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSize
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "or click to choose from library"
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }
        }

        // Only the part of the box on the pane is a button: below its edge the drawer is drawn.
        MouseArea {
            id: clickArea
            objectName: "dropBoxArea"
            width: box.width
            height: Math.max(0, Math.min(box.height, empty.paneHeight - empty.y - box.y))
            cursorShape: Qt.PointingHandCursor
            onClicked: empty.chooseFiles()
        }
    }
}
