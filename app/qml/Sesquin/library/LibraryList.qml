import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Sesquin

// The session list. Its rows are 24, 32 or 26 px tall, or 0 under a closed folder, so the
// view's own estimate of its length is wrong; the scroll bar follows an exact geometry that
// the backend keeps from the same heights instead. The bar and the edge fades lie over the
// view, and the whole of it dips when the view changes between All and Folders.
Item {
    id: box

    property Item rail: null
    readonly property alias view: list
    readonly property alias bar: libBar
    readonly property alias emptyBox: emptyBox

    objectName: "libraryListBox"

    // A tap where no row takes it gives the list the keyboard.
    MouseArea {
        objectName: "listSpace"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: {
            list.forceActiveFocus()
            box.rail.setPane(1)
        }
    }

    ListView {
        id: list

        property Item rail: box.rail
        // The grouping the list last showed: a change of it is a change of view, which dips.
        property bool lastGrouped: false
        readonly property alias bar: libBar

        objectName: "libraryList"
        anchors.fill: parent
        model: backend.libraryModel
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        spacing: 0
        focus: !!rail && rail.windowPane === 1

        section.property: backend.groupByFolder ? "groupPath" : ""
        section.criteria: ViewSection.FullString
        section.delegate: sectionRows

        delegate: LibrarySessionRow {
            view: list
            rail: box.rail
        }

        // The header lines and the folder row that open each section of the Folders view; the
        // column has no spacing, so its height is the one the geometry adds at a section start.
        Component {
            id: sectionRows
            Column {
                id: sec
                required property string section
                readonly property var headerLines: backend.headerLinesAt(section, backend.folderRev)
                width: list.width - 10
                // The list places its rows by the heights of these pieces, but it does not hear
                // when one of them changes after it was placed (a rescan makes the pieces again
                // and their lines arrive after the rows): it is asked to lay out again.
                onHeightChanged: list.layOutAgain()
                Repeater {
                    model: sec.headerLines
                    LibraryHeaderRow {
                        required property string modelData
                        width: sec.width
                        header: modelData
                        dragTarget: box.rail ? box.rail.dragDummy : null
                    }
                }
                LibraryFolderRow {
                    width: sec.width
                    section: sec.section
                    dragTarget: box.rail ? box.rail.dragDummy : null
                }
            }
        }

        // Lays the rows out again at the next frame: a change of the spacing, made and undone,
        // is what makes a ListView place every row anew.
        property bool relayoutAsked: false
        function layOutAgain() {
            if (relayoutAsked)
                return
            relayoutAsked = true
            Qt.callLater(function() {
                list.relayoutAsked = false
                list.spacing = 1
                list.spacing = 0
            })
        }

        // ---- The exact place of the view -------------------------------------------------------
        // The exact y of the view's top edge: measured from the row item nearest to it. Items of
        // rows the list no longer shows as current (left over from a rebuild) are skipped.
        function exactTop() {
            var kids = contentItem.children
            var best = null
            var bestGap = 0
            for (var i = 0; i < kids.length; ++i) {
                var k = kids[i]
                if (k.rowIndex === undefined || k.rowIndex < 0)
                    continue
                if (itemAtIndex(k.rowIndex) !== k)
                    continue
                var gap = Math.abs(k.y - contentY)
                if (best === null || gap < bestGap) {
                    best = k
                    bestGap = gap
                }
            }
            if (best === null)
                return 0
            return backend.libraryRowTop(best.rowIndex) + (contentY - best.y)
        }

        // From a bar position to the view.
        function jumpTo(p) {
            if (p <= 0) {
                positionViewAtBeginning()
                return
            }
            if (p >= 1 - libBar.size - 0.0005) {
                toEnd()
                return
            }
            var target = p * libBar.exactH
            var i = backend.libraryRowAt(target)
            if (i < 0)
                return
            positionViewAtIndex(i, ListView.Beginning)
            var item = itemAtIndex(i)
            if (item)
                contentY = item.y + (target - backend.libraryRowTop(i))
        }

        // The view at the very end, the last row whole at the bottom. The view places the end
        // by its estimate of its length, and the rows it makes there correct the estimate: a
        // view left short of the corrected end is placed again (a pass or two at most).
        function toEnd() {
            for (var pass = 0; pass < 4; ++pass) {
                positionViewAtEnd()
                if (Math.abs(contentY + height - contentHeight - originY) < 0.5)
                    return
            }
        }

        // From the view to the bar; asked for through syncSoon only.
        function syncBar() {
            if (libBar.pressed || backend.scanning)
                return
            var p = exactTop() / libBar.exactH
            libBar.position = Math.max(0, Math.min(1 - libBar.size, p))
        }
        function syncSoon() { Qt.callLater(syncBar) }

        onContentYChanged: syncSoon()
        onHeightChanged: syncSoon()
        onContentHeightChanged: syncSoon()
        onCountChanged: syncSoon()

        Connections {
            target: backend
            function onScanningChanged() { list.syncSoon() }
            function onFoldersChanged() { list.syncSoon() }
            function onLibraryChanged() {
                if (backend.groupByFolder === list.lastGrouped)
                    return
                list.lastGrouped = backend.groupByFolder
                dip.restart()
            }
            function onLibraryCurrentChanged() {
                if (backend.libraryCurrent >= 0)
                    list.positionViewAtIndex(backend.libraryCurrent, ListView.Contain)
            }
        }
        Connections {
            target: list.rail ? list.rail.Window.window : null
            ignoreUnknownSignals: true
            function onPaneChanged() {
                if (list.rail.windowPane === 1)
                    list.forceActiveFocus()
            }
        }

        Component.onCompleted: {
            backend.setLibraryMetrics(24, 32, 26, 26)
            lastGrouped = backend.groupByFolder
        }

        // ---- Keys ------------------------------------------------------------------------------
        Keys.onPressed: function(event) {
            switch (event.key) {
            case Qt.Key_Return:
            case Qt.Key_Enter:
                backend.toggleLibraryCurrent()
                event.accepted = true
                break
            case Qt.Key_Up:
            case Qt.Key_Down:
            case Qt.Key_Left:
            case Qt.Key_Right:
                event.accepted = true
                break
            }
        }

        BriskWheel { target: list }
        AutoScroll { target: list }
    }

    // Why the list is empty, over the rows; it takes no presses.
    LibraryEmptyState {
        id: emptyBox
        objectName: "emptyBox"
        anchors.fill: list
        rowCount: list.count
    }

    EdgeFade {
        view: list
        base: Theme.rail
        barInset: 10
        size: 24
    }

    // ---- The scroll bar --------------------------------------------------------------------
    ScrollBar {
        id: libBar
        objectName: "libBar"
        orientation: Qt.Vertical
        size: 1
        anchors.top: list.top
        anchors.bottom: list.bottom
        anchors.right: list.right

        // The exact content height; the backend has no signal for it, so it is read again
        // whenever the layout or the number of rows changes.
        readonly property real exactH: (backend.libraryLayoutRev, list.count,
                                        Math.max(1, backend.libraryExactHeight()))

        onPositionChanged: if (pressed) list.jumpTo(position)
        onPressedChanged: list.syncSoon()
        onSizeChanged: list.syncSoon()
        onExactHChanged: list.syncSoon()
    }
    // The bar's size holds still while a scan runs and follows again when it ends. Until the
    // first scan has ended it is whole: a rail made while that scan walks has nothing to scroll.
    Binding {
        target: libBar
        property: "size"
        value: Math.min(1, list.height / libBar.exactH)
        when: !backend.scanning
        restoreMode: Binding.RestoreNone
    }
    // A change of view: the whole list dips and comes back. Fixed times: the dip marks one
    // change, whatever the motion setting.
    SequentialAnimation {
        id: dip
        objectName: "viewDip"
        NumberAnimation { target: box; property: "opacity"; to: 0.3; duration: 80; easing.type: Easing.OutQuad }
        NumberAnimation { target: box; property: "opacity"; to: 1; duration: 190; easing.type: Easing.OutCubic }
    }
}
