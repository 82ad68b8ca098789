import QtQuick
import Sesquin

// Under the report header while the selected conversion's run recorded a problem on the
// application's side: a sentence and the button that sends a problem report about it.
Rectangle {
    id: banner

    property Item host: null
    // "yyyy-MM-dd" when a report went, "saved yyyy-MM-dd" when one was only saved to send.
    readonly property bool saved: backend.selectedProblemSent.startsWith("saved ")
    readonly property bool sent: backend.selectedProblemSent !== "" && !saved

    // A stored day "yyyy-MM-dd" as "d MMM", read at local noon so the day stays the day.
    function sentDay(day) {
        var d = new Date(day + "T12:00:00")
        if (isNaN(d.getTime()))
            return day
        return Qt.formatDate(d, "d MMM")
    }

    readonly property string sentence: sent
        ? "A problem report for this conversion was prepared on "
          + sentDay(backend.selectedProblemSent) + "."
        : saved
        ? "A problem report for this conversion was saved on "
          + sentDay(backend.selectedProblemSent.slice(6)) + " but not sent. Sending it helps get the problem fixed."
        : (backend.selectedConverted
           ? "vantrel ran into a problem with this conversion. Sending a report helps get the problem fixed."
           : "vantrel ran into a problem and couldn\u2019t convert this session. Sending a report helps get the problem fixed.")

    visible: backend.selectedConversion >= 0 && backend.selectedProblem !== ""
    height: visible ? probRow.height + 2 * Theme.s3 : 0
    radius: Theme.radiusSmall
    border.width: 1
    color: sent ? Theme.surface : Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.10)
    border.color: sent ? Theme.border : Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.55)

    Item {
        id: probRow
        x: Theme.s4
        width: banner.width - Theme.s4 - Theme.s3
        height: Math.max(sendButton.height, sentenceText.height)
        anchors.verticalCenter: parent.verticalCenter

        Dot {
            id: dot
            size: 7
            anchors.verticalCenter: parent.verticalCenter
            tone: banner.sent ? Theme.textFaint : Theme.danger
        }
        Text {
            id: sentenceText
            objectName: "bannerText"
            x: dot.width + Theme.s3
            width: Math.max(0, sendButton.x - Theme.s3 - x)
            anchors.verticalCenter: parent.verticalCenter
            text: banner.sentence
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeight: 1.25
            color: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        TextButton {
            id: sendButton
            objectName: "bannerButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            label: banner.sent ? "Send again" : "Send a problem report"
            primary: !banner.sent
            onClicked: banner.host.problemReportRequested([backend.selectedProblemId])
        }
    }
}
