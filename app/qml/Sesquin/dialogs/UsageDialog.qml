import QtQuick
import QtQuick.Controls
import Sesquin

// The one-time question whether to send anonymous usage summaries. Until it is answered
// nothing is sent; closing it without a choice answers "No thanks".
HouseDialog {
    id: dialog
    objectName: "usageDialog"

    // Answered during this opening; closing answers no when it was not.
    property bool answered: false

    title: "Help improve vantrel?"
    width: 480
    closePolicy: Popup.CloseOnEscape

    function answer(yes) {
        if (answered)
            return
        answered = true
        backend.answerUsage(yes)
        close()
    }

    onAboutToShow: answered = false
    onClosed: if (!answered) answer(false)

    DialogText {
        width: parent.width
        muted: false
        text: "vantrel can send Vantrel Audio a small anonymous summary after each conversion: what "
              + "the converter counted in the session and what became of its plug-ins, with the "
              + "versions of vantrel and of your system. Nothing personal is in it."
    }
    DialogText {
        width: parent.width
        text: "Nothing is sent unless you agree. You can change your mind in App settings, where "
              + "you can also see the last summary sent."
    }
    Item {
        width: parent.width
        height: row.height + Theme.s2
        Row {
            id: row
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: Theme.s2
            TextButton {
                objectName: "usageNo"
                label: "No thanks"
                onClicked: dialog.answer(false)
            }
            TextButton {
                objectName: "usageYes"
                label: "Share summaries"
                primary: true
                onClicked: dialog.answer(true)
            }
        }
    }
}
