import QtQuick
import QtQuick.Controls
import Sesquin

// The last usage summary, exactly as it went (or was to go), with whether it was sent, or a
// line saying there is none.
HouseDialog {
    id: dialog
    objectName: "usageSummaryDialog"

    property string summary: ""
    // Why the summary shown was not sent; "" when it was.
    property string notSent: ""

    title: "Last usage summary"
    okButton: ok
    width: 560
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: {
        summary = backend.lastUsageSummary()
        notSent = backend.lastUsageNotSent()
    }

    DialogText {
        objectName: "summaryLead"
        width: parent.width
        text: dialog.summary === ""
              ? (backend.usageShare ? "No usage summary has been sent from this computer."
                 : "Usage summaries are switched off, and vantrel keeps no copy of one.")
            : dialog.notSent !== ""
              ? "This is the last summary vantrel prepared, not sent: " + dialog.notSent + "."
                + (backend.usageShare ? "" : " Usage summaries are switched off now.")
            : backend.usageShare ? "This is the last summary vantrel sent, exactly as it went."
            : "This is the last summary vantrel sent. Usage summaries are switched off now."
    }
    Rectangle {
        width: parent.width
        visible: dialog.summary !== ""
        height: Math.min(json.implicitHeight + 2 * Theme.s3, dialog.roomForScroll)
        color: Theme.surface
        border.color: Theme.border
        radius: Theme.radiusSmall
        Flickable {
            id: scroll
            anchors.fill: parent
            anchors.margins: Theme.s3
            contentWidth: json.implicitWidth
            contentHeight: json.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroll.contentHeight > scroll.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            ScrollBar.horizontal: ScrollBar { policy: scroll.contentWidth > scroll.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            TextEdit {
                id: json
                objectName: "summaryText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: dialog.summary
                color: Theme.textMuted
                selectionColor: Theme.selection
                font.family: Theme.monoFont
                font.pixelSize: Theme.fontSizeMono
            }
        }
    }
    Item {
        width: parent.width
        height: ok.height + Theme.s2
        TextButton {
            id: ok
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            label: "Close"
            primary: true
            onClicked: dialog.close()
        }
    }
}
