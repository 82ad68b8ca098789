import QtQuick
import QtQuick.Layouts
import Sesquin

// The top of the rail: the heading the Theme asks for (a click opens About), the version line
// (a click asks for the release notes) and what the program converts. The heading is a small
// mark inline before the name (0), the brand lockup with the version beside the mark (1), or
// the name lockup picture (2, and any other value).
ColumnLayout {
    id: identity

    property Item rail: null
    readonly property int heading: Theme.logoLockup === 0 || Theme.logoLockup === 1
                                   ? Theme.logoLockup : 2

    spacing: 2

    // Only the chosen heading is made: the others hold no marks and no pictures.
    Loader {
        active: identity.heading === 0
        visible: active
        Layout.alignment: Qt.AlignLeft
        Layout.preferredWidth: item ? item.implicitWidth : 0
        Layout.preferredHeight: item ? item.implicitHeight : 0
        sourceComponent: Component {
            Item {
                objectName: "railInline"
                implicitWidth: inlineRow.implicitWidth
                implicitHeight: inlineRow.implicitHeight

                Row {
                    id: inlineRow
                    spacing: Theme.s2
                    readonly property int markSize: Math.round(16 * Theme.logoScale)

                    LogoMark {
                        objectName: "railInlineMark"
                        size: inlineRow.markSize
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "railInlineName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "vantrel"
                        color: Theme.text
                        font.family: Theme.brandFont
                        font.pixelSize: 16
                        font.weight: Font.Bold
                    }
                }
                MouseArea {
                    objectName: "inlineArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: identity.rail.aboutRequested()
                }
            }
        }
    }

    Loader {
        active: identity.heading === 1
        visible: active
        Layout.fillWidth: true
        Layout.preferredHeight: item ? item.implicitHeight : 0
        sourceComponent: Component {
            BrandLockup {
                objectName: "railBrand"
                clickable: true
                line1: identity.rail ? identity.rail.versionLine : ""
                line2: backend.appBuild !== "" ? "Built " + backend.appBuild : ""
                onMarkClicked: identity.rail.aboutRequested()
                onLine1Clicked: identity.rail.versionRequested()
            }
        }
    }

    SiteLockup {
        id: lockup
        objectName: "railLockup"
        visible: identity.heading === 2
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

    // The brand lockup carries the version line itself.
    Text {
        id: version
        objectName: "versionLine"
        visible: identity.heading !== 1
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
        Layout.topMargin: identity.heading === 1 ? Theme.s1
                          : Theme.s1 - (identity.rail ? identity.rail.versionDrop : 3)
        text: "Pro Tools \u2192 REAPER"
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
        elide: Text.ElideRight
    }
}
