import QtQuick
import QtQuick.Controls
import Sesquin

// Above the history list: the count line, the actions slot (always two lines tall, so the
// list never moves as marks come and go) and the filter box.
Column {
    id: head

    property Item host: null

    spacing: Theme.s2

    // The one small link of the header.
    component LinkSmall: Text {
        id: link
        property string tip: ""
        property bool accent: false
        property bool danger: false
        property bool live: true
        readonly property real natural: metrics.advanceWidth + rightPadding
        signal clicked()

        rightPadding: Theme.s2
        font.family: Theme.uiFont
        font.pixelSize: 11
        elide: Text.ElideRight
        color: danger ? (linkArea.containsMouse ? Qt.lighter(Theme.danger, 1.25) : Theme.danger)
                      : (linkArea.containsMouse ? Theme.text
                                                : (accent ? Theme.accent : Theme.textFaint))
        Behavior on color { ColorAnimation { duration: Theme.fast } }

        TextMetrics {
            id: metrics
            font: link.font
            text: link.text
        }
        MouseArea {
            id: linkArea
            anchors.fill: parent
            enabled: link.live
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: link.clicked()
        }
        ToolTip.visible: link.tip !== "" && linkArea.containsMouse
        ToolTip.delay: 950
        ToolTip.text: link.tip
    }

    // ---- Count line ---------------------------------------------------------------------
    Item {
        width: head.width
        height: countText.height

        Text {
            id: countText
            objectName: "countText"
            width: Math.max(0, parent.width - (markRead.visible ? markRead.width + 5 : 0))
            text: backend.conversionCount + (backend.conversionCount === 1 ? " conversion"
                                                                            : " conversions")
            elide: Text.ElideRight
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
        }
        LinkSmall {
            id: markRead
            objectName: "markAllRead"
            anchors.right: parent.right
            anchors.verticalCenter: countText.verticalCenter
            width: natural
            text: "Mark all read"
            visible: backend.unreadCount > 0
            onClicked: backend.markAllRead()
        }
    }

    // ---- Actions slot -------------------------------------------------------------------
    Item {
        id: actions
        objectName: "actions"
        readonly property bool showing: backend.markedConversionCount > 0
                                        || backend.revealTarget !== ""
                                        || backend.conversionCount > 0
        width: head.width
        height: 40
        opacity: showing ? 1 : 0
        enabled: showing
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }

        Row {
            id: leftRow
            spacing: Theme.s1

            Item {
                id: tickSlot
                objectName: "tickSlot"
                width: selectAll.natural + deselectAll.natural
                height: 20

                LinkSmall {
                    id: selectAll
                    objectName: "selectAll"
                    width: natural
                    height: 20
                    verticalAlignment: Text.AlignVCenter
                    text: "Select all"
                    readonly property bool shown: backend.conversionCount > 0
                                                  && backend.markedConversionCount
                                                     < backend.conversionCount
                    opacity: shown ? 1 : 0
                    live: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                    onClicked: backend.markAllConversions()
                }
                LinkSmall {
                    id: deselectAll
                    objectName: "deselectAll"
                    x: selectAll.natural
                    width: natural
                    height: 20
                    verticalAlignment: Text.AlignVCenter
                    text: "Deselect all"
                    opacity: backend.markedConversionCount > 0 ? 1 : 0
                    live: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                    onClicked: backend.clearConversionMarks()
                }
            }

            LinkSmall {
                id: openFolder
                objectName: "openOutputFolder"
                width: natural
                height: 20
                verticalAlignment: Text.AlignVCenter
                text: "Open output folder"
                opacity: backend.revealTarget !== "" && backend.markedConversionCount === 0 ? 1 : 0
                visible: opacity > 0
                live: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                onClicked: backend.openPath(backend.revealTarget)
            }
        }

        Row {
            id: rightRow
            objectName: "rightRow"
            readonly property real settled: reportLink.natural + Theme.s1 + deleteLink.natural
            anchors.right: parent.right
            y: tickSlot.width + Theme.s1 + settled <= actions.width ? 0 : 20
            spacing: Theme.s1

            LinkSmall {
                id: reportLink
                objectName: "reportLink"
                width: natural
                height: 20
                verticalAlignment: Text.AlignVCenter
                text: "Report a problem"
                accent: true
                tip: backend.markedConversionCount === 1
                     ? "Report a problem with this conversion. The report is attached."
                     : "Report a problem with these "
                       + Math.max(1, backend.markedConversionCount) + ". The reports are attached."
                opacity: backend.markedConversionCount > 0 ? 1 : 0
                visible: opacity > 0
                live: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                onClicked: head.host.reportRequested()
            }
            LinkSmall {
                id: deleteLink
                objectName: "deleteLink"
                property int held: 0
                width: natural
                height: 20
                verticalAlignment: Text.AlignVCenter
                danger: true
                text: held === 1 ? "Delete conversion" : "Delete " + held + " conversions"
                tip: "Moves the project, the report and the copied media to the " + Theme.bin
                     + ". Ctrl+Z restores them. Pro Tools sessions are not changed."
                readonly property int marks: backend.markedConversionCount
                onMarksChanged: if (marks > 0) held = marks
                Component.onCompleted: if (marks > 0) held = marks
                opacity: backend.markedConversionCount > 0 ? 1 : 0
                visible: opacity > 0
                live: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.fast } }
                onClicked: head.host.askDelete()
            }
        }
    }

    // ---- Filter box ---------------------------------------------------------------------
    Rectangle {
        id: filterBox
        objectName: "filterBox"
        width: head.width
        height: 28
        visible: backend.totalConversionCount > 0
        color: Theme.surface
        radius: Theme.radiusSmall
        border.width: 1
        border.color: convFilter.activeFocus ? Theme.accent : Theme.border
        Behavior on border.color { ColorAnimation { duration: Theme.fast } }

        TextInput {
            id: convFilter
            objectName: "convFilter"
            x: Theme.s2
            width: parent.width - 2 * Theme.s2
            height: parent.height
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            color: Theme.text
            selectionColor: Theme.selection
            selectedTextColor: Theme.text
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            onTextChanged: backend.conversionFilter = text

            IBeamArea {}
            EditMenu {}

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Filter by name, folder or time"
                color: Theme.textFaint
                font: convFilter.font
                visible: convFilter.text === "" && !convFilter.activeFocus
            }
        }

        Text {
            id: clearMark
            objectName: "filterClear"
            anchors.right: parent.right
            anchors.rightMargin: Theme.s2
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2715"
            visible: convFilter.text !== ""
            font.family: Theme.uiFont
            font.pixelSize: 12
            color: clearArea.containsMouse ? Theme.text : Theme.textFaint
            Behavior on color { ColorAnimation { duration: Theme.fast } }
            MouseArea {
                id: clearArea
                anchors.fill: parent
                anchors.margins: -6
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    convFilter.text = ""
                    convFilter.forceActiveFocus()
                }
            }
        }
    }
}
