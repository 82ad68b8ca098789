import QtQuick
import QtQuick.Controls
import Sesquin
import "release_notes.js" as Notes

// The release notes: what changed in each version, newest first. Opened after an upgrade it
// shows only the versions the upgrade brought, and it closes only by OK, the close cross or
// Escape, so a stray click beside it does not dismiss what the user has not read.
HouseDialog {
    id: dialog
    objectName: "whatsNewDialog"

    // Every section built into the program; each a map with "version" and "groups".
    property var allNotes: backend.releaseNotes()
    // The sections on show.
    property var shown: []
    property bool sinceUpgrade: false

    title: sinceUpgrade ? "What’s new in vantrel " + backend.appVersion : "What’s new"
    width: 520
    closePolicy: sinceUpgrade ? Popup.CloseOnEscape : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function openAll() {
        sinceUpgrade = false
        shown = allNotes || []
        if (!visible)
            open()
    }
    function openSince(from) {
        var kept = Notes.since(allNotes, from, backend.appVersion,
                               function(a, b) { return backend.compareVersions(a, b) })
        if (kept.length === 0)
            return
        sinceUpgrade = true
        shown = kept
        if (!visible)
            open()
    }

    Flickable {
        id: scroller
        objectName: "notesScroller"
        width: parent.width
        height: Math.min(column.implicitHeight, dialog.roomForScroll)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        Column {
            id: column
            width: scroller.width - Theme.s3
            spacing: Theme.s4
            DialogText {
                width: parent.width
                visible: dialog.shown.length === 0
                text: "There are no release notes in this copy of vantrel."
            }
            Repeater {
                model: dialog.shown
                Column {
                    required property var modelData
                    width: column.width
                    spacing: Theme.s2
                    Text {
                        objectName: "notesVersion"
                        text: "vantrel " + modelData.version
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.fontSize
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: modelData.groups || []
                        Column {
                            required property var modelData
                            width: column.width
                            spacing: Theme.s1
                            Text {
                                visible: !!modelData.name
                                text: modelData.name || ""
                                textFormat: Text.PlainText
                                color: Theme.textFaint
                                font.family: Theme.uiFont
                                font.pixelSize: Theme.fontSizeSmall
                                font.weight: Font.DemiBold
                            }
                            Repeater {
                                model: modelData.items || []
                                Item {
                                    required property var modelData
                                    width: column.width
                                    height: item.implicitHeight
                                    Text {
                                        text: "•"
                                        color: Theme.textMuted
                                        font.family: Theme.uiFont
                                        font.pixelSize: Theme.fontSizeSmall
                                    }
                                    DialogText {
                                        id: item
                                        x: Theme.s3
                                        width: parent.width - Theme.s3
                                        text: modelData
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        width: parent.width
        height: ok.height + Theme.s2
        TextButton {
            id: ok
            objectName: "notesOk"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            label: "OK"
            primary: true
            onClicked: dialog.close()
        }
    }
}
