import QtQuick
import QtQuick.Layouts
import Sesquin
import "lab_math.js" as LabMath

// A named slider row with a readout. The readout shows the owner's `value`, never the
// handle: a move reports moved(v) and the owner decides what to keep.
RowLayout {
    id: tune
    property string name: ""
    property real from: 0
    property real to: 0
    property real step: 0
    property real value: 0
    property string unit: "%"
    property real shown: LabMath.roundHalfUp(value * 100, 0)
    signal moved(real v)

    readonly property alias slider: slider

    Layout.fillWidth: true
    spacing: Theme.s3

    Text {
        text: tune.name
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        Layout.preferredWidth: 120
    }
    LabSlider {
        id: slider
        from: tune.from
        to: tune.to
        stepSize: tune.step
        value: tune.value
        // Three decimals shed the step arithmetic's noise; the range holds whatever comes.
        onMoved: tune.moved(LabMath.clamp(LabMath.roundHalfUp(value, 3), tune.from, tune.to))
    }
    Text {
        objectName: "readout"
        text: LabMath.whole(tune.shown) + tune.unit
        color: Theme.text
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        horizontalAlignment: Text.AlignRight
        Layout.preferredWidth: 44
    }
}
