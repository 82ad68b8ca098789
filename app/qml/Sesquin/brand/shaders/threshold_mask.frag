#version 440
// The source's colour where the mask is solid: the mask's alpha ramps the source in from
// `threshold * (1 + spread) - spread` to `threshold * (1 + spread)`, so a spread of 0 is a hard
// cut at the threshold and a wider spread a softer edge. Colours are premultiplied, so the
// colour and its alpha scale together.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float threshold;
    float spread;
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D maskSource;

void main()
{
    float high = threshold * (1.0 + spread);
    float low = high - spread;
    float alpha = texture(maskSource, qt_TexCoord0).a;
    // smoothstep is undefined for equal edges: no spread is a plain step.
    float cover = spread > 0.0 ? smoothstep(low, high, alpha) : step(high, alpha);
    fragColor = texture(source, qt_TexCoord0) * cover * qt_Opacity;
}
