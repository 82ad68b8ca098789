import QtQuick

// `source` shown through `maskSource`: where the mask's alpha is below the cut the source is
// gone, above it the source shows, and `spread` (0 to 1) softens the edge between the two.
// Both are texture providers (an Image, a ShaderEffectSource or an item with layer.enabled),
// stretched over the effect's box and read with their own filtering: a layer given here wants
// layer.smooth, or its edges come out a pixel harder. As a `layer.effect` the layer hands in
// `source` itself. The shader is compiled with the module (shaders/threshold_mask.frag).
ShaderEffect {
    property var source
    property var maskSource
    property real threshold: 0.0
    property real spread: 0.0

    fragmentShader: Qt.resolvedUrl("threshold_mask.frag.qsb")
}
