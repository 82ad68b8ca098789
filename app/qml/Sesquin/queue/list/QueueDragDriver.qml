import QtQuick
import Sesquin

// The list's side of reordering by the grip: every 16 ms while a row is in the air it scrolls
// the list when the pointer is held at an edge, and moves the dragged row to the place under
// the middle of the card. All moves of one drag make one undo step.
Item {
    id: driver

    property ListView list: null
    // px from the top or bottom edge where scrolling starts, and the px per tick at the edge.
    readonly property int zone: 44
    readonly property int topSpeed: 26
    // Where the pointer is, in global coordinates. The system is asked, since no mouse event
    // arrives while the button is held outside the window; a test may put a point here.
    property var pointer: undefined

    // px per tick for the pointer's distances inside the top and bottom edges (negative: up).
    function speedFor(inTop, inBot) {
        if (inTop < zone)
            return -Math.min(1, (zone - inTop) / zone) * topSpeed
        if (inBot < zone)
            return Math.min(1, (zone - inBot) / zone) * topSpeed
        return 0
    }

    function tick() {
        if (!list)
            return
        var p = pointer !== undefined ? pointer : backend.cursorPos()
        var o = list.mapToGlobal(0, 0)
        var v = speedFor(p.y - o.y, (o.y + list.height) - p.y)
        list.dragEdge = v < 0 ? -1 : v > 0 ? 1 : 0
        if (v !== 0) {
            var lo = list.originY
            var hi = Math.max(lo, lo + list.contentHeight - list.height)
            var next = Math.max(lo, Math.min(hi, list.contentY + v))
            if (next !== list.contentY)
                list.contentY = next
        }
        // The place is asked at the card's middle, never at the pointer: at an edge the
        // pointer runs on past the card, which stays inside the list.
        if (list.dragRow && list.dragCard) {
            var cy = list.dragCard.y + list.dragCard.height / 2
            cy = Math.max(0, Math.min(list.height - 1, cy))
            var at = list.indexAt(10 + list.contentX, cy + list.contentY)
            if (at >= 0)
                move(list.dragRow.rowIndex, at)
        }
    }

    function move(from, to) {
        if (from === to || from < 0 || to < 0)
            return
        // A run that is not paused moves nothing; no undo step is opened for it either.
        if (backend.queueLocked)
            return
        if (!list.dragFramed) {
            backend.beginGesture()
            list.dragFramed = true
        }
        backend.moveRow(from, to)
    }

    function end(landed) {
        if (landed >= 0) {
            if (list.dragEdge > 0)
                list.positionViewAtIndex(landed, ListView.End)
            else if (list.dragEdge < 0)
                list.positionViewAtIndex(landed, ListView.Beginning)
        }
        list.dragEdge = 0
        if (list.dragFramed) {
            list.dragFramed = false
            backend.endGesture()
        }
    }

    Timer {
        id: edgeTimer
        interval: 16
        repeat: true
        running: !!driver.list && !!driver.list.dragRow
        onTriggered: driver.tick()
    }
}
