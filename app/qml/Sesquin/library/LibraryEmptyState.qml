import QtQuick
import Sesquin
import "library_text.js" as Words

// The words over an empty library list: why it is empty. A message that was not showing
// comes up at once with the words of that moment; one that is showing changes its words
// only after they have held for 200 ms, so a passing state never reaches the screen. Rows
// arriving, or a scan starting, take it away at once.
Item {
    id: emptyBox

    // The library list's row count (closed folders' rows count too).
    property int rowCount: 0

    readonly property bool want: rowCount === 0 && !backend.scanning
    readonly property string liveTitle: Words.emptyTitle(backend)
    readonly property string liveHint: Words.emptyHint(backend)
    property string shownTitle: ""
    property string shownHint: ""
    property bool shown: false
    readonly property alias settling: emptySettle.running
    // The 200 ms hold of new words, for tests that decide when it runs out.
    readonly property alias settleTimer: emptySettle
    // The rule starts once the box is complete; creation takes the words as they are.
    property bool ready: false

    visible: shown

    function settle() {
        if (!ready)
            return
        if (!want) {
            shown = false
            emptySettle.stop()
        } else if (!shown) {
            emptySettle.stop()
            // Fresh words: the live ones may still hold those from before the list emptied.
            shownTitle = Words.emptyTitle(backend)
            shownHint = Words.emptyHint(backend)
            shown = true
        } else {
            emptySettle.restart()
        }
    }

    onWantChanged: settle()
    onLiveTitleChanged: settle()
    onLiveHintChanged: settle()

    Component.onCompleted: {
        if (want) {
            shownTitle = liveTitle
            shownHint = liveHint
            shown = true
        }
        ready = true
    }

    Timer {
        id: emptySettle
        interval: 200
        repeat: false
        onTriggered: {
            emptyBox.shownTitle = emptyBox.liveTitle
            emptyBox.shownHint = emptyBox.liveHint
            emptyBox.shown = emptyBox.want
        }
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - Theme.s4
        spacing: Theme.s2

        Text {
            objectName: "emptyTitle"
            width: parent.width
            text: emptyBox.shownTitle
            color: Theme.textMuted
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "emptyHint"
            width: parent.width
            visible: text !== ""
            text: emptyBox.shownHint
            color: Theme.textFaint
            font.family: Theme.uiFont
            font.pixelSize: Theme.fontSizeSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
