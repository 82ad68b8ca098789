import QtQuick
import QtQuick.Controls
import Sesquin

// The history list: newest run first, a band at the start of every run, the selection tint
// on the conversion being read and the ticks of the marked ones. Clicks and the arrow keys
// move the reading; Shift, Ctrl and Return change the marks.
Item {
    id: root

    property Item host: null
    readonly property alias view: list

    function takeFocus() { list.forceActiveFocus() }

    // ---- Scrolling (none of it animates) ------------------------------------------------
    function scrollHome() {
        list.positionViewAtBeginning()
    }
    function scrollEnd() {
        list.positionViewAtEnd()
        list.contentY += list.bottomMargin
    }
    function pageBy(dir) {
        var step = Math.max(40, list.height - 54)
        var top = list.originY
        var furthest = top + Math.max(0, list.contentHeight - list.height)
        list.contentY = Math.max(top, Math.min(furthest, list.contentY + dir * step))
    }
    function pageUp() { pageBy(-1) }
    function pageDown() { pageBy(1) }

    // ---- Moving the reading -------------------------------------------------------------
    function goTo(i) {
        if (i < 0 || i >= backend.conversionCount)
            return
        backend.selectedConversion = i
        backend.setSelectAnchor(1, i)
    }
    function step(d) {
        var n = backend.conversionCount
        if (n <= 0)
            return
        var cur = backend.selectedConversion
        if (cur < 0) {
            goTo(0)
            return
        }
        var next = cur + d
        if (next < 0)
            next = n - 1
        else if (next >= n)
            next = 0
        goTo(next)
    }

    // A click on a row's ground, by button and keys.
    function rowClicked(i, button, modifiers) {
        if (button === Qt.RightButton) {
            backend.selectedConversion = i
            backend.setSelectAnchor(1, i)
            convMenuMaker.get().popup()
            return
        }
        var ctrl = (modifiers & Qt.ControlModifier) !== 0
        var shift = (modifiers & Qt.ShiftModifier) !== 0
        var a = backend.selectAnchor(1)
        if (ctrl && shift) {
            if (a < 0)
                backend.markConversionRangeAdd(i, i)
            else
                backend.markConversionRangeAdd(a, i)
            backend.selectedConversion = i
        } else if (shift) {
            if (a < 0)
                backend.markConversionRange(i, i)
            else
                backend.markConversionRange(a, i)
            backend.selectedConversion = i
        } else if (ctrl) {
            backend.markConversion(i, !backend.conversionMarked(i))
            backend.selectedConversion = i
            backend.setSelectAnchor(1, i)
        } else if (i === backend.selectedConversion) {
            backend.selectedConversion = -1
            backend.setSelectAnchor(1, -1)
        } else {
            backend.selectedConversion = i
            backend.setSelectAnchor(1, i)
        }
    }

    // The row a press off every row's ground means (content coordinates), or -1: the row
    // under the point, else the nearest within 12 px, the upper one on a tie.
    function rowNear(cx, cy) {
        var i = list.indexAt(cx, cy)
        if (i >= 0)
            return i
        if (cy < list.originY || cy >= list.originY + list.contentHeight)
            return -1
        for (var d = 1; d <= 12; ++d) {
            var up = list.indexAt(cx, cy - d)
            if (up >= 0)
                return up
            var down = list.indexAt(cx, cy + d)
            if (down >= 0)
                return down
        }
        return -1
    }

    // A left press anywhere in the list but on a row's ground or its controls.
    function pressAt(x, y) {
        if (host)
            host.takeListFocus()
        var i = rowNear(x + list.contentX, y + list.contentY)
        if (i >= 0) {
            backend.selectedConversion = i
            backend.setSelectAnchor(1, i)
        } else {
            backend.selectedConversion = -1
            backend.setSelectAnchor(1, -1)
        }
    }

    // Under the rows: presses between and below them.
    MouseArea {
        objectName: "listPress"
        anchors.fill: list
        acceptedButtons: Qt.LeftButton
        onPressed: function(mouse) { root.pressAt(mouse.x, mouse.y) }
    }

    ListView {
        id: list
        objectName: "historyView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // Hidden, it keeps its place and at most the one row at its top: records added while
        // another view shows make no rows of their own.
        height: root.visible ? parent.height : 0
        cacheBuffer: root.visible ? 320 : 0
        model: backend.conversionsModel
        spacing: 2
        clip: true
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: Theme.radius + 1
        currentIndex: -1
        highlightFollowsCurrentItem: false
        reuseItems: true
        activeFocusOnTab: false

        delegate: ConversionRow {
            host: root.host
            list: root
        }

        add: root.visible ? addIn : null
        displaced: root.visible ? moveDown : null
        Transition {
            id: addIn
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.normal }
            NumberAnimation {
                property: "x"; from: -10; to: 0; duration: Theme.normal
                easing.type: Easing.OutCubic
            }
        }
        Transition {
            id: moveDown
            NumberAnimation { property: "y"; duration: Theme.normal; easing.type: Easing.OutCubic }
        }

        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
            bottomPadding: 2 + Theme.radius + 1
        }

        Keys.onPressed: function(event) {
            switch (event.key) {
            case Qt.Key_Up:
                root.step(-1)
                event.accepted = true
                break
            case Qt.Key_Down:
                root.step(1)
                event.accepted = true
                break
            case Qt.Key_Left:
            case Qt.Key_Right:
                event.accepted = true
                break
            case Qt.Key_Return:
            case Qt.Key_Enter:
                var s = backend.selectedConversion
                if (s >= 0)
                    backend.markConversion(s, !backend.conversionMarked(s))
                event.accepted = true
                break
            }
        }

        BriskWheel { target: list }
        AutoScroll { target: list }
    }

    // Show the selected row whole, moving as little as needed.
    Connections {
        target: backend
        ignoreUnknownSignals: true
        function onSelectionChanged() {
            var i = backend.selectedConversion
            if (i >= 0 && i < list.count)
                list.positionViewAtIndex(i, ListView.Contain)
        }
    }

    // The top fade: drawn over the rows, never over the scroll bar.
    Rectangle {
        objectName: "topFade"
        width: Math.max(0, list.width - 16)
        height: 14
        opacity: list.contentY - list.originY > 1 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Theme.bg.r, Theme.bg.g, Theme.bg.b, 0.8) }
            GradientStop { position: 1; color: Qt.rgba(Theme.bg.r, Theme.bg.g, Theme.bg.b, 0) }
        }
    }

    Text {
        id: noMatch
        objectName: "noMatch"
        width: list.width
        y: Math.round((list.height - height) / 2)
        visible: backend.conversionCount === 0 && backend.totalConversionCount > 0
        text: "No conversions match the filter."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: Theme.textMuted
        font.family: Theme.uiFont
        font.pixelSize: Theme.fontSizeSmall
    }

    OnFirstUse {
        id: convMenuMaker
        sourceComponent: DarkMenu {
            objectName: "convMenu"
            title: "Conversion"
            Action {
                text: "Report a problem with this conversion"
                onTriggered: root.host.reportRequested()
            }
            DarkMenu.Sep {}
            Action {
                text: backend.selectedExists ? "Reveal project " + Theme.revealIn : "Find project\u2026"
                onTriggered: {
                    if (backend.selectedExists)
                        backend.revealPath(backend.selectedOutput)
                    else
                        root.host.findProjectOpen()
                }
            }
            Action {
                text: backend.selectedReportExists ? "Reveal report " + Theme.revealIn
                                                   : "Find report\u2026"
                onTriggered: {
                    if (backend.selectedReportExists)
                        backend.revealPath(backend.selectedReportPath)
                    else
                        root.host.findReportOpen()
                }
            }
            Action {
                text: "Reveal original project " + Theme.revealIn
                enabled: backend.selectedSourceExists
                onTriggered: backend.revealPath(backend.selectedSource)
            }
        }
    }
}
