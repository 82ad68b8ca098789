import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// A converter report to read: its title and a line under it, the report coloured line by line
// in monospace on a ground of its own, and where the project will be written, with "Copy all"
// and saving to a file. The words are the converter's, only escaped and coloured; closing and
// saving are left to the owner.
Item {
    id: reader
    objectName: "reportBody"

    property string title: ""
    property string subtitle: ""
    property string destination: ""
    property string text: ""

    readonly property alias view: view
    readonly property alias bodyText: bodyText
    readonly property alias copied: copied
    readonly property alias copyButton: copyButton

    signal closeRequested()
    signal saveRequested()

    function toTop() {
        view.contentY = 0
        bodyText.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.s6
            Layout.rightMargin: Theme.s6
            Layout.topMargin: Theme.s6
            Layout.bottomMargin: Theme.s3
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.s2
                Text {
                    objectName: "reportTitle"
                    Layout.fillWidth: true
                    text: reader.title
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeTitle
                    font.weight: Font.DemiBold
                }
                CloseX {
                    objectName: "reportClose"
                    onClicked: reader.closeRequested()
                }
            }
            Text {
                objectName: "reportSubtitle"
                Layout.fillWidth: true
                text: reader.subtitle
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }
        }

        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.rule }

        Flickable {
            id: view
            objectName: "reportView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            interactive: false
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: bodyText.height + 2 * Theme.s6
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            Rectangle {
                // The report's own ground stays put while the text scrolls over it.
                parent: view
                z: -1
                anchors.fill: parent
                color: Theme.reportBg
            }

            TextEdit {
                id: bodyText
                objectName: "reportText"
                x: Theme.s6
                y: Theme.s6
                width: view.width - 2 * Theme.s6 - 24
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                persistentSelection: true
                textFormat: TextEdit.RichText
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                color: Theme.reportInk
                selectionColor: Theme.selection
                selectedTextColor: Theme.text
                font.family: Theme.monoFont
                font.pixelSize: Theme.fontSizeMono
                text: Theme.colorizeReport(reader.text, Theme.reportRed, Theme.reportAmber, Theme.monoFont,
                                           Theme.fontSizeMono, Theme.reportInk)
                Keys.onPressed: function(event) {
                    if (event.matches(StandardKey.Copy)) {
                        bodyText.copy()
                        event.accepted = true
                    } else if (event.matches(StandardKey.SelectAll)) {
                        bodyText.selectAll()
                        event.accepted = true
                    }
                }
                EditMenu {}
            }
            BriskWheel { target: view }
            AutoScroll { target: view }
        }

        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.rule }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.s5
            spacing: Theme.s3
            Text {
                objectName: "reportPath"
                Layout.fillWidth: true
                text: reader.destination === "" ? "" : "File will be written to  " + reader.destination
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                color: Theme.textFaint
                font.family: Theme.monoFont
                font.pixelSize: 11
            }
            TextButton {
                id: copyButton
                objectName: "copyAll"
                label: copied.running ? "Copied" : "Copy all"
                onClicked: {
                    backend.copyText(reader.text)
                    copied.restart()
                }
            }
            TextButton {
                objectName: "saveReport"
                label: "Save to a file\u2026"
                onClicked: reader.saveRequested()
            }
        }
    }

    Timer {
        id: copied
        interval: 1200
    }
}
