import QtQuick
import QtQuick.Layouts
import Sesquin
import "library_text.js" as Words

// The rail's last block: how many sessions are hidden (a click lists them again) and how many
// backups the scan found, and the two options that list backups or nothing but backups.
// Every text and tick shows the backend's value; a click only asks the backend for a new one.
ColumnLayout {
    id: footer

    readonly property bool present: backend.scanned || backend.libraryCount > 0
                                    || backend.hiddenCount > 0 || backend.backupCount > 0

    visible: present
    spacing: Theme.s2

    // ---- Counts -------------------------------------------------------------------------
    RowLayout {
        Layout.fillWidth: true
        spacing: 5
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: hiddenLink.implicitHeight
            Text {
                id: hiddenLink
                objectName: "hiddenLink"
                text: backend.hiddenCount > 0 ? backend.hiddenCount + " hidden" : ""
                font.family: Theme.uiFont
                font.pixelSize: 11
                color: hiddenArea.containsMouse ? Theme.text : Theme.textMuted
                Behavior on color { ColorAnimation { duration: Theme.fast } }
                MouseArea {
                    id: hiddenArea
                    objectName: "hiddenLinkArea"
                    anchors.fill: parent
                    anchors.margins: -3
                    enabled: backend.hiddenCount > 0
                    hoverEnabled: true
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: backend.unhideAll()
                }
            }
        }
        Text {
            objectName: "backupCount"
            text: backend.backupCount > 0 ? Words.counted(backend.backupCount, "backup", "backups") : ""
            font.family: Theme.uiFont
            font.pixelSize: 11
            color: Theme.textFaint
        }
    }

    // ---- Show options -------------------------------------------------------------------
    RowLayout {
        Layout.fillWidth: true
        SmallCheck {
            objectName: "showBackups"
            label: "Show backups"
            checked: backend.showBackups
            onToggled: function(v) { backend.showBackups = v }
        }
        Item { Layout.fillWidth: true; Layout.preferredWidth: 0 }
    }
    RowLayout {
        Layout.fillWidth: true
        SmallCheck {
            objectName: "onlyBackups"
            label: "Hide everything else"
            checked: backend.libraryOnly !== 0
            enabled: backend.showBackups
            opacity: enabled ? 1 : 0.4
            onToggled: function(v) { backend.libraryOnly = v ? 1 : 0 }
        }
        Item { Layout.fillWidth: true; Layout.preferredWidth: 0 }
    }
}
