import QtQuick
import QtQuick.Controls
import Sesquin

// The confirmation before the marked conversions' projects and reports go to the bin: what
// goes, what stays, and, when the deletion did not go as planned, what happened. What may be
// removed is decided by the backend; this window shows its texts and reports back nothing but
// the user's answer. The safe answer owns Return and Enter; no key deletes.
Popup {
    id: dialog
    PopupCount { popup: dialog }

    property string plan: ""
    property int lastCopies: 0
    property string sharedNote: ""
    // The trouble text of the deletion made from this opening; empty before one and after one
    // that went through completely.
    property string outcome: ""
    // Shown for an undo or redo of a delete, not for a delete asked here.
    property bool stepOutcome: false

    // The only way to open the window; with nothing to delete it opens nothing.
    function ask() {
        plan = backend.deletePlan()
        lastCopies = backend.deleteLastCopyCount()
        sharedNote = backend.deleteSharedNote()
        outcome = ""
        stepOutcome = false
        if (plan !== "" && !visible)
            open()
    }
    function lastCopyText() {
        var head = lastCopies === 1
            ? "One of these projects holds the only copy of its audio. The Pro Tools originals are no longer on this computer."
            : lastCopies + " of these projects hold the only copy of their audio. The Pro Tools originals are no longer on this computer."
        return head + " That audio is kept. Only the project file and report are deleted. To delete the audio, remove those folders manually."
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: 520
    width: 520
    modal: true
    focus: true
    padding: Theme.s6
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip { popup: dialog }
    }

    contentItem: Column {
        spacing: Theme.s3
        focus: true
        Keys.onReturnPressed: dialog.close()
        Keys.onEnterPressed: dialog.close()

        Text {
            objectName: "deleteTitle"
            width: parent.width
            text: dialog.stepOutcome ? "Not all files moved" : "Are you sure?"
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "deleteLead"
            visible: !dialog.stepOutcome
            width: parent.width
            text: "The projects and reports are moved to the " + Theme.bin
                  + ", including any changes made in REAPER. Ctrl+Z restores them."
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            lineHeight: 1.3
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
        }
        Row {
            objectName: "lastCopyRow"
            visible: dialog.lastCopies > 0
            width: parent.width
            spacing: Theme.s2
            Dot {
                y: 5
                size: 6
                tone: Theme.danger
            }
            Text {
                objectName: "lastCopyText"
                width: parent.width - 6 - Theme.s2
                text: dialog.lastCopyText()
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                lineHeight: 1.3
                color: Theme.danger
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSize
                font.weight: Font.Medium
            }
        }
        Text {
            objectName: "deletePlan"
            visible: dialog.plan !== ""
            width: parent.width
            text: dialog.plan
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            lineHeight: 1.3
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        Text {
            objectName: "sharedNote"
            visible: dialog.sharedNote !== ""
            width: parent.width
            text: dialog.sharedNote
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            lineHeight: 1.3
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        Text {
            objectName: "untouched"
            visible: dialog.outcome === ""
            width: parent.width
            text: "Pro Tools sessions are not touched."
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            lineHeight: 1.3
            color: Theme.textFaint
            font.family: Theme.uiFont
            font.pixelSize: 11
        }
        Text {
            objectName: "deleteOutcome"
            visible: dialog.outcome !== ""
            width: parent.width
            text: dialog.outcome
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            lineHeight: 1.3
            color: Theme.danger
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        Item {
            width: parent.width
            height: Theme.s3 + buttons.height
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: Theme.s2
                TextButton {
                    objectName: "deleteCancel"
                    primary: true
                    label: dialog.outcome === "" ? "Cancel" : "Close"
                    onClicked: dialog.close()
                }
                TextButton {
                    objectName: "moveToBin"
                    visible: dialog.outcome === ""
                    danger: true
                    label: "Move to " + Theme.bin
                    onClicked: backend.deleteMarkedConversions()
                }
            }
        }
    }

    onOpened: {
        contentItem.forceActiveFocus()
    }

    Connections {
        target: backend
        ignoreUnknownSignals: true
        function onConversionsDeleted(gone, trouble) {
            if (trouble === "") {
                dialog.close()
            } else if (!dialog.visible) {
                // An undo or redo of a delete that did not go as planned: only what happened.
                dialog.plan = ""
                dialog.lastCopies = 0
                dialog.sharedNote = ""
                dialog.outcome = trouble
                dialog.stepOutcome = true
                dialog.open()
            } else {
                dialog.outcome = trouble
            }
        }
    }
}
