import QtQuick
import QtQuick.Controls
import Sesquin

// The window that sends the problems recorded for conversions to Vantrel Audio's support:
// what went wrong, session by session, an optional comment and reply address, exactly the
// text that goes, and the session file only when ticked. It sends online first; after a
// failed send it offers a folder on the Desktop and an email instead. Nothing goes until the
// user presses Send report.
Popup {
    id: dialog
    PopupCount { popup: dialog }

    property var ids: []
    readonly property alias comment: commentBox.area
    // One record per id that names a conversion; read when `ids` changes and at no other time.
    property var info: []
    property bool includeSession: false
    property bool showSent: false
    property string sentFolder: ""
    // Whether a mail program took the mail to support when the report went to the Desktop.
    property bool mailOpened: false
    // The session files that could not be copied into the Desktop folder.
    property var notCopied: []
    readonly property bool replyOk: reply.ok
    property bool sending: false
    property string sentId: ""
    property string sendError: ""
    property var omitted: []
    // Set when the Desktop folder could not be written; the form stays as it was.
    property bool desktopFailed: false
    readonly property bool composing: sentFolder === "" && sentId === ""
    readonly property bool one: info.length === 1
    readonly property bool anySession: {
        for (var i = 0; i < info.length; ++i)
            if (info[i].hasSession)
                return true
        return false
    }
    readonly property alias replyTo: reply.input

    // An empty or missing list opens nothing. While open, a new list replaces the problems
    // and keeps what the user typed.
    function openFor(list) {
        if (!list || list.length === 0)
            return
        ids = list
        if (!visible)
            open()
    }
    function leadSentence() {
        if (one && info[0].converted)
            return "vantrel ran into a problem while converting \u201c" + info[0].name
                   + "\u201d. The project was written, but part of the project may be wrong."
        if (one)
            return "vantrel ran into a problem and couldn\u2019t convert \u201c" + info[0].name + "\u201d."
        return "vantrel ran into a problem with " + info.length + " sessions."
    }
    function send() {
        if (sending || !replyOk)
            return
        sending = true
        sendError = ""
        desktopFailed = false
        backend.sendProblemReportOnline(ids, comment.text, includeSession, replyTo.text)
    }
    function sendByEmail() {
        var folder = backend.sendProblemReport(ids, comment.text, includeSession)
        desktopFailed = !folder
        if (folder) {
            mailOpened = backend.problemMailOpened()
            notCopied = Array.prototype.slice.call(backend.problemFilesNotCopied())
            sentFolder = folder
        }
    }

    onIdsChanged: info = ids && ids.length > 0 ? backend.problemInfo(ids) : []

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: 560
    width: 560
    modal: true
    focus: true
    padding: 0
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
            spacing: 0

            Item {
                width: parent.width
                height: Theme.s5 + Math.max(title.implicitHeight, shut.height) + Theme.s3
                Text {
                    id: title
                    objectName: "problemTitle"
                    x: Theme.s6
                    y: Theme.s5 + (Math.max(implicitHeight, shut.height) - implicitHeight) / 2
                    width: parent.width - Theme.s6 - Theme.s5 - shut.width - Theme.s2
                    text: dialog.sentId !== "" ? "The report was sent"
                        : dialog.sentFolder !== "" ? "The report is ready to send"
                        : "Send a problem report"
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeTitle
                    font.weight: Font.DemiBold
                }
                CloseX {
                    id: shut
                    objectName: "problemClose"
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.s5
                    y: Theme.s5
                    tip: "Close"
                    onClicked: dialog.close()
                }
            }

            // ---- the form ----
            Column {
                objectName: "problemForm"
                visible: dialog.composing
                x: Theme.s6
                width: parent.width - 2 * Theme.s6
                spacing: Theme.s4

                Text {
                    objectName: "problemLead"
                    width: parent.width
                    text: dialog.leadSentence()
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.3
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSize
                }
                Text {
                    width: parent.width
                    text: "A report shows what went wrong so the problem can be fixed in a later version."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.3
                    color: Theme.textMuted
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                }
                Rectangle {
                    objectName: "problemList"
                    width: parent.width
                    height: rows.height + 2 * Theme.s3
                    color: Theme.surface
                    border.color: Theme.border
                    radius: Theme.radiusSmall
                    Column {
                        id: rows
                        x: Theme.s4
                        y: Theme.s3
                        width: parent.width - 2 * Theme.s4
                        spacing: Theme.s2
                        Repeater {
                            objectName: "problemRows"
                            model: dialog.info
                            Row {
                                required property var modelData
                                width: rows.width
                                spacing: Theme.s3
                                Dot {
                                    size: 7
                                    tone: Theme.danger
                                    y: 5
                                }
                                Column {
                                    width: parent.width - 7 - Theme.s3
                                    spacing: 1
                                    Text {
                                        width: parent.width
                                        text: modelData.name
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                        color: Theme.text
                                        font.family: Theme.uiFont
                                        font.pixelSize: Theme.fontSizeSmall
                                        font.weight: Font.Medium
                                    }
                                    Text {
                                        objectName: "problemDetail"
                                        width: parent.width
                                        text: (modelData.converted ? "" : "Not converted \u00b7 ") + modelData.detail
                                        wrapMode: Text.Wrap
                                        textFormat: Text.PlainText
                                        color: Theme.textFaint
                                        font.family: Theme.uiFont
                                        font.pixelSize: 11
                                    }
                                }
                            }
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: Theme.s2
                    Text {
                        width: parent.width
                        text: "What were you doing when this happened? (optional)"
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        color: Theme.textMuted
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSizeSmall
                    }
                    NoteBox {
                        id: commentBox
                        objectName: "commentBox"
                        width: parent.width
                        height: 84
                    }
                }
                ReplyBlock {
                    id: reply
                    width: parent.width
                }
                Row {
                    objectName: "sessionRow"
                    visible: dialog.anySession
                    width: parent.width
                    spacing: Theme.s2
                    Item {
                        width: 16
                        height: 17
                        Checkbox {
                            objectName: "sessionTick"
                            y: 1
                            size: 16
                            checked: dialog.includeSession
                            onToggled: function(on) { dialog.includeSession = on }
                        }
                    }
                    Text {
                        width: parent.width - 16 - Theme.s2
                        text: "Include the session file (.ptx, no audio). The session file is usually needed "
                              + "to fix the problem and contains track and plug-in names."
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        lineHeight: 1.25
                        color: Theme.textMuted
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSizeSmall
                        MouseArea {
                            anchors.fill: parent
                            onClicked: dialog.includeSession = !dialog.includeSession
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: Theme.s2
                    Text {
                        objectName: "showSentLink"
                        text: (dialog.showSent ? "Hide" : "Show") + " exactly what is sent"
                        color: linkArea.containsMouse ? Theme.accent : Theme.textMuted
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSizeSmall
                        font.underline: linkArea.containsMouse
                        MouseArea {
                            id: linkArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: dialog.showSent = !dialog.showSent
                        }
                    }
                    Rectangle {
                        visible: dialog.showSent
                        width: parent.width
                        height: 200
                        color: Theme.reportBg
                        border.color: Theme.border
                        radius: Theme.radiusSmall
                        Flickable {
                            id: sentView
                            anchors.fill: parent
                            anchors.margins: 1
                            clip: true
                            flickableDirection: Flickable.VerticalFlick
                            boundsBehavior: Flickable.StopAtBounds
                            contentWidth: width
                            contentHeight: sentText.implicitHeight
                            ScrollBar.vertical: ScrollBar {}
                            BriskWheel { target: sentView }
                            TextEdit {
                                id: sentText
                                objectName: "sentText"
                                width: sentView.width
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                padding: Theme.s3
                                textFormat: TextEdit.PlainText
                                color: Theme.reportInk
                                selectionColor: Theme.selection
                                selectedTextColor: Theme.text
                                font.family: Theme.monoFont
                                font.pixelSize: 11
                                text: dialog.showSent
                                      ? backend.problemReportText(dialog.ids, dialog.comment.text, dialog.includeSession)
                                      : ""
                                EditMenu {}
                            }
                        }
                    }
                }
                Text {
                    objectName: "problemFootnote"
                    width: parent.width
                    text: "Nothing is sent automatically. Send report sends the text above"
                          + (dialog.includeSession ? " and the session file" : "")
                          + " to Vantrel Audio\u2019s support, " + backend.supportEmail + "."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.25
                    color: Theme.textFaint
                    font.family: Theme.uiFont
                    font.pixelSize: 11
                }
                Text {
                    objectName: "problemError"
                    visible: dialog.sendError !== ""
                    width: parent.width
                    text: dialog.sendError + " The report can be sent by email instead."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.25
                    color: Theme.attention
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                }
                Text {
                    objectName: "desktopError"
                    visible: dialog.desktopFailed
                    width: parent.width
                    text: "The report could not be written to a folder on the Desktop. Try again, or email "
                          + backend.supportEmail + "."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.25
                    color: Theme.attention
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                }
            }

            // ---- sent ----
            Column {
                objectName: "sentSection"
                visible: dialog.sentId !== ""
                x: Theme.s6
                width: parent.width - 2 * Theme.s6
                spacing: Theme.s3
                Text {
                    objectName: "sentLine"
                    width: parent.width
                    text: "Vantrel Audio has the report"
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
                    objectName: "omittedLine"
                    visible: dialog.omitted.length > 0
                    width: parent.width
                    text: "The session file " + dialog.omitted.join(", ")
                          + " was too large to send this way. Email the file to " + backend.supportEmail + "."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.25
                    color: Theme.attention
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                }
                Text {
                    objectName: "sentIdLine"
                    visible: dialog.sentId !== "sent"
                    width: parent.width
                    text: "Report " + dialog.sentId
                    wrapMode: Text.WrapAnywhere
                    textFormat: Text.PlainText
                    color: Theme.textFaint
                    font.family: Theme.monoFont
                    font.pixelSize: 11
                }
            }

            // ---- on the Desktop ----
            Column {
                objectName: "desktopSection"
                visible: dialog.sentFolder !== ""
                x: Theme.s6
                width: parent.width - 2 * Theme.s6
                spacing: Theme.s3
                Text {
                    objectName: "desktopHow"
                    width: parent.width
                    text: dialog.mailOpened
                          ? "The mail program opened with an email to " + backend.supportEmail
                            + ". Attach the files from this folder on the Desktop, then send the email:"
                          : "No mail program opened on this computer. The report and its files are in "
                            + "this folder on the Desktop; to send them, attach them to an email to "
                            + backend.supportEmail + " from any email account:"
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.3
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSize
                }
                Text {
                    objectName: "folderLink"
                    width: parent.width
                    text: dialog.sentFolder
                    elide: Text.ElideMiddle
                    textFormat: Text.PlainText
                    color: folderArea.containsMouse ? Theme.accent : Theme.textMuted
                    font.family: Theme.monoFont
                    font.pixelSize: 11
                    MouseArea {
                        id: folderArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: backend.revealPath(dialog.sentFolder + "/problem-report.txt")
                    }
                }
                Text {
                    objectName: "notCopiedLine"
                    visible: dialog.notCopied.length > 0
                    width: parent.width
                    text: "The session file " + dialog.notCopied.join(", ")
                          + " could not be copied into this folder. Email the file to " + backend.supportEmail + "."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.25
                    color: Theme.attention
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                }
                Text {
                    visible: dialog.mailOpened
                    width: parent.width
                    text: "If no mail program opened, send the files from that folder to "
                          + backend.supportEmail + " from any email account."
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.25
                    color: Theme.textFaint
                    font.family: Theme.uiFont
                    font.pixelSize: 11
                }
            }

            Item { width: 1; height: Theme.s5 }

            Item {
                width: parent.width
                height: buttons.height + 2 * Theme.s4
                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.s5
                    y: Theme.s4
                    spacing: Theme.s3
                    TextButton {
                        objectName: "notNow"
                        visible: dialog.composing
                        label: "Not now"
                        onClicked: dialog.close()
                    }
                    TextButton {
                        objectName: "byEmail"
                        visible: dialog.composing && dialog.sendError !== ""
                        label: "Send by email instead\u2026"
                        onClicked: dialog.sendByEmail()
                    }
                    TextButton {
                        objectName: "sendReport"
                        visible: dialog.composing
                        primary: true
                        enabled: !dialog.sending && dialog.replyOk
                        label: dialog.sending ? "Sending\u2026"
                             : dialog.sendError !== "" ? "Try again" : "Send report"
                        onClicked: if (enabled) dialog.send()
                    }
                    TextButton {
                        objectName: "problemDone"
                        visible: !dialog.composing
                        primary: true
                        label: "Done"
                        onClicked: dialog.close()
                    }
                }
            }
        }
    }

    // Every opening starts from an empty form with the session file not ticked.
    onAboutToShow: {
        comment.text = ""
        replyTo.text = ""
        includeSession = false
        showSent = false
        sending = false
        sentFolder = ""
        mailOpened = false
        notCopied = []
        sentId = ""
        sendError = ""
        omitted = []
        desktopFailed = false
    }
    onOpened: {
        contentItem.forceActiveFocus()
    }

    // Answers are taken whether the window is open or not, but only while this window waits
    // for one: an answer to a send from before the last opening changes nothing.
    Connections {
        target: backend
        ignoreUnknownSignals: true
        function onProblemReportSent(ok, id, omitted, message) {
            if (!dialog.sending)
                return
            dialog.sending = false
            if (ok) {
                dialog.omitted = omitted ? Array.prototype.slice.call(omitted) : []
                dialog.sentId = id !== "" ? id : "sent"
            } else {
                dialog.sendError = message
            }
        }
    }
}
