import QtQuick
import QtQuick.Layouts
import QtTest
import Sesquin

// Every shared control in one window, in both looks. With shotsDir set (scripts/ui-shots.sh)
// each look is saved as controls-<look>.png; without it the gallery is only built and drawn.
TestCase {
    id: testCase
    name: "ControlsGallery"
    width: 900
    height: 600
    visible: true
    when: windowShown

    Component {
        id: galleryComp
        Rectangle {
            id: gallery
            width: testCase.width
            height: testCase.height
            color: Theme.bg

            property bool copyMedia: true
            property bool autoOpen: false
            property bool tickA: true
            property bool tickB: false

            RowLayout {
                anchors.fill: parent
                anchors.margins: Theme.s5
                spacing: Theme.s5

                ColumnLayout {
                    Layout.preferredWidth: 330
                    Layout.alignment: Qt.AlignTop
                    spacing: Theme.s3

                    Text {
                        text: "vantrel"
                        color: Theme.text
                        font.family: Theme.brandFont
                        font.pixelSize: 28
                        font.weight: Font.DemiBold
                    }
                    Text {
                        text: "sesquin · " + Theme.brandFont + " / " + Theme.productFont
                        color: Theme.textMuted
                        font.family: Theme.productFont
                        font.pixelSize: Theme.fontSizeTitle
                    }
                    Toggle {
                        label: "Copy media into the project folder"
                        line: "Audio and video are copied beside the project."
                        lineOff: "The project reads the media where it is."
                        checked: gallery.copyMedia
                        flagged: true
                        defaultOn: false
                        onToggled: function(on) { gallery.copyMedia = on }
                    }
                    Toggle {
                        label: "Open the project in REAPER when the conversion has finished"
                        line: "Starts REAPER with the new project after the last row."
                        checked: gallery.autoOpen
                    }
                    Toggle {
                        label: "A switch that is not available"
                        line: "Disabled switches keep their place."
                        enabled: false
                    }
                    Toggle { label: "No consequence line"; checked: true }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    spacing: Theme.s4

                    Row {
                        spacing: Theme.s3
                        Checkbox { checked: gallery.tickA; onToggled: function(on) { gallery.tickA = on } }
                        Checkbox { checked: gallery.tickB }
                        Checkbox { size: 14; checked: true }
                        Text { text: "Tick boxes"; color: Theme.text; font.family: Theme.uiFont; font.pixelSize: Theme.fontSize }
                    }
                    Row {
                        spacing: Theme.s2
                        TextButton { label: "Cancel" }
                        TextButton { label: "Convert"; primary: true }
                        TextButton { label: "Move to " + Theme.bin; danger: true }
                        TextButton { label: "Disabled"; enabled: false }
                        CloseX { }
                    }
                    Row {
                        spacing: Theme.s4
                        TickGlyph { width: 11; height: 11; anchors.verticalCenter: parent.verticalCenter }
                        TickGlyph { width: 18; height: 18; stroke: 2.2; color: Theme.ok }
                        ArrowGlyph { anchors.verticalCenter: parent.verticalCenter }
                        TurnArrow { anchors.verticalCenter: parent.verticalCenter }
                        TurnArrow { open: true; ink: Theme.textMuted; reach: 2.4; anchors.verticalCenter: parent.verticalCenter }
                        Dot { tone: Theme.ok; anchors.verticalCenter: parent.verticalCenter }
                        Dot { tone: Theme.attention; anchors.verticalCenter: parent.verticalCenter }
                        Dot { tone: Theme.danger; anchors.verticalCenter: parent.verticalCenter }
                        Dot { tone: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                        Dot { tone: Theme.textFaint; anchors.verticalCenter: parent.verticalCenter }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 230
                        color: Theme.reportBg
                        radius: Theme.radiusSmall
                        TextEdit {
                            anchors.fill: parent
                            anchors.margins: Theme.s3
                            readOnly: true
                            textFormat: TextEdit.RichText
                            wrapMode: TextEdit.Wrap
                            text: Theme.colorizeReport(
                                "PLUG-INS\n  3 plug-ins, 1 could not be inserted\n"
                                + "  EQ <Pro> & Co     [settings]\n  Reverb One        [defaults]\n"
                                + "  Tape Echo         [dropped ]\n\nNEEDS A LOOK\n"
                                + "  Track 4: clip gain beyond the range\n\nPRIVACY\n"
                                + "  Nothing leaves this computer.",
                                Theme.reportRed, Theme.reportAmber, Theme.monoFont,
                                Theme.fontSizeMono, Theme.reportInk)
                        }
                    }
                    Row {
                        spacing: Theme.s2
                        Repeater {
                            model: ["bg", "rail", "panel", "surface", "raised", "hover", "accent", "accentDim", "ok", "attention", "danger"]
                            Rectangle {
                                required property string modelData
                                width: 34; height: 22; radius: Theme.radiusSmall
                                color: Theme[modelData]
                                border.color: Theme.border
                            }
                        }
                    }
                    Text {
                        text: Theme.shortName("An extraordinarily long session name that would stretch a button", 40)
                        color: Theme.textFaint
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSizeSmall
                    }
                }
            }
        }
    }

    function test_gallery_in_both_looks() {
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            var g = createTemporaryObject(galleryComp, testCase)
            verify(g !== null)
            waitForRendering(g)
            wait(400)   // fonts, canvases and the first fades settle
            var image = grabImage(g)
            compare(image.width, g.width)
            if (shotsDir !== "") {
                var path = shotsDir + "/controls-" + look + ".png"
                image.save(path)   // throws when the file cannot be written
                console.log("saved " + path)
            }
            g.destroy()
            wait(0)
        }
        Theme.mode = "dark"
    }
}
