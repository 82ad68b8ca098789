import QtQuick
import Sesquin

// Soft ramps to the ground colour at the edges of a view behind which more content lies.
// Pinned to the view's edges (a child of the view itself, not of its content), above the
// rows, and without any mouse handling: presses, wheel turns and hover reach the rows.
Item {
    id: fade

    property Flickable view: null
    property color base: "#19191b"
    property int size: 18
    property bool horizontal: false
    property int barInset: 0

    readonly property bool room: !!view && (horizontal ? view.contentWidth > view.width + 1
                                                       : view.contentHeight > view.height + 1)
    readonly property bool more: room && (horizontal
        ? view.contentX + view.width < view.originX + view.contentWidth - 1
        : view.contentY + view.height < view.originY + view.contentHeight - 1)
    readonly property bool back: room && (horizontal ? view.contentX > view.originX + 1
                                                     : view.contentY > view.originY + 1)

    parent: view
    anchors.fill: parent
    z: 5
    visible: view !== null

    component Ramp: Rectangle {
        id: ramp
        property bool towards: false
        property bool shown: false
        property color ground: "#19191b"
        property bool across: false
        // Alphas along the ramp, from its start; a far ramp is the near one turned round.
        readonly property var alphas: towards ? [0.00, 0.05, 0.12, 0.72, 1.00, 1.00]
                                              : [1.00, 1.00, 0.72, 0.12, 0.05, 0.00]
        opacity: shown ? 1 : 0
        gradient: Gradient {
            orientation: ramp.across ? Gradient.Horizontal : Gradient.Vertical
            GradientStop { position: 0.0; color: Qt.rgba(ramp.ground.r, ramp.ground.g, ramp.ground.b, ramp.alphas[0]) }
            GradientStop { position: 0.20; color: Qt.rgba(ramp.ground.r, ramp.ground.g, ramp.ground.b, ramp.alphas[1]) }
            GradientStop { position: 0.35; color: Qt.rgba(ramp.ground.r, ramp.ground.g, ramp.ground.b, ramp.alphas[2]) }
            GradientStop { position: 0.65; color: Qt.rgba(ramp.ground.r, ramp.ground.g, ramp.ground.b, ramp.alphas[3]) }
            GradientStop { position: 0.80; color: Qt.rgba(ramp.ground.r, ramp.ground.g, ramp.ground.b, ramp.alphas[4]) }
            GradientStop { position: 1.0; color: Qt.rgba(ramp.ground.r, ramp.ground.g, ramp.ground.b, ramp.alphas[5]) }
        }
    }

    Ramp {
        objectName: "nearRamp"
        towards: false
        shown: fade.back
        ground: fade.base
        across: fade.horizontal
        x: fade.horizontal ? -2 : 0
        y: fade.horizontal ? 0 : -2
        width: fade.horizontal ? fade.size + 2 : fade.width - fade.barInset
        height: fade.horizontal ? fade.height - fade.barInset : fade.size + 2
    }
    Ramp {
        objectName: "farRamp"
        towards: true
        shown: fade.more
        ground: fade.base
        across: fade.horizontal
        x: fade.horizontal ? fade.width - fade.size : 0
        y: fade.horizontal ? 0 : fade.height - fade.size
        width: fade.horizontal ? fade.size + 2 : fade.width - fade.barInset
        height: fade.horizontal ? fade.height - fade.barInset : fade.size + 2
    }
}
