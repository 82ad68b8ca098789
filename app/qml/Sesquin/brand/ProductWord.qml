import QtQuick
import Sesquin

// The converter's name in the brand's teal: a 45-degree gradient from the word's top-left
// corner to its bottom-right corner, deep at both ends and lighter a little before the middle,
// seen through the glyphs. Sized like a Text. Where the scene graph cannot run shaders (the
// software renderer) the word is plain text in the middle colour, in the same place and size.
Item {
    id: root

    property int size: 20
    property string text: "sesquin"
    readonly property real tail: size * 0.3
    readonly property color edge: Theme.dark ? "#4a9483" : "#2a6d5e"
    readonly property color middle: Theme.dark ? "#80c6b5" : "#3f9c86"
    readonly property bool shaders: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: word.implicitWidth
    implicitHeight: word.implicitHeight - tail
    baselineOffset: word.baselineOffset

    // The glyphs as a mask; the bottom padding keeps the descenders inside both layers.
    Text {
        id: word
        objectName: "glyphs"
        text: root.text
        font.family: Theme.productFont
        font.pixelSize: root.size
        font.weight: Font.DemiBold
        color: "white"
        bottomPadding: root.tail
        visible: false
        layer.enabled: true
        layer.smooth: true
    }

    // A horizontal gradient on a square turned 45 degrees: its edges pass through the box's
    // corners, so position 0 is the top-left corner and 1 the bottom-right one.
    Item {
        id: ramp
        width: word.width
        height: word.height
        visible: false
        clip: true
        layer.enabled: true
        layer.smooth: true
        Rectangle {
            readonly property real side: (ramp.width + ramp.height) / Math.SQRT2
            width: side
            height: side
            x: (ramp.width - side) / 2
            y: (ramp.height - side) / 2
            rotation: 45
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: root.edge }
                GradientStop { position: 0.45; color: root.middle }
                GradientStop { position: 1.0; color: root.edge }
            }
        }
    }

    Text {
        objectName: "plainWord"
        visible: !root.shaders
        text: root.text
        font: word.font
        color: root.middle
    }

    ThresholdMask {
        objectName: "gradientWord"
        visible: root.shaders
        width: word.width
        height: word.height
        source: ramp
        maskSource: word
        threshold: 0.5
        spread: 1.0
    }
}
