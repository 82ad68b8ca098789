import QtQuick
import QtQuick.Controls
import Sesquin

// About vantrel: the name lockup, the version and build, what the program does and the web site.
HouseDialog {
    id: dialog
    objectName: "aboutDialog"

    title: "About vantrel"
    okButton: ok
    width: 440
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The lockup is drawn when the window first opens, not with the main window.
    property bool shownOnce: false
    onAboutToShow: shownOnce = true

    SiteLockup {
        objectName: "aboutLockup"
        fontSize: 30
        tagline: true
        drawn: dialog.shownOnce
    }
    DialogText {
        objectName: "aboutVersion"
        width: parent.width
        muted: false
        text: "Version " + backend.appVersion + " (build " + backend.appBuildNumber + ")"
              + (backend.appBuild !== "" ? ", " + backend.appBuild : "")
    }
    DialogText {
        width: parent.width
        text: "vantrel converts Pro Tools sessions (.ptx, from Pro Tools 10 and later) into REAPER projects."
    }
    DialogLink {
        objectName: "aboutWebsite"
        text: backend.websiteUrl
        onClicked: backend.openUrl(backend.websiteUrl)
    }
    Item {
        width: parent.width
        height: ok.height + Theme.s2
        TextButton {
            id: ok
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            label: "OK"
            primary: true
            onClicked: dialog.close()
        }
    }
}
