import QtQuick
import QtQuick.Controls
import Sesquin

// The one menu of the application, filled with Actions and DarkMenu.Sep separators. A label
// that starts with "✓" is the chosen entry of a choice (a drawn tick in the gutter); one that
// ends with "●" has news (a small lit dot after the words). Counts itself in
// Theme.popupsOpen while open.
Menu {
    id: darkMenu
    PopupCount { popup: darkMenu }

    property double openedAt: 0
    property real widest: 0

    implicitWidth: Math.max(230, widest)

    function noteWidth(w) {
        if (w > widest)
            widest = w
    }

    component Sep: MenuSeparator {
        padding: Theme.s1
        contentItem: Rectangle {
            implicitHeight: 1
            color: Theme.border
        }
    }

    background: Rectangle {
        implicitWidth: 230
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radiusSmall
    }

    delegate: MenuItem {
        id: row

        readonly property string bare: (text || "").replace(/^\s+/, "")
        readonly property bool ticked: bare.charAt(0) === "\u2713"
        readonly property bool lit: bare.length > 0 && bare.charAt(bare.length - 1) === "\u25cf"
        readonly property string words: (ticked ? bare.substring(1)
                                         : lit ? bare.substring(0, bare.length - 1) : bare).trim()

        implicitHeight: 28
        padding: 0
        hoverEnabled: true

        contentItem: Item {
            implicitWidth: label.implicitWidth + Theme.s2 + 16 + (row.lit ? 12 : 0)
            implicitHeight: 28

            TickGlyph {
                objectName: "rowTick"
                x: Theme.s2
                width: 11
                height: 11
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 2
                visible: row.ticked
                color: row.enabled ? Theme.text : Theme.textFaint
            }
            Text {
                id: label
                objectName: "rowLabel"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: Theme.s2 + 16
                text: row.words
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
                color: row.enabled ? Theme.text : Theme.textFaint
            }
            Dot {
                objectName: "rowDot"
                x: label.implicitWidth + 7
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 1
                size: 6
                visible: row.lit
            }
        }

        background: Item {
            implicitHeight: 28
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                radius: Theme.radiusSmall
                color: row.highlighted ? Theme.hover : Theme.clear(Theme.hover)
            }
        }

        onImplicitWidthChanged: darkMenu.noteWidth(implicitWidth)
        Component.onCompleted: darkMenu.noteWidth(implicitWidth)
        // A pointer that has gone leaves no row lit; the arrow keys go on from there.
        onHoveredChanged: if (!hovered && highlighted) darkMenu.currentIndex = -1
    }

    onOpened: {
        openedAt = Date.now()
        console.log(Theme.trace, "MENU opened " + title)
    }
    onClosed: {
        console.log(Theme.trace, "MENU closed " + title + " after " + (Date.now() - openedAt) + " ms")
    }

    // A press on the title bar or frame, or the application leaving the front, closes the
    // menu, except within 300 ms of its opening (the click that opened it).
    Connections {
        target: typeof backend !== "undefined" ? backend : null
        ignoreUnknownSignals: true
        function onPressedOffTheApp() {
            if (darkMenu.visible && Date.now() - darkMenu.openedAt > 300)
                darkMenu.close()
        }
    }
}
