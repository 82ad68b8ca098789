import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// The Convert column, 178 px: the background-check counter, the Convert key, and a line that
// says how much media the run will copy, or "Done" after a run that made a project.
ColumnLayout {
    id: col
    property Item runBar: null

    readonly property bool ready: runBar.checkedCount > 0 && runBar.collisions === 0
                                  && runBar.unwritableWhy === ""
                                  && Theme.queueFilter === "" && !runBar.destUnset
    property bool justDone: false
    readonly property bool lit: ready && !justDone
    readonly property real lift: !lit ? 0 : (keyPress.pressed ? -0.08 : (keyHover.containsMouse ? 0.16 : 0.06))

    readonly property alias convertItem: convertBtn
    readonly property alias convertLabel: convertLabel
    readonly property alias keyHover: keyHover
    readonly property alias counter: counter
    readonly property alias willCopy: willCopy
    readonly property alias doneText: doneText
    // How long "Done" stays, for tests that decide when it runs out.
    readonly property alias doneTimer: doneTimer

    spacing: Theme.s1

    Connections {
        target: backend
        ignoreUnknownSignals: true
        function onConversionsFinished() {
            if (backend.lastRunMade() > 0) {
                col.justDone = true
                doneTimer.restart()
            }
        }
    }
    Timer { id: doneTimer; interval: 3500; onTriggered: col.justDone = false }

    // "Done" comes in quickly and leaves slowly, with the copy line returning beneath it.
    onJustDoneChanged: {
        doneOut.stop()
        doneIn.stop()
        if (justDone)
            doneIn.restart()
        else
            doneOut.restart()
    }
    ParallelAnimation {
        id: doneIn
        NumberAnimation { target: willCopy; property: "opacity"; to: 0; duration: Theme.fast }
        NumberAnimation { target: doneText; property: "opacity"; to: 1; duration: Theme.normal }
    }
    ParallelAnimation {
        id: doneOut
        NumberAnimation { target: doneText; property: "opacity"; to: 0; duration: 1600 * Theme.motion }
        NumberAnimation { target: willCopy; property: "opacity"; to: 1; duration: 1600 * Theme.motion }
    }

    Item {
        id: convertTop
        Layout.fillWidth: true
        Layout.preferredHeight: 16
        BarCheckCounter {
            id: counter
            runBar: col.runBar
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: Math.max(0, 178 - fullWidth)
        }
    }

    // The key itself takes clicks only while ready; the hover area above it is always on, so a
    // grey key still explains itself.
    Item {
        id: keySlot
        Layout.preferredWidth: 150
        Layout.preferredHeight: 40
        Layout.alignment: Qt.AlignRight

        Rectangle {
            id: convertBtn
            objectName: "convertButton"
            anchors.fill: parent
            radius: Theme.radius
            enabled: col.ready
            border.width: 1
            border.color: col.lit ? Qt.darker(Theme.accent, 1.45) : Theme.border
            Behavior on border.color { ColorAnimation { duration: Theme.fast } }

            gradient: Gradient {
                GradientStop {
                    position: 0.0
                    color: col.lit ? Qt.lighter(Theme.accent, 1.14 + col.lift) : Theme.raised
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                }
                GradientStop {
                    position: 0.48
                    color: col.lit ? Qt.lighter(Theme.accent, 1.02 + col.lift) : Theme.raised
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                }
                GradientStop {
                    position: 0.52
                    color: col.lit ? Theme.accent : Theme.raised
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                }
                GradientStop {
                    position: 1.0
                    color: col.lit ? Qt.darker(Theme.accent, 1.22 - col.lift) : Theme.raised
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                }
            }

            // The sheen, so the key lights and dims as one picture.
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                opacity: col.lit ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.16) }
                    GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.03) }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.10) }
                }
            }
            Rectangle {
                x: 2
                y: 1
                width: parent.width - 4
                height: 1
                radius: 1
                color: col.lit ? Qt.rgba(1, 1, 1, 0.38) : Qt.rgba(1, 1, 1, 0.04)
                Behavior on color { ColorAnimation { duration: Theme.fast } }
            }
            Rectangle {
                x: 2
                y: parent.height - 3
                width: parent.width - 4
                height: 1
                color: col.lit ? Qt.rgba(0, 0, 0, 0.26) : Qt.rgba(0, 0, 0, 0)
                Behavior on color { ColorAnimation { duration: Theme.fast } }
            }

            Text {
                id: convertLabel
                objectName: "convertLabel"
                anchors.centerIn: parent
                text: col.runBar.checkedCount <= 1 ? "CONVERT" : "CONVERT  " + col.runBar.checkedCount
                // Ink for the accent face only: on the quiet face while "Done" shows, black or
            // white ink would vanish into it.
            color: !col.lit ? Theme.textFaint : (Theme.dark ? "#000000" : "#ffffff")
                Behavior on color { ColorAnimation { duration: Theme.fast } }
                font.family: Theme.productFont
                font.pixelSize: Theme.fontSize
                font.weight: Font.DemiBold
                font.letterSpacing: 1.6
            }

            MouseArea {
                id: keyPress
                anchors.fill: parent
                onClicked: if (col.ready) col.runBar.requestConvert()
            }
        }
        MouseArea {
            id: keyHover
            anchors.fill: parent
            z: 1
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            cursorShape: col.ready ? Qt.PointingHandCursor : Qt.ArrowCursor
            ToolTip.visible: containsMouse && Theme.popupsOpen === 0 && col.runBar.queueCount > 0
                             && !col.ready && (col.runBar.destUnset || col.runBar.checkedCount > 0)
                             && col.runBar.walkTip !== ""
            ToolTip.delay: 1100
            ToolTip.text: col.runBar.walkTip
        }
    }

    Item {
        id: runLine
        Layout.alignment: Qt.AlignRight
        Layout.preferredHeight: 14
        Layout.preferredWidth: Math.max(willCopy.implicitWidth, doneText.implicitWidth)

        Text {
            id: willCopy
            objectName: "willCopy"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: backend.copyMedia === true && (backend.queueBytesText || "") !== ""
                  ? "Will copy " + backend.queueBytesText : " "
            color: Theme.accent
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            font.weight: Font.Medium
        }
        Text {
            id: doneText
            objectName: "doneText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Done"
            opacity: 0
            color: Theme.ok
            font.family: Theme.uiFont
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
