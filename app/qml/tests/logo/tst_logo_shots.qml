import QtQuick
import QtQuick.Layouts
import QtTest
import Sesquin

// The fifteen named looks and the Theme's own look at 64 and 256 px, the plate shapes and
// finishes, the brand lockup and the product word, each on the dark and the light ground.
// Only with shotsDir set (scripts/ui-shots.sh logo): every sheet is saved as
// logo-<sheet>-<ground>.png.
TestCase {
    id: testCase
    name: "LogoShots"
    width: 1120
    height: 860
    visible: true
    when: windowShown

    function cleanup() {
        Theme.mode = "dark"
    }

    Component {
        id: looksSheet
        Rectangle {
            id: sheet
            property bool light: false
            property int side: 64
            property int cols: 8
            property var looks: []
            width: grid.implicitWidth + 32
            height: grid.implicitHeight + 32
            color: light ? "#f2f3f5" : "#121417"
            border.color: light ? "#d6d8dc" : "#23262b"
            GridLayout {
                id: grid
                x: 16
                y: 16
                columns: sheet.cols
                columnSpacing: 16
                rowSpacing: 12
                Repeater {
                    model: sheet.looks
                    ColumnLayout {
                        spacing: 4
                        Layout.preferredWidth: Math.max(sheet.side, 120)
                        LogoMark {
                            size: sheet.side
                            tone: sheet.light ? 1 : 0
                            preset: modelData >= 0 ? Theme.logoPresets[modelData] : null
                            Layout.alignment: Qt.AlignHCenter
                        }
                        Text {
                            text: modelData >= 0 ? modelData + " " + Theme.logoPresets[modelData].name
                                                 : "Theme defaults"
                            color: sheet.light ? "#54545e" : "#a3a3ab"
                            font.pixelSize: 11
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            Layout.preferredWidth: Math.max(sheet.side, 120)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: shapesSheet
        Rectangle {
            id: sheet
            property bool light: false
            width: grid.implicitWidth + 32
            height: grid.implicitHeight + 32
            color: light ? "#f2f3f5" : "#121417"
            GridLayout {
                id: grid
                x: 16
                y: 16
                columns: 8
                columnSpacing: 14
                rowSpacing: 14
                Repeater {
                    // Shapes 0-6 and the classic leaf, each in the four finishes; plates 1-4.
                    model: 32
                    LogoMark {
                        readonly property int col: index % 8
                        readonly property int fin: Math.floor(index / 8)
                        size: 88
                        tone: sheet.light ? 1 : 0
                        plate: 1 + (col % 4)
                        shape: col === 7 ? 3 : col
                        leafStyle: col === 7 ? 0 : 1
                        finish: fin
                        plateSize: col === 6 ? 1 : 0.9
                        plateX: 0
                        plateY: 0
                        outline: col === 6 ? 0 : fin + 1
                        outlineMode: col % 2
                        outlineColor: col === 4 ? Theme.logoOutlineColors[4].c
                                                : Theme.logoOutlineColors[1].c
                    }
                }
            }
        }
    }

    Component {
        id: brandSheet
        Rectangle {
            id: sheet
            property bool light: false
            width: 760
            height: col.implicitHeight + 40
            color: light ? "#f2f3f5" : "#121417"
            ColumnLayout {
                id: col
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 18
                BrandLockup {
                    line1: "Version 0.9.0 · what's new"
                    line2: "Built 2025-01-31"
                    clickable: true
                    Layout.preferredWidth: 300
                }
                BrandLockup {
                    line1: "A first line long enough that it has to be cut at the right edge"
                    line2: ""
                    Layout.preferredWidth: 240
                }
                RowLayout {
                    spacing: 24
                    ProductWord { }
                    ProductWord { size: 40 }
                    ProductWord { size: 64; text: "sesquin → jpgy" }
                }
                RowLayout {
                    spacing: 16
                    LogoMark { size: 16 }
                    LogoMark { size: 20 }
                    LogoMark { size: 44 }
                    LogoMark { size: 66 }
                    LogoMark { size: 66; opacity: 0.5 }
                    LogoMark { size: 66; draft: 1 }
                    LogoMark { size: 66; draft: 2 }
                    LogoMark { size: 66; shape: 6; plate: 2; plateSize: 1 }
                    LogoMark { size: 66; shape: 6; plate: 4; draft: 1 }
                    LogoMark { size: 66; platePos: 1; plate: 2; shape: 0; plateSize: 0.7
                               plateX: 0; plateY: 0 }
                    LogoMark { size: 66; plate: 3; plateRot: 30; finish: 3; plateSize: 0.8
                               plateX: 0; plateY: 0; leafVein: 1 }
                }
            }
        }
    }

    function shoot(comp, props, file) {
        // Only when asked for: the pictures are for looking at, and drawing them under the
        // software renderer leaves Qt's picture textures behind at exit.
        if (shotsDir === "")
            skip("no shotsDir")
        for (var look of ["dark", "light"]) {
            Theme.mode = look
            var p = Object.assign({ light: look === "light" }, props)
            var s = createTemporaryObject(comp, testCase, p)
            verify(s !== null)
            waitForRendering(s)
            wait(50)
            var image = grabImage(s)
            verify(image.width > 0)
            if (shotsDir !== "") {
                var path = shotsDir + "/logo-" + file + "-" + look + ".png"
                image.save(path)
                console.log("saved " + path)
            }
        }
    }

    function test_looks_64() {
        shoot(looksSheet, { side: 64, cols: 8, looks: [-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                                        12, 13, 14] }, "looks-64")
    }
    function test_looks_256() {
        shoot(looksSheet, { side: 256, cols: 4, looks: [-1, 0, 1, 2, 3, 4, 5, 6] }, "looks-256-a")
        shoot(looksSheet, { side: 256, cols: 4, looks: [7, 8, 9, 10, 11, 12, 13, 14] }, "looks-256-b")
    }
    function test_shapes_and_finishes() {
        shoot(shapesSheet, {}, "shapes")
    }
    function test_brand() {
        shoot(brandSheet, {}, "brand")
    }
}
