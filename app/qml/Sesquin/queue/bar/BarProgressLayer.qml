import QtQuick
import QtQuick.Layouts
import Sesquin

// The run bar's progress layer: what the run does with Pause/Resume and Cancel, the run's bar
// with a soft band sweeping over its fill, a thin bar for a media copy, and the current step
// with the time estimate. Every slot keeps its place when its content comes and goes.
Item {
    id: layer
    property Item runBar: null

    // Progress as drawn: below 0, above 1 or not a number is drawn as 0..1.
    function unit(v) { return v > 0 ? Math.min(1, v) : 0 }

    readonly property bool winding: backend.cancelling === true
    // Pause and Cancel stand only while the run goes: once it has ended the layer shows its
    // last words alone while it hands back to the settings.
    readonly property bool runOn: backend.converting === true
    readonly property bool held: backend.paused === true
    readonly property real shownProgress: unit(backend.progress)
    readonly property real shownCopy: unit(backend.copyProgress)

    readonly property alias mainLine: mainLine
    readonly property alias pauseKey: pauseKey
    readonly property alias cancelKey: cancelKey
    readonly property alias runTrack: runTrack
    readonly property alias fill: fill
    readonly property alias sweeps: sweeps
    readonly property alias band: band
    readonly property alias sweep: sweep
    readonly property alias copyBar: copyBar
    readonly property alias copyFill: copyFill
    readonly property alias stepLine: stepLine
    readonly property alias etaLine: etaLine

    component BarKey: Rectangle {
        id: key
        property string label: ""
        signal clicked()
        height: 26
        radius: Theme.radiusSmall
        color: keyArea.containsMouse ? Theme.hover : Theme.raised
        border.width: 1
        border.color: Theme.controlBorder
        Text {
            anchors.centerIn: parent
            text: key.label
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        MouseArea {
            id: keyArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: key.clicked()
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.s2

        RowLayout {
            Layout.fillWidth: true
            Dot {
                size: 6
                pulsing: layer.winding
                tone: Theme.attention
                visible: layer.winding
                Layout.alignment: Qt.AlignVCenter
                Layout.rightMargin: Theme.s1
            }
            Text {
                id: mainLine
                objectName: "mainLine"
                Layout.fillWidth: true
                text: layer.winding ? "Cancelling\u2026" : (backend.progressText || "")
                color: layer.winding ? Theme.attention : Theme.text
                Behavior on color { ColorAnimation { duration: Theme.fast } }
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSize
                elide: Text.ElideRight
            }
            BarKey {
                id: pauseKey
                objectName: "pauseKey"
                Layout.preferredWidth: 82
                Layout.preferredHeight: 26
                label: layer.held ? "Resume" : "Pause"
                opacity: layer.runOn ? 1 : 0
                enabled: layer.runOn
                onClicked: backend.togglePause()
            }
            BarKey {
                id: cancelKey
                objectName: "cancelKey"
                Layout.preferredWidth: 72
                Layout.preferredHeight: 26
                label: "Cancel"
                opacity: layer.runOn ? 1 : 0
                enabled: layer.runOn
                onClicked: backend.cancel()
            }
        }

        Rectangle {
            id: runTrack
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            radius: 3
            color: Theme.raised
            clip: true

            Rectangle {
                id: fill
                height: parent.height
                radius: 3
                color: Theme.accent
                width: parent.width * layer.shownProgress
                Behavior on width { NumberAnimation { duration: 120 * Theme.motion } }
            }

            // A soft band creeping in from the left and launching off the right, again and
            // again, so a stretch where the fill does not move still reads as work going on.
            Item {
                id: sweeps
                objectName: "sweeps"
                anchors.fill: parent
                property real phase: 0
                readonly property real bandW: Math.max(90, Math.min(190, width * 0.22))
                readonly property color bandInk: Theme.dark ? Qt.rgba(0.86, 0.86, 0.90, 1)
                                                            : Qt.rgba(0.42, 0.44, 0.50, 1)
                readonly property real bandPeak: Theme.dark ? 0.26 : 0.15
                opacity: layer.held ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: Theme.normal } }
                visible: layer.runBar.showProgress && opacity > 0

                Rectangle {
                    id: band
                    height: parent.height
                    width: sweeps.bandW
                    x: -sweeps.bandW + sweeps.phase * (sweeps.width + sweeps.bandW)
                    // The ink itself at zero alpha at both ends: a fade towards transparent
                    // black would darken the band's edges.
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: Qt.rgba(sweeps.bandInk.r, sweeps.bandInk.g, sweeps.bandInk.b, 0) }
                        GradientStop { position: 0.5; color: Qt.rgba(sweeps.bandInk.r, sweeps.bandInk.g, sweeps.bandInk.b, sweeps.bandPeak) }
                        GradientStop { position: 1.0; color: Qt.rgba(sweeps.bandInk.r, sweeps.bandInk.g, sweeps.bandInk.b, 0) }
                    }
                }

                SequentialAnimation {
                    id: sweep
                    loops: Animation.Infinite
                    running: sweeps.visible && !layer.held
                    NumberAnimation {
                        target: sweeps; property: "phase"; from: 0; to: 1
                        duration: Math.round(1000 * Theme.motion); easing.type: Easing.InQuad
                    }
                    PauseAnimation { duration: Math.round(500 * Theme.motion) }
                }
            }
        }

        Rectangle {
            id: copyBar
            objectName: "copyBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 3
            radius: 1.5
            color: Theme.raised
            clip: true
            opacity: backend.copying === true ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }

            Rectangle {
                id: copyFill
                height: parent.height
                radius: 1.5
                color: Theme.accentDim
                width: parent.width * layer.shownCopy
                Behavior on width { NumberAnimation { duration: 120 * Theme.motion } }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Text {
                id: stepLine
                objectName: "stepLine"
                Layout.fillWidth: true
                text: (backend.progressSub || "") !== "" ? backend.progressSub : " "
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
                elide: Text.ElideRight
            }
            Text {
                id: etaLine
                objectName: "etaLine"
                // Fades out still reading its last estimate.
                readonly property string live: backend.etaText || ""
                onLiveChanged: if (live !== "") text = live
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
                opacity: live !== "" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.slow } }
            }
        }
    }
}
