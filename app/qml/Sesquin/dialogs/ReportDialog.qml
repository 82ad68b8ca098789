import QtQuick
import QtQuick.Controls
import Sesquin

// The window in which a person writes to Vantrel Audio: feedback, or a report of a problem
// with or without the report of a conversion. The text is always composed by
// backend.bugReportText, so what Copy copies is what Send sends. One instance lives as long
// as the main window, so its ticks and its draft survive from one opening to the next.
Popup {
    id: dialog

    // true: feedback; false: a report of a problem. Set by the opener; no opening resets it.
    property bool feedback: false
    property bool includeDetails: true
    property bool attachConversion: false
    property string attachTitle: ""
    // Put in the text box by the next opening in place of the draft; that opening empties it.
    property string prefill: ""
    property string draftText: ""
    property string draftReply: ""
    property bool draftFeedback: false
    property bool sending: false
    property string sentId: ""
    property string sendError: ""
    readonly property bool composing: sentId === ""
    readonly property bool replyOk: reply.ok
    readonly property alias what: whatBox.area
    readonly property alias replyTo: reply.input
    readonly property alias copied: copiedNote
    readonly property bool attachOffered: !feedback
        && (backend.markedConversionCount > 1 || attachTitle !== "")
    readonly property bool canSend: !sending && replyOk && what.text.trim() !== ""
    // Whether this opening is counted in Theme.popupsOpen.
    property bool counted: false

    function openForConversion() {
        feedback = false
        attachConversion = true
        open()
    }
    function openAfterCrash(details) {
        feedback = false
        attachConversion = false
        prefill = details + "\n\n"
        open()
    }
    function readAttachTitle() {
        attachTitle = backend.attachReportTitle
    }
    function attach() {
        return !feedback && attachConversion
    }
    function fullText() {
        return backend.bugReportText(what.text, includeDetails, feedback, attach())
    }
    function send() {
        if (!canSend)
            return
        sending = true
        sendError = ""
        backend.sendMessageOnline(what.text, includeDetails, feedback, attach(), replyTo.text)
    }
    function copy() {
        backend.copyText(fullText())
        copiedNote.show()
    }
    function settle() {
        if (!counted)
            return
        counted = false
        Theme.popupsOpen -= 1
        // Every way of closing keeps what was typed (the cross as Escape does); only a message
        // that went lets its draft go.
        if (sentId !== "") {
            draftText = ""
            draftReply = ""
        } else {
            draftText = what.text
            draftReply = replyTo.text
            draftFeedback = feedback
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: 560
    width: 560
    modal: true
    focus: true
    padding: Theme.s6
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Theme.dim }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
        PopupGrip {
            popup: dialog
            detach: false
            blankClickEndsTyping: true
        }
    }

    // A press on a blank part of the window takes the keyboard focus out of the text boxes.
    contentItem: Item {
        id: body
        implicitHeight: column.implicitHeight
        MouseArea {
            anchors.fill: parent
            onPressed: body.forceActiveFocus()
            onWheel: function(wheel) { wheel.accepted = true }
        }
        Column {
            id: column
            width: parent.width
            spacing: Theme.s3

            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, shut.height)
                Text {
                    id: title
                    objectName: "reportTitle"
                    width: parent.width - shut.width - Theme.s2
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.composing ? (dialog.feedback ? "Send feedback" : "Report a problem")
                                           : (dialog.feedback ? "The feedback was sent" : "The report was sent")
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeTitle
                    font.weight: Font.DemiBold
                }
                CloseX {
                    id: shut
                    objectName: "reportClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    tip: "Close"
                    onClicked: dialog.close()
                }
            }

            Text {
                objectName: "reportPrompt"
                visible: dialog.composing
                width: parent.width
                text: dialog.feedback ? "What would make vantrel better?"
                                      : "What happened, and what was expected? Name the session if the problem is with one session."
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }

            NoteBox {
                id: whatBox
                objectName: "whatBox"
                visible: dialog.composing
                width: parent.width
                height: 140
            }

            ReplyBlock {
                id: reply
                visible: dialog.composing
                width: parent.width
            }

            Row {
                objectName: "includeRow"
                visible: dialog.composing
                width: parent.width
                spacing: Theme.s2
                Checkbox {
                    objectName: "includeTick"
                    size: 16
                    checked: dialog.includeDetails
                    onToggled: function(on) { dialog.includeDetails = on }
                }
                Text {
                    width: parent.width - 16 - Theme.s2
                    text: dialog.feedback ? "Include the app version and settings."
                                          : "Include the app version and settings. Most problems need both to be solved."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                    MouseArea {
                        anchors.fill: parent
                        onClicked: dialog.includeDetails = !dialog.includeDetails
                    }
                }
            }

            Row {
                objectName: "attachRow"
                visible: dialog.composing && dialog.attachOffered
                width: parent.width
                spacing: Theme.s2
                Checkbox {
                    objectName: "attachTick"
                    size: 16
                    checked: dialog.attachConversion
                    onToggled: function(on) { dialog.attachConversion = on }
                }
                Text {
                    objectName: "attachLabel"
                    width: parent.width - 16 - Theme.s2
                    text: backend.markedConversionCount > 1
                          ? "Attach the reports for the selected conversions (" + backend.markedConversionCount + ")."
                          : "Attach the conversion report for \"" + dialog.attachTitle + "\"."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                    MouseArea {
                        anchors.fill: parent
                        onClicked: dialog.attachConversion = !dialog.attachConversion
                    }
                }
            }

            Text {
                objectName: "reportNote"
                visible: dialog.composing
                width: parent.width
                text: "Nothing is sent automatically. " + (dialog.feedback ? "Send feedback" : "Send report")
                      + " sends this text to Vantrel Audio\u2019s support, " + backend.supportEmail + "."
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: 11
            }

            Text {
                objectName: "reportError"
                visible: dialog.composing && dialog.sendError !== ""
                width: parent.width
                text: dialog.sendError + " The text is still here. Try again, or use "
                      + (dialog.feedback ? "Copy feedback" : "Copy report") + " and email "
                      + backend.supportEmail + "."
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: Theme.attention
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }

            Text {
                objectName: "reportSent"
                visible: !dialog.composing
                width: parent.width
                text: "Vantrel Audio has the " + (dialog.feedback ? "feedback" : "report")
                      + (dialog.replyTo.text.trim() !== "" ? " and will answer at " + dialog.replyTo.text.trim() : "")
                      + "."
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                lineHeight: 1.3
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSize
            }

            Text {
                objectName: "reportId"
                visible: !dialog.composing && dialog.sentId !== "sent"
                width: parent.width
                text: (dialog.feedback ? "Feedback " : "Report ") + dialog.sentId
                wrapMode: Text.WrapAnywhere
                textFormat: Text.PlainText
                color: Theme.textFaint
                font.family: Theme.monoFont
                font.pixelSize: 11
            }

            Item {
                width: parent.width
                height: Theme.s2 + buttons.height
                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    spacing: Theme.s2
                    TextButton {
                        objectName: "copyButton"
                        visible: dialog.composing
                        label: dialog.feedback ? "Copy feedback" : "Copy report"
                        onClicked: dialog.copy()
                    }
                    TextButton {
                        objectName: "sendButton"
                        visible: dialog.composing
                        primary: true
                        enabled: dialog.canSend
                        label: dialog.sending ? "Sending\u2026"
                             : dialog.sendError !== "" ? "Try again"
                             : (dialog.feedback ? "Send feedback" : "Send report")
                        onClicked: dialog.send()
                    }
                    TextButton {
                        objectName: "doneButton"
                        visible: !dialog.composing
                        primary: true
                        label: "Done"
                        onClicked: dialog.close()
                    }
                }
                CopiedNote {
                    id: copiedNote
                    objectName: "copied"
                    anchors.left: parent.left
                    anchors.verticalCenter: buttons.verticalCenter
                }
            }
        }
    }

    // Before the first frame of every opening: the conversion the attach tick would name, and
    // the tick itself (on while conversions are marked, off with nothing to name).
    onAboutToShow: {
        readAttachTitle()
        if (backend.markedConversionCount > 0)
            attachConversion = true
        else if (attachTitle === "")
            attachConversion = false
    }
    onOpened: {
        if (!counted) {
            counted = true
            Theme.popupsOpen += 1
        }
        var draftBack = prefill === "" && draftFeedback === feedback
        what.text = prefill !== "" ? prefill : (draftBack ? draftText : "")
        prefill = ""
        what.forceActiveFocus()
        what.cursorPosition = what.length
        copiedNote.reset()
        replyTo.text = draftBack ? draftReply : ""
        sending = false
        sentId = ""
        sendError = ""
    }
    onClosed: settle()
    Component.onDestruction: {
        if (counted) {
            counted = false
            Theme.popupsOpen -= 1
        }
    }

    Connections {
        target: backend
        ignoreUnknownSignals: true
        function onConversionsChanged() { dialog.readAttachTitle() }
        function onSelectionChanged() { dialog.readAttachTitle() }
        function onMessageSent(ok, id, message) {
            if (!dialog.sending)
                return
            dialog.sending = false
            if (ok)
                dialog.sentId = id !== "" ? id : "sent"
            else
                dialog.sendError = message
        }
    }
}
