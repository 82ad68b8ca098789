import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// Everything known about one queued session, taken once as the window opens: the session
// file, its audio, where the project and its report will be written, and its status. The files
// on disk are measured beside the window (a large audio folder, or a share that stopped
// answering, never holds it) and shown when the measure comes. Every path can be copied or
// shown in the file manager.
Popup {
    id: dialog
    PopupCount { popup: dialog }
    objectName: "sessionDetailsDialog"

    property var d: ({})
    // The session's files on disk as measured for this opening; `measured` once they are in.
    property var files: ({})
    property int serial: 0
    readonly property bool measured: files.measured === true
    // What a field of the files shows while their measure is under way.
    readonly property string measuring: "Measuring\u2026"

    function openFor(i) {
        d = backend.rowDetails(i)
        serial = backend.rowSerial(i)
        files = serial > 0 ? ({}) : ({ measured: true })
        if (serial > 0)
            backend.measureRowFiles(i)
        open()
    }
    Connections {
        target: backend
        function onRowFilesMeasured(serial, found) {
            if (serial !== dialog.serial || dialog.measured)
                return
            var f = { measured: true }
            for (var k in found)
                f[k] = found[k]
            dialog.files = f
        }
    }
    function formatName(ext) {
        if (ext === "ptx")
            return "Pro Tools session (.ptx), Pro Tools 10 or later"
        if (ext === "ptf")
            return "Pro Tools session (.ptf), Pro Tools 7 to 9"
        if (ext === "pts")
            return "Pro Tools session (.pts), Pro Tools 5 to 6"
        if (ext === undefined || ext === null || ext === "")
            return ""
        return "." + ext
    }
    function str(v) { return v === undefined || v === null ? "" : String(v) }
    function num(v) { return typeof v === "number" ? v : 0 }

    readonly property bool renamed: str(d.name) !== str(d.session)
    readonly property string contentsText: {
        if (!measured)
            return measuring
        if (files.audioExists !== true)
            return "No Audio Files folder beside this session"
        var n = num(files.audioFiles)
        if (n === 0)
            return "Empty"
        return n + (n === 1 ? " file, " : " files, ") + str(files.audioSize)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: 600
    width: implicitWidth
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

    component Section: ColumnLayout {
        id: section
        property string title: ""
        default property alias fields: fieldCol.data
        Layout.fillWidth: true
        spacing: Theme.s1
        Text {
            text: section.title.toUpperCase()
            color: Theme.textFaint
            font.family: Theme.uiFont
            font.pixelSize: 11
            font.weight: Font.Medium
            font.letterSpacing: 0.8
        }
        ColumnLayout {
            id: fieldCol
            Layout.fillWidth: true
            spacing: Theme.s1
        }
    }

    component LinkBit: Text {
        id: link
        property string label: ""
        signal clicked()
        text: label
        color: linkArea.containsMouse ? Theme.accent : Theme.textFaint
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        font.family: Theme.uiFont
        font.pixelSize: 11
        Layout.alignment: Qt.AlignTop
        MouseArea {
            id: linkArea
            anchors.fill: parent
            anchors.margins: -3
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: link.clicked()
        }
    }

    component Field: RowLayout {
        id: field
        property string label: ""
        property string value: ""
        property string note: ""
        property bool path: false
        property string revealTarget: value
        property bool dim: false
        Layout.fillWidth: true
        spacing: Theme.s3
        Text {
            Layout.preferredWidth: 104
            Layout.alignment: Qt.AlignTop
            text: field.label
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        TextEdit {
            objectName: "value"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            text: field.value + (field.note !== "" ? "  \u00b7  " + field.note : "")
            color: field.dim ? Theme.textFaint : Theme.text
            selectionColor: Theme.selection
            selectedTextColor: Theme.text
            font.family: field.path ? Theme.monoFont : Theme.uiFont
            font.pixelSize: field.path ? Theme.fontSizeMono : Theme.fontSizeSmall
            EditMenu {}
        }
        LinkBit {
            objectName: "copyLink"
            visible: field.path && field.value !== "" && field.value !== "\u2014"
            label: "Copy"
            onClicked: backend.copyText(field.value)
        }
        LinkBit {
            objectName: "showLink"
            visible: field.path && !field.dim && field.revealTarget !== "" && field.revealTarget !== "\u2014"
            label: "Show"
            onClicked: backend.revealPath(field.revealTarget)
        }
    }

    contentItem: Item {
        id: content
        implicitHeight: col.implicitHeight
        Keys.onReturnPressed: function(event) { event.accepted = true; dialog.close() }
        Keys.onEnterPressed: function(event) { event.accepted = true; dialog.close() }
        Keys.onEscapePressed: function(event) { event.accepted = true; dialog.close() }

        ColumnLayout {
            id: col
            width: parent.width
            spacing: Theme.s4

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "detailsName"
                    Layout.fillWidth: true
                    text: dialog.str(dialog.d.name)
                    elide: Text.ElideMiddle
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeTitle
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "detailsSub"
                    Layout.fillWidth: true
                    text: dialog.renamed ? "Renamed from " + dialog.str(dialog.d.session)
                                         : dialog.formatName(dialog.d.format)
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                }
            }
            Text {
                objectName: "missingWarning"
                Layout.fillWidth: true
                visible: dialog.files.exists === false
                wrapMode: Text.WordWrap
                text: "The session file is no longer at this path. The file may have been moved, renamed or deleted."
                color: Theme.danger
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }

            Section {
                title: "Session file"
                Field { objectName: "fileField"; label: "File"; value: dialog.str(dialog.d.fileName) }
                Field {
                    objectName: "folderField"
                    label: "Folder"
                    value: dialog.str(dialog.d.folder)
                    path: true
                    revealTarget: dialog.str(dialog.d.path)
                }
                Field {
                    objectName: "sizeField"
                    label: "Size"
                    value: !dialog.measured ? dialog.measuring
                           : dialog.str(dialog.files.size) !== ""
                           ? dialog.str(dialog.files.size) + "  (" + dialog.str(dialog.files.sizeExact) + ")" : "\u2014"
                }
                Field {
                    objectName: "modifiedField"
                    label: "Modified"
                    value: !dialog.measured ? dialog.measuring
                           : dialog.str(dialog.files.modified) !== "" ? dialog.str(dialog.files.modified) : "\u2014"
                }
                Field {
                    objectName: "formatField"
                    visible: dialog.renamed
                    label: "Format"
                    value: dialog.formatName(dialog.d.format)
                }
            }
            Section {
                title: "Audio"
                Field {
                    objectName: "audioFolderField"
                    label: "Folder"
                    value: dialog.str(dialog.d.audioFolder)
                    path: true
                    dim: dialog.files.audioExists !== true
                }
                Field { objectName: "audioContentsField"; label: "Contents"; value: dialog.contentsText }
                Field {
                    objectName: "sharedField"
                    readonly property int n: dialog.num(dialog.d.sharedWith)
                    visible: n > 0
                    label: "Shared"
                    value: "The same audio as " + n + (n === 1 ? " other session" : " other sessions")
                           + " in the queue. The audio is copied once."
                }
            }
            Section {
                title: "File will be written to"
                Field {
                    objectName: "projectFolderField"
                    label: "Project folder"
                    value: dialog.str(dialog.d.destFolder) !== "" ? dialog.str(dialog.d.destFolder) : "\u2014"
                    path: true
                    note: dialog.d.destIsDefault === true ? "" : "chosen for this session"
                }
                Field {
                    objectName: "projectFileField"
                    label: "Project file"
                    value: dialog.str(dialog.d.output) !== "" ? dialog.str(dialog.d.output) : "\u2014"
                    path: true
                }
                Field {
                    objectName: "reportField"
                    label: "Report"
                    value: dialog.str(dialog.d.reportFolder) !== "" ? dialog.str(dialog.d.reportFolder) : "Beside project"
                    path: dialog.str(dialog.d.reportFolder) !== ""
                    note: dialog.d.reportOverridden === true ? "chosen for this session" : ""
                }
            }
            Section {
                title: "Status"
                Field {
                    objectName: "checkField"
                    label: "Check"
                    value: dialog.str(dialog.d.state) !== "" ? dialog.str(dialog.d.state) : "Not checked yet"
                }
                Field {
                    objectName: "statusContentsField"
                    readonly property int n: typeof dialog.d.tracks === "number" ? dialog.d.tracks : -1
                    visible: n >= 0
                    label: "Contents"
                    value: n + (n === 1 ? " track \u00b7 " : " tracks \u00b7 ") + dialog.str(dialog.d.plugins)
                }
                Field {
                    objectName: "convertsField"
                    label: "Converts"
                    value: dialog.d.ticked === true ? "Yes, selected" : "No, not selected"
                }
                Field {
                    objectName: "settingsField"
                    label: "Settings"
                    value: dialog.num(dialog.d.pinnedCount) > 0 ? dialog.str(dialog.d.pinned) : "Same as the settings strip"
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.s2
                Item { Layout.fillWidth: true }
                TextButton {
                    objectName: "detailsClose"
                    primary: true
                    label: "Close"
                    onClicked: dialog.close()
                }
            }
        }
    }

    onOpened: {
        content.forceActiveFocus()
    }
}
