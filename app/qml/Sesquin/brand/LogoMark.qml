import QtQuick
import Sesquin
import QtQuick.Shapes
import QtQuick.Window

// The logo mark: one of the three snail drawings in a square of `size` px, alone or on a
// plate (seven shapes, four finishes, the drawn leaf), with an optional outline ring, or with a
// close-up of the head or a crop of the name lockup in its place. Every look property follows
// `preset` when one is given and the Theme's logo settings otherwise; setting one property on
// the mark replaces that binding alone.
//
// Qt 6.4 has no MultiEffect, per-corner rectangle radii or curve renderer: masks are this
// module's ThresholdMask effect, the plate faces are Shape paths with four arcs, and the mark's
// own layer is multisampled so those paths are smooth.
Item {
    id: mark

    // ---- Where each value comes from ------------------------------------------------------
    // A key every look has: the preset's, never mixed with the Theme's.
    function fromLook(key, themeValue) {
        return mark.preset !== null && mark.preset !== undefined ? mark.preset[key] : themeValue
    }
    // A key a look may lack: the preset's when it carries it, else the fallback.
    function fromExtra(key, fallback) {
        var p = mark.preset
        return p !== null && p !== undefined && p[key] !== undefined ? p[key] : fallback
    }

    // ---- Public properties ----------------------------------------------------------------
    property int size: 20
    property var preset: null
    readonly property bool onLight: {
        var same = fromLook("sameOnLight", Theme.logoSameOnLight)
        if (same === 1)
            return false
        return tone < 0 ? !Theme.dark : tone === 1
    }
    property int draft: Math.max(1, Math.min(3, fromLook("draft", Theme.logoDraft)))
    property int plate: onLight ? fromLook("plateLight", Theme.logoPlateLight)
                                : fromLook("plate", Theme.logoPlate)
    property bool caption: true
    property int tone: -1
    property int shape: fromLook("shape", Theme.logoShape)
    property real plateSize: fromLook("plateSize", Theme.logoPlateSize)
    property int platePos: fromLook("platePos", Theme.logoPlatePos)
    property int finish: fromLook("finish", Theme.logoFinish)
    property bool flat: preset !== null && preset !== undefined && preset.flat === 1
    property bool rim: !(preset !== null && preset !== undefined && preset.rim === 0)
    readonly property color flatColor: pl ? Qt.tint(pl.bottom, Qt.alpha(pl.top, 0.5))
                                          : "transparent"
    readonly property var pl: plate >= 1 && plate <= Theme.logoPlates.length
                              ? Theme.logoPlates[plate - 1] : null
    readonly property var corners: [[0.24, 0.24, 0.24, 0.24], [0.36, 0.36, 0.36, 0.36],
                                    [0.5, 0.5, 0.5, 0.5], [0.5, 0.05, 0.5, 0.05],
                                    [0.05, 0.5, 0.5, 0.5], [0.46, 0.34, 0.48, 0.30]]
    readonly property var cr: {
        var c = fromExtra("corner", undefined)
        if (c !== undefined)
            return [c, c, c, c]
        return corners[Math.max(0, Math.min(5, shape))]
    }
    readonly property real pw: size * plateSize
    readonly property real ph: shape === 5 ? pw * 0.86 : pw
    property real plateX: fromLook("plateX", Theme.logoPlateX)
    property real plateY: fromLook("plateY", Theme.logoPlateY)
    property real plateRot: fromLook("plateRot", Theme.logoPlateRot)
    property int leafStyle: fromLook("leafStyle", Theme.logoLeafStyle)
    property real leafWidth: fromLook("leafWidth", Theme.logoLeafWidth)
    property real leafConcave: fromLook("leafConcave", Theme.logoLeafConcave)
    property real leafVein: fromLook("leafVein", Theme.logoLeafVein)
    property real leafTip: fromLook("leafTip", Theme.logoLeafTip)
    property int ink: fromLook("ink", Theme.logoInk)
    property int outline: fromExtra("outline", Theme.logoOutline)
    property int outlineMode: fromExtra("outlineMode", Theme.logoOutlineMode)
    property color outlineColor: {
        var rows = Theme.logoOutlineColors
        var i = fromExtra("outlineColor", Theme.logoOutlineColor)
        return rows[Math.max(0, Math.min(rows.length - 1, Math.floor(Number(i)) || 0))].c
    }
    property real headZoom: fromExtra("headZoom", 0)
    property real headFX: fromExtra("headFX", 0.73)
    property real headFY: fromExtra("headFY", 0.28)
    property real headPX: fromExtra("headPX", 0.5)
    property real headPY: fromExtra("headPY", 0.5)
    property real headRot: fromExtra("headRot", 0)
    readonly property bool head: headZoom > 0 && draft > 0 && pathLeaf && pl !== null
    property real lockW: fromExtra("lockW", 0)
    property real lockCX: fromExtra("lockCX", 1190)
    property real lockCY: fromExtra("lockCY", 640)
    property string lockInk: fromExtra("lockInk", "ffffff")
    readonly property bool lockCrop: lockW > 0 && pl !== null && shape !== 6
    readonly property bool cropped: head || lockCrop
    readonly property bool pathLeaf: shape === 3 && leafStyle === 1
    readonly property bool inShell: draft > 0 && pl !== null && shape === 6

    // ---- The drawn leaf, in the plate's frame (0, 0)-(pw, pw) -----------------------------
    readonly property real lm: pw * 0.03
    readonly property point lA: Qt.point(lm, pw - lm)
    readonly property point lB: Qt.point(pw - lm, lm)
    readonly property real lL: Math.SQRT2 * (pw - 2 * lm)
    readonly property real lhc: (leafWidth * lL / 2) / 0.75
    readonly property real la: (0.12 + 0.36 * leafConcave) * lL
    readonly property point cu1: lp(lA, la, -lhc)
    readonly property point cu2: lp(lB, -la, -lhc)
    readonly property point cl1: lp(lA, la, lhc)
    readonly property point cl2: lp(lB, -la, lhc)
    readonly property real tip0: Math.max(0.0005, Math.min(0.2, leafTip))
    readonly property var segU: subC(lA, cu1, cu2, lB, tip0, 1 - tip0)
    readonly property var segL: subC(lA, cl1, cl2, lB, tip0, 1 - tip0)

    // base moved `along` the axis (toward the top-right tip) and `side` across it (toward the
    // bottom right).
    function lp(base, along, side) {
        return Qt.point(base.x + (along + side) * Math.SQRT1_2,
                        base.y + (side - along) * Math.SQRT1_2)
    }
    function lerpP(a, b, t) {
        return Qt.point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t)
    }
    // The cubic p0..p3 split at t (de Casteljau): its two pieces.
    function splitC(p0, p1, p2, p3, t) {
        var p01 = lerpP(p0, p1, t), p12 = lerpP(p1, p2, t), p23 = lerpP(p2, p3, t)
        var p012 = lerpP(p01, p12, t), p123 = lerpP(p12, p23, t)
        var p0123 = lerpP(p012, p123, t)
        return [[p0, p01, p012, p0123], [p0123, p123, p23, p3]]
    }
    // The exact piece of the cubic between parameters a and b.
    function subC(p0, p1, p2, p3, a, b) {
        var first = splitC(p0, p1, p2, p3, b)[0]
        return splitC(first[0], first[1], first[2], first[3], b > 0 ? a / b : 0)[1]
    }

    function applyPreset(p) {
        mark.preset = p
    }

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    // One picture, so an opacity on the mark or a parent fades it whole; pixels one to one.
    layer.enabled: true
    layer.smooth: false
    layer.samples: 4

    // A plate face: the mark's corner radii (pw × cr) whatever the face's own size, clamped to
    // half its shorter side; the border lies inside the box, as a Rectangle's does.
    component Face: Item {
        id: face
        property Item host
        property color color: "transparent"
        property var fillGradient: null
        property real borderWidth: 0
        property color borderColor: "transparent"
        readonly property real bw: borderWidth > 0 ? borderWidth : 0
        readonly property real lim: Math.max(0, Math.min(width, height) / 2 - bw / 2)
        function radius(i) {
            return Math.max(0, Math.min(lim, host.pw * host.cr[i] - bw / 2))
        }
        Shape {
            anchors.fill: parent
            ShapePath {
                id: edge
                readonly property real x0: face.bw / 2
                readonly property real y0: face.bw / 2
                readonly property real x1: face.width - face.bw / 2
                readonly property real y1: face.height - face.bw / 2
                readonly property real rTL: face.radius(0)
                readonly property real rTR: face.radius(1)
                readonly property real rBR: face.radius(2)
                readonly property real rBL: face.radius(3)
                fillColor: face.color
                fillGradient: face.fillGradient
                strokeWidth: face.bw > 0 ? face.bw : -1
                strokeColor: face.borderColor
                joinStyle: ShapePath.RoundJoin
                startX: edge.x0 + edge.rTL
                startY: edge.y0
                PathLine { x: edge.x1 - edge.rTR; y: edge.y0 }
                PathArc { x: edge.x1; y: edge.y0 + edge.rTR; radiusX: edge.rTR; radiusY: edge.rTR }
                PathLine { x: edge.x1; y: edge.y1 - edge.rBR }
                PathArc { x: edge.x1 - edge.rBR; y: edge.y1; radiusX: edge.rBR; radiusY: edge.rBR }
                PathLine { x: edge.x0 + edge.rBL; y: edge.y1 }
                PathArc { x: edge.x0; y: edge.y1 - edge.rBL; radiusX: edge.rBL; radiusY: edge.rBL }
                PathLine { x: edge.x0; y: edge.y0 + edge.rTL }
                PathArc { x: edge.x0 + edge.rTL; y: edge.y0; radiusX: edge.rTL; radiusY: edge.rTL }
            }
        }
    }

    // The drawn leaf's outline; each use sets only its fill and stroke.
    component LeafPath: ShapePath {
        id: leafPath
        property Item host
        startX: leafPath.host.segU[0].x
        startY: leafPath.host.segU[0].y
        PathCubic {
            x: leafPath.host.segU[3].x; y: leafPath.host.segU[3].y
            control1X: leafPath.host.segU[1].x; control1Y: leafPath.host.segU[1].y
            control2X: leafPath.host.segU[2].x; control2Y: leafPath.host.segU[2].y
        }
        PathQuad {
            x: leafPath.host.segL[3].x; y: leafPath.host.segL[3].y
            controlX: leafPath.host.lB.x; controlY: leafPath.host.lB.y
        }
        PathCubic {
            x: leafPath.host.segL[0].x; y: leafPath.host.segL[0].y
            control1X: leafPath.host.segL[2].x; control1Y: leafPath.host.segL[2].y
            control2X: leafPath.host.segL[1].x; control2Y: leafPath.host.segL[1].y
        }
        PathQuad {
            x: leafPath.host.segU[0].x; y: leafPath.host.segU[0].y
            controlX: leafPath.host.lA.x; controlY: leafPath.host.lA.y
        }
    }

    // Picture sizes: twice the shown side, never above the pictures' own 1024.
    function decodeSide(side) {
        return Math.min(1024, Math.ceil(side * 2))
    }

    readonly property real rimWidth: Math.max(1, size / 28)
    readonly property color rimColor: pl ? Qt.darker(pl.bottom, 1.35) : "transparent"
    readonly property int finishStep: Math.max(0, Math.min(3, finish))

    // ---- 1. The plate -------------------------------------------------------------------
    Item {
        id: draftPlate
        objectName: "draftPlate"
        visible: mark.draft > 0 && mark.pl !== null && mark.shape !== 6
        width: mark.pw
        height: mark.ph
        x: (mark.platePos === 1 ? 0 : (mark.size - mark.pw) / 2) + mark.plateX * mark.size
        y: (mark.platePos === 1 ? mark.size - mark.ph : (mark.size - mark.ph) / 2)
           + mark.plateY * mark.size
        rotation: mark.plateRot

        // The drawn leaf's shadow and the leaf.
        Shape {
            visible: mark.pathLeaf && mark.finish >= 3
            x: mark.size * 0.02
            y: mark.size * 0.05
            width: mark.pw
            height: mark.pw
            LeafPath {
                host: mark
                fillColor: Qt.rgba(0, 0, 0, 0.35)
                strokeWidth: -1
            }
        }
        Shape {
            id: leafShape
            visible: mark.pathLeaf
            width: mark.pw
            height: mark.pw
            LinearGradient {
                id: leafGrad
                x1: 0; y1: 0; x2: 0; y2: mark.pw
                GradientStop { position: 0.0; color: mark.pl ? mark.pl.top : "transparent" }
                GradientStop { position: 1.0; color: mark.pl ? mark.pl.bottom : "transparent" }
            }
            LeafPath {
                host: mark
                fillGradient: mark.finish >= 1 ? leafGrad : null
                fillColor: mark.flatColor
                strokeWidth: mark.finish >= 1 ? mark.rimWidth : -1
                strokeColor: mark.rimColor
            }
            LeafPath {
                host: mark
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: mark.pw * 0.65; y2: 0
                    GradientStop {
                        position: 0.0
                        color: Qt.rgba(1, 1, 1, mark.pl && mark.finish >= 2 ? mark.pl.gloss : 0)
                    }
                    GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
                }
            }
            LeafPath {
                host: mark
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: mark.pw * 0.35; x2: 0; y2: mark.pw
                    GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop {
                        position: 1.0
                        color: Qt.rgba(0, 0, 0, !mark.pl || mark.finish < 2 ? 0
                                       : mark.pl.depth * (mark.finish >= 3 ? 1.5 : 1))
                    }
                }
            }
            ShapePath {
                fillColor: "transparent"
                strokeWidth: mark.leafVein > 0 ? Math.max(1, mark.size / 36) : -1
                strokeColor: Qt.rgba(1, 1, 1, 0.55 * mark.leafVein)
                capStyle: ShapePath.RoundCap
                startX: mark.lA.x + mark.lL * 0.08 * Math.SQRT1_2
                startY: mark.lA.y - mark.lL * 0.08 * Math.SQRT1_2
                PathQuad {
                    x: mark.lB.x - mark.lL * 0.1 * Math.SQRT1_2
                    y: mark.lB.y + mark.lL * 0.1 * Math.SQRT1_2
                    controlX: mark.pw / 2 + mark.lL * 0.04
                    controlY: mark.pw / 2 + mark.lL * 0.04
                }
            }
        }

        // The plate's own shape, a little lower and to the right, under a deep finish.
        Face {
            host: mark
            visible: mark.finish >= 3 && !mark.pathLeaf
            anchors.fill: parent
            anchors.topMargin: mark.size * 0.05
            anchors.leftMargin: mark.size * 0.02
            anchors.rightMargin: -mark.size * 0.02
            anchors.bottomMargin: -mark.size * 0.05
            color: Qt.rgba(0, 0, 0, 0.35)
        }

        Face {
            id: plateFace
            host: mark
            visible: !mark.pathLeaf
            anchors.fill: parent
            color: mark.flatColor
            fillGradient: mark.finish >= 1 && !mark.flat ? plateGrad : null
            borderWidth: mark.finish >= 1 && mark.rim ? mark.rimWidth : 0
            borderColor: mark.rimColor

            LinearGradient {
                id: plateGrad
                x1: 0; y1: 0; x2: 0; y2: plateFace.height
                GradientStop { position: 0.0; color: mark.pl ? mark.pl.top : "transparent" }
                GradientStop { position: 1.0; color: mark.pl ? mark.pl.bottom : "transparent" }
            }
            Face {
                host: mark
                anchors.fill: parent
                visible: mark.finish >= 2 && !mark.flat
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: plateFace.width; y2: 0
                    GradientStop {
                        position: 0.0
                        color: Qt.rgba(1, 1, 1, mark.pl ? mark.pl.gloss : 0)
                    }
                    GradientStop { position: 0.65; color: Qt.rgba(1, 1, 1, 0) }
                }
            }
            Face {
                host: mark
                anchors.fill: parent
                visible: mark.finish >= 2 && !mark.flat
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: 0; y2: plateFace.height
                    GradientStop { position: 0.35; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop {
                        position: 1.0
                        color: Qt.rgba(0, 0, 0, !mark.pl ? 0
                                       : mark.pl.depth * (mark.finish >= 3 ? 1.5 : 1))
                    }
                }
            }
            Face {
                host: mark
                anchors.fill: parent
                anchors.margins: mark.rimWidth
                visible: mark.finish >= 3
                borderWidth: Math.max(1, mark.size / 40)
                borderColor: Qt.rgba(1, 1, 1, 0.16)
            }
        }
    }

    // ---- 2. The shell: the plate's colours inside the drawing's outline --------------------
    Item {
        objectName: "shell"
        anchors.fill: parent
        visible: mark.inShell
        Rectangle {
            id: shellColor
            anchors.fill: parent
            visible: false
            layer.enabled: true
            layer.smooth: true
            color: mark.flatColor
            gradient: mark.finish >= 1 ? shellGrad : null
            Gradient {
                id: shellGrad
                GradientStop {
                    position: 0.0
                    color: !mark.pl ? "transparent"
                           : (mark.finish >= 2 ? Qt.lighter(mark.pl.top, 1.15) : mark.pl.top)
                }
                GradientStop {
                    position: 1.0
                    color: !mark.pl ? "transparent"
                           : (mark.finish >= 3 ? Qt.darker(mark.pl.bottom, 1.3) : mark.pl.bottom)
                }
            }
        }
        Image {
            id: shellMask
        objectName: "shellMask"
            anchors.fill: parent
            visible: false
            layer.enabled: true
            layer.smooth: true
            source: mark.inShell ? "qrc:/logos/draft" + mark.draft + "-fill.png" : ""
            sourceSize: Qt.size(mark.decodeSide(width), mark.decodeSide(width))
            smooth: true
            mipmap: true
        }
        ThresholdMask {
            anchors.fill: parent
            source: shellColor
            maskSource: shellMask
            threshold: 0.4
            spread: 0.2
        }
    }

    // ---- 3. The outline ring, exactly the drawing's box ------------------------------------
    Item {
        id: ring
        objectName: "ring"
        visible: mark.draft > 0 && mark.outline > 0 && !mark.cropped
        x: drawing.x
        y: drawing.y
        width: drawing.width
        height: drawing.height
        Rectangle {
            id: outlineFill
            anchors.fill: parent
            visible: false
            layer.enabled: true
            layer.smooth: true
            color: mark.outlineColor
        }
        Image {
            id: outlineMask
        objectName: "outlineMask"
            anchors.fill: parent
            visible: false
            layer.enabled: true
            layer.smooth: true
            source: mark.draft > 0 && mark.outline > 0
                    ? "qrc:/logos/draft" + mark.draft + "-outline-"
                      + (mark.outlineMode === 1 ? "all" : "out") + mark.outline + ".png"
                    : ""
            sourceSize: Qt.size(mark.decodeSide(width), mark.decodeSide(width))
            smooth: true
            mipmap: true
        }
        ThresholdMask {
            objectName: "ringEffect"
            anchors.fill: parent
            // A ring picture that did not load masks everything away: no ring, no stray fill.
            visible: outlineMask.status === Image.Ready
            source: outlineFill
            maskSource: outlineMask
            threshold: 0.3
            spread: 0.3
        }
    }

    // ---- 4. The drawing ------------------------------------------------------------------
    Image {
        id: drawing
        objectName: "drawing"
        readonly property bool onPlate: mark.pl !== null && !mark.inShell
        readonly property real side: onPlate
                                     ? mark.size * Math.min(1, 0.8 + (1 - mark.plateSize) * 0.8)
                                     : mark.size
        readonly property real off: (mark.size - side) / 2
        visible: mark.draft > 0 && !mark.cropped
        width: side
        height: side
        x: off + (onPlate && mark.platePos === 1 ? off : 0)
        y: off - (onPlate && mark.platePos === 1 ? off : 0)
        source: mark.draft > 0
                ? "qrc:/logos/draft" + mark.draft + "-"
                  + (!mark.onLight ? "white" : (mark.ink > 0 ? "gray" + mark.ink : "ink")) + ".png"
                : ""
        sourceSize: Qt.size(mark.decodeSide(side), mark.decodeSide(side))
        smooth: true
        mipmap: true
        fillMode: Image.PreserveAspectFit
    }

    // ---- 5. The head close-up, cut to the plate -------------------------------------------
    Item {
        id: headArt
        objectName: "headArt"
        visible: mark.head
        x: draftPlate.x
        y: draftPlate.y
        width: draftPlate.width
        height: draftPlate.height
        clip: true
        layer.enabled: mark.head
        layer.smooth: true
        layer.effect: ThresholdMask {
            maskSource: leafMask
            threshold: 0.4
            spread: 0.2
        }

        Item {
            id: headDrawing
        objectName: "headDrawing"
            readonly property real w: mark.size * mark.headZoom
            width: w
            height: w
            x: mark.headPX * mark.size - mark.headFX * w - headArt.x
            y: mark.headPY * mark.size - mark.headFY * w - headArt.y
            transform: Rotation {
                origin.x: mark.headFX * headDrawing.width
                origin.y: mark.headFY * headDrawing.height
                angle: mark.headRot
            }

            Item {
                anchors.fill: parent
                visible: mark.outline > 0
                Rectangle {
                    id: headRingFill
                    anchors.fill: parent
                    visible: false
                    layer.enabled: mark.head
                    layer.smooth: true
                    color: mark.outlineColor
                }
                Image {
                    id: headRingMask
                    anchors.fill: parent
                    visible: false
                    layer.enabled: mark.head
                    layer.smooth: true
                    source: mark.head && mark.outline > 0
                            ? "qrc:/logos/draft" + mark.draft + "-outline-out" + mark.outline + ".png"
                            : ""
                    sourceSize: Qt.size(1024, 1024)
                    smooth: true
                    mipmap: true
                }
                ThresholdMask {
                    anchors.fill: parent
                    visible: headRingMask.status === Image.Ready
                    source: headRingFill
                    maskSource: headRingMask
                    threshold: 0.3
                    spread: 0.3
                }
            }
            Image {
                anchors.fill: parent
                source: mark.head ? "qrc:/logos/draft" + mark.draft + "-white.png" : ""
                sourceSize: Qt.size(1024, 1024)
                smooth: true
                mipmap: true
            }
        }
    }

    // ---- 6. The plate as a live mask texture, exactly the plate's box (never drawn) --------
    ShaderEffectSource {
        id: leafMask
        objectName: "leafMask"
        visible: false
        x: draftPlate.x
        y: draftPlate.y
        width: draftPlate.width
        height: draftPlate.height
        live: true
        sourceItem: mark.cropped ? draftPlate : null
    }

    // ---- 7. The lockup crop, cut to the plate ---------------------------------------------
    Item {
        id: lockArt
        objectName: "lockArt"
        readonly property real k: draftPlate.width / Math.max(1, mark.lockW)
        visible: mark.lockCrop
        x: draftPlate.x
        y: draftPlate.y
        width: draftPlate.width
        height: draftPlate.height
        clip: true
        layer.enabled: mark.lockCrop
        layer.smooth: true
        layer.effect: ThresholdMask {
            maskSource: leafMask
            threshold: 0.4
            spread: 0.2
        }

        Image {
            objectName: "lockImage"
            readonly property real dpr: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
            width: lockArt.k * 1270 * backend.lockupAspect
            height: lockArt.k * 1270
            x: draftPlate.width / 2 - mark.lockCX * lockArt.k
            y: draftPlate.height / 2 - mark.lockCY * lockArt.k
            source: mark.lockCrop ? "image://lockup/" + mark.lockInk : ""
            sourceSize: Qt.size(Math.min(8000, Math.ceil(width * dpr)),
                                Math.min(4000, Math.ceil(height * dpr)))
            smooth: true
        }
    }

    // ---- 8. The plate's rim again, over a close-up or a crop ------------------------------
    Item {
        objectName: "rimOver"
        visible: mark.cropped && mark.finish >= 1 && mark.rim
        x: draftPlate.x
        y: draftPlate.y
        width: draftPlate.width
        height: draftPlate.height
        rotation: draftPlate.rotation
        Face {
            host: mark
            visible: !mark.pathLeaf
            anchors.fill: parent
            borderWidth: mark.rimWidth
            borderColor: mark.rimColor
        }
        Shape {
            visible: mark.pathLeaf
            width: mark.pw
            height: mark.pw
            LeafPath {
                host: mark
                fillColor: "transparent"
                strokeWidth: mark.rimWidth
                strokeColor: mark.rimColor
            }
        }
    }
}
