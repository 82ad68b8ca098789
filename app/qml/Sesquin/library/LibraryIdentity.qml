import QtQuick
import QtQuick.Layouts
import Sesquin

// The top of the rail: the name lockup (a click opens About), the version line (a click asks
// for the release notes) and what the program converts.
ColumnLayout {
    id: identity

    property Item rail: null

    spacing: 2

    SiteLockup {
        id: lockup
        objectName: "railLockup"
        tagline: true
        fontSize: Math.round(20 * Theme.logoScale)
        Layout.preferredWidth: implicitWidth
        Layout.preferredHeight: implicitHeight
        Layout.alignment: Qt.AlignLeft

        MouseArea {
            objectName: "lockupArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: identity.rail.aboutRequested()
        }
    }

    Text {
        id: version
        objectName: "versionLine"
        Layout.fillWidth: true
        Layout.topMargin: identity.rail ? identity.rail.versionDrop : 3
        text: identity.rail ? identity.rail.versionLine : ""
        color: Theme.textFaint
        font.family: Theme.productFont
        font.weight: 500
        font.pixelSize: Math.max(8, Math.round(lockup.taglinePx))
        font.letterSpacing: lockup.taglinePx / 100
        elide: Text.ElideRight

        // The whole line, the empty width after the words too, and a little around it.
        MouseArea {
            objectName: "versionArea"
            anchors.fill: parent
            anchors.margins: -2
            cursorShape: Qt.PointingHandCursor
            onClicked: identity.rail.versionRequested()
        }
    }

    Text {
        objectName: "convertsLine"
        Layout.fillWidth: true
        Layout.topMargin: Theme.s1 - (identity.rail ? identity.rail.versionDrop : 3)
        text: "Pro Tools \u2192 REAPER"
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        elide: Text.ElideRight
    }
}
