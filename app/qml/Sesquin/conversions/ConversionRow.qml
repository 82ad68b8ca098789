import QtQuick
import QtQuick.Controls
import Sesquin

// One conversion of the history list: a run band when it opens a run, then the 46 px ground
// with the tick box, the severity dot, name and summary, the problem chip, the unread dot
// and the time.
Item {
    id: row

    required property int index
    required property var model
    property Item host: null
    property Item list: null

    readonly property bool opensRun: model.runFirst === true
    readonly property bool hasProblem: model.problem === true
    readonly property string sentOn: model.problemSent === undefined || model.problemSent === null
                                     ? "" : String(model.problemSent)
    readonly property bool isUnread: model.unread === true
    readonly property bool selected: index === backend.selectedConversion
    readonly property bool hovered: rm.containsMouse
    readonly property int severity: model.severity === undefined ? 0 : model.severity
    readonly property bool converted: model.ok === true
    readonly property alias ground: groundItem

    width: list ? list.width - 10 : 0
    height: opensRun ? 72 : 46

    // ---- Run band ----------------------------------------------------------------------
    Item {
        id: band
        objectName: "runBand"
        width: row.width
        height: 26
        visible: row.opensRun

        Rectangle {
            objectName: "runRule"
            width: parent.width
            height: 1
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.border
            visible: row.index > 0
        }
        Rectangle {
            objectName: "runChip"
            width: runText.implicitWidth + 2 * Theme.s2
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.bg
            Text {
                id: runText
                objectName: "runLabel"
                anchors.centerIn: parent
                text: row.host ? row.host.runLabel(row.model.when) : ""
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: 10
            }
        }
    }

    // ---- Ground, tint and content --------------------------------------------------------
    Item {
        id: groundItem
        objectName: "rowGround"
        y: row.opensRun ? 26 : 0
        width: row.width
        height: 46

        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusSmall
            color: row.hovered ? Theme.hover : Theme.clear(Theme.hover)
            Behavior on color { ColorAnimation { duration: Theme.fast } }
        }
        Rectangle {
            objectName: "selectionTint"
            anchors.fill: parent
            radius: Theme.radiusSmall
            color: Theme.accent
            opacity: row.selected ? (row.hovered ? 0.17 : 0.10) : 0
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        }

        // The row's pointer area, under its controls.
        MouseArea {
            id: rm
            objectName: "rowArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.PointingHandCursor
            onPressed: function(mouse) {
                if (mouse.button === Qt.LeftButton && row.host)
                    row.host.takeListFocus()
            }
            onClicked: function(mouse) {
                if (row.list)
                    row.list.rowClicked(row.index, mouse.button, mouse.modifiers)
            }
        }

        Item {
            id: line
            x: Theme.s2
            width: parent.width - 2 * Theme.s2
            height: parent.height

            Checkbox {
                id: tick
                objectName: "rowTick"
                size: 15
                x: 0
                anchors.verticalCenter: parent.verticalCenter
                checked: row.model.marked === true
                onToggled: function(on) {
                    if (row.host)
                        row.host.takeListFocus()
                    backend.markConversion(row.index, on)
                    if (on)
                        backend.selectedConversion = row.index
                }
            }

            Item {
                id: sevCell
                x: tick.x + tick.width + Theme.s2
                width: 7
                height: 7
                anchors.verticalCenter: parent.verticalCenter
                Dot {
                    objectName: "severityDot"
                    anchors.centerIn: parent
                    size: 7
                    tone: row.severity === 2 ? Theme.danger
                                             : (row.severity === 1 ? Theme.attention : Theme.ok)
                }
                MouseArea {
                    id: sevArea
                    anchors.fill: parent
                    anchors.margins: -5
                    hoverEnabled: true
                    onPressed: function(mouse) {
                        if (row.host)
                            row.host.takeListFocus()
                    }
                    ToolTip.visible: containsMouse
                    ToolTip.delay: 900
                    ToolTip.text: row.severityTip
                }
            }

            Column {
                id: textCol
                x: sevCell.x + sevCell.width + Theme.s2
                width: Math.max(0, tail.x - Theme.s2 - x)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1

                Text {
                    objectName: "rowName"
                    width: parent.width
                    text: row.model.name === undefined ? "" : row.model.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                    font.weight: row.isUnread ? Font.Medium : Font.Normal
                    color: row.selected ? Theme.text
                                        : (row.isUnread ? Theme.textMuted : Theme.textFaint)
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                }
                Text {
                    objectName: "rowSummary"
                    width: parent.width
                    readonly property var parts: row.summaryParts
                    text: parts.rich
                    textFormat: parts.styled ? Text.StyledText : Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.uiFont
                    font.pixelSize: 10
                    color: row.converted ? Theme.countsText : Theme.textFaint
                }
            }

            // The right end: chip, unread dot and time, laid out from the right edge.
            Row {
                id: tail
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.s2

                Rectangle {
                    objectName: "problemChip"
                    visible: row.hasProblem
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipText.implicitWidth + 2 * Theme.s2
                    height: 18
                    radius: 9
                    // "yyyy-MM-dd": a report went; "saved yyyy-MM-dd": one was saved to send
                    // by hand and has not gone.
                    readonly property bool sent: row.sentOn !== "" && !row.sentOn.startsWith("saved ")
                    readonly property bool saved: row.sentOn.startsWith("saved ")
                    color: sent || saved ? "transparent" : Qt.rgba(Theme.danger.r, Theme.danger.g,
                                                                   Theme.danger.b, 0.12)
                    border.width: 1
                    border.color: sent ? Theme.border : Qt.rgba(Theme.danger.r, Theme.danger.g,
                                                                 Theme.danger.b, 0.6)
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        objectName: "problemChipText"
                        text: parent.sent ? "Reported" : parent.saved ? "Saved, not sent" : "Problem"
                        color: parent.sent ? Theme.textFaint : Theme.danger
                        font.family: Theme.uiFont
                        font.pixelSize: 10
                        font.weight: Font.Medium
                    }
                }
                Item {
                    objectName: "unreadCell"
                    visible: row.isUnread
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    Dot {
                        id: unreadDot
                        objectName: "unreadDot"
                        size: 6
                        tone: Theme.accent
                        opacity: 1
                    }
                    HoverHandler {
                        id: unreadHover
                        margin: 5
                    }
                    ToolTip.visible: unreadHover.hovered
                    ToolTip.delay: 900
                    ToolTip.text: "Not read yet"
                }
                Text {
                    objectName: "rowTime"
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.host ? row.host.whenShort(row.model.when) : ""
                    color: Theme.textFaint
                    font.family: Theme.uiFont
                    font.pixelSize: 10
                }
            }
        }
    }

    // The unread dot fades in when it turns on while the row is on screen.
    onIsUnreadChanged: {
        if (isUnread) {
            unreadDot.opacity = 0
            unreadFade.restart()
        }
    }
    NumberAnimation {
        id: unreadFade
        target: unreadDot
        property: "opacity"
        to: 1
        duration: Theme.normal
    }

    readonly property string severityTip: severity === 2
                                          ? (converted ? "This one failed"
                                                       : "This one didn\u2019t convert")
                                          : (severity === 1
                                             ? "Converted. The report lists what did not transfer."
                                             : "Converted. Everything transferred.")

    function esc(s) {
        return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    // The summary line: "counts · reason" in two colours, or one literal part.
    readonly property var summaryParts: {
        var s = model.summary === undefined || model.summary === null ? "" : String(model.summary)
        var p = s.split("\u001f")
        if (p.length < 2)
            return { styled: false, rich: s }
        return {
            styled: true,
            rich: "<font color=\"" + Theme.colourText(Theme.countsText) + "\">" + esc(p[0])
                  + " \u00b7 </font><font color=\"" + Theme.colourText(Theme.attention) + "\">"
                  + esc(p[1]) + "</font>"
        }
    }
}
