import QtQuick
import QtQuick.Controls
import Sesquin

// Met at launch when vantrel ended unexpectedly last time: the technical line, a way to copy
// it, and the offer to write a problem report about it. It sends nothing itself; "Write a
// report…" hands the line to the feedback and problem form. It only ever switches the offer
// off, never on.
Popup {
    id: dialog

    // The one technical line, shown and copied unchanged; set by the opener.
    property string details: ""
    property bool dontShow: false
    readonly property alias copied: copiedNote
    property bool counted: false

    // Sent after the window has closed itself on "Write a report…".
    signal writeReport(string details)

    function copyDetails() {
        backend.copyText(details)
        copiedNote.show()
    }
    function writeNow() {
        var kept = details
        close()
        settle()
        writeReport(kept)
    }
    // The effects of closing, whichever way it closed; they happen once per opening.
    function settle() {
        if (!counted)
            return
        counted = false
        Theme.popupsOpen -= 1
        if (dontShow)
            backend.crashOffer = false
        dontShow = false
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: 500
    width: 500
    modal: true
    focus: true
    padding: Theme.s6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: dialog }
    }

    contentItem: Column {
        spacing: Theme.s3

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, shut.height)
            Text {
                id: title
                objectName: "crashTitle"
                width: parent.width - shut.width - Theme.s2
                text: "vantrel closed unexpectedly last time"
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeTitle
                font.weight: Font.DemiBold
            }
            CloseX {
                id: shut
                objectName: "crashClose"
                anchors.right: parent.right
                tip: "Close"
                onClicked: dialog.close()
            }
        }

        Text {
            width: parent.width
            text: "Send a report so we can look into what happened? Nothing is sent automatically."
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            lineHeight: 1.3
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
        }

        // Theme.s1 more room above the box than between the other parts.
        Item {
            width: parent.width
            height: Theme.s1 + box.height
            Rectangle {
                id: box
                objectName: "detailsBox"
                y: Theme.s1
                width: parent.width
                height: line.implicitHeight + 2 * Theme.s3
                color: Theme.surface
                border.color: Theme.border
                radius: Theme.radiusSmall
                Text {
                    id: line
                    objectName: "detailsText"
                    x: Theme.s3
                    y: Theme.s3
                    width: parent.width - 2 * Theme.s3
                    text: dialog.details
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.family: Theme.monoFont
                    font.pixelSize: Theme.fontSizeSmall
                }
            }
        }

        Row {
            spacing: Theme.s2
            TextButton {
                objectName: "copyDetails"
                label: "Copy error details"
                onClicked: dialog.copyDetails()
            }
            CopiedNote {
                id: copiedNote
                objectName: "copied"
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Item {
            width: parent.width
            height: Theme.s3 + bottom.height
            Row {
                id: bottom
                y: Theme.s3
                width: parent.width
                spacing: Theme.s2
                Checkbox {
                    objectName: "dontShowTick"
                    size: 16
                    anchors.verticalCenter: parent.verticalCenter
                    checked: dialog.dontShow
                    onToggled: function(on) { dialog.dontShow = on }
                }
                Text {
                    id: dontShowLabel
                    objectName: "dontShowLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Don't show this again"
                    color: Theme.textMuted
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -3
                        cursorShape: Qt.PointingHandCursor
                        onClicked: dialog.dontShow = !dialog.dontShow
                    }
                }
                Item {
                    height: 1
                    width: Math.max(0, bottom.width - 16 - dontShowLabel.width - notNow.width - write.width
                                       - 4 * bottom.spacing)
                }
                TextButton {
                    id: notNow
                    objectName: "crashNotNow"
                    label: "Not now"
                    onClicked: dialog.close()
                }
                TextButton {
                    id: write
                    objectName: "writeReport"
                    primary: true
                    label: "Write a report\u2026"
                    onClicked: dialog.writeNow()
                }
            }
        }
    }

    onOpened: {
        if (!counted) {
            counted = true
            Theme.popupsOpen += 1
        }
        copiedNote.reset()
        contentItem.forceActiveFocus()
    }
    onClosed: settle()
    Component.onDestruction: {
        if (counted) {
            counted = false
            Theme.popupsOpen -= 1
        }
    }
}
