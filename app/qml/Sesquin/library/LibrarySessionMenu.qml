import QtQuick
import QtQuick.Controls
import Sesquin

// The menu a right click on a library session opens. It keeps the row it was opened for; its
// texts and enabled states describe the row as it was then, and the backend looks at the
// queue again when an item is chosen.
DarkMenu {
    id: sessMenu

    property int idx: -1
    property string path: ""
    property bool queued: false
    property int copies: 0

    // "Add to queue" was chosen: the window shows the Queue tab.
    signal queueTouched()

    title: "Session"

    function openFor(index, sessionPath, isQueued, queueCopies) {
        idx = index
        path = sessionPath
        queued = isQueued
        copies = queueCopies
        popup()
    }

    Action {
        text: sessMenu.queued ? "Reveal in queue" : "Add to queue"
        onTriggered: {
            backend.libraryCurrent = sessMenu.idx
            if (sessMenu.queued) {
                backend.revealInQueue(sessMenu.idx)
            } else {
                backend.toggleInQueue(sessMenu.idx)
                sessMenu.queueTouched()
            }
        }
    }
    Action {
        text: "Remove from queue"
        enabled: sessMenu.queued && sessMenu.copies <= 1
        onTriggered: {
            backend.libraryCurrent = sessMenu.idx
            backend.toggleInQueue(sessMenu.idx)
        }
    }
    Action {
        text: "Reveal session " + Theme.revealIn
        onTriggered: backend.revealPath(sessMenu.path)
    }
    Action {
        text: "Hide"
        onTriggered: backend.hideSession(sessMenu.idx)
    }
}
