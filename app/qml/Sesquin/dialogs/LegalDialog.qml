import QtQuick
import QtQuick.Controls
import Sesquin

// Legal: where the licenses of the parts vantrel is built from are kept (the LICENSES folder
// beside the program), with a way to open it, or the plain fact that the folder is missing.
HouseDialog {
    id: dialog
    objectName: "legalDialog"

    // The LICENSES folder beside the program, looked for each time the window opens; "" when absent.
    property string folder: ""
    // The licence texts in it, by file name.
    property var files: []

    title: "Legal"
    width: 460
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: {
        folder = backend.licenseFilesDir()
        files = folder !== "" ? backend.licenseFiles() : []
    }

    DialogText {
        width: parent.width
        muted: false
        text: "vantrel is built with open-source software. The license of each part is kept in the "
              + "LICENSES folder beside the program."
    }
    DialogText {
        objectName: "legalMissing"
        width: parent.width
        visible: dialog.folder === ""
        color: Theme.danger
        text: "The LICENSES folder is missing from this copy of vantrel."
    }
    DialogText {
        objectName: "legalFiles"
        width: parent.width
        visible: dialog.files.length > 0
        text: dialog.files.join("\n")
        font.family: Theme.monoFont
    }
    DialogLink {
        objectName: "legalFolder"
        width: Math.min(implicitWidth, parent.width)
        visible: dialog.folder !== ""
        text: dialog.folder
        font.family: Theme.monoFont
        onClicked: backend.openPath(dialog.folder)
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
                objectName: "openLicenses"
                visible: dialog.folder !== ""
                label: "Open the LICENSES folder"
                onClicked: backend.openPath(dialog.folder)
            }
            TextButton {
                label: "OK"
                primary: true
                onClicked: dialog.close()
            }
        }
    }
}
