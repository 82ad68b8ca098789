import QtQuick
import Sesquin

// The guided tour: a dim over the whole window with a lit hole and a ring around the part being
// explained, and a card beside it with the step's words, a counter, Back and Next (Done on the
// last step) and a way to skip. The owner gives the steps and answers viewRequested and
// drawerRequested; every ending gives back the page and the drawer the tour began with.
//
// A step: { title, body, target: item, targets: [items], view: int, drawer: bool }.
Item {
    id: tour

    property var steps: []
    property int at: -1
    readonly property bool active: at >= 0
    property int currentView: 0
    property int viewOnEntry: 0
    property bool drawerOpenNow: false
    property bool drawerOnEntry: false
    property bool marksSeen: true
    property bool changesView: true
    property bool showCount: true
    property string doneLabel: "Done"
    property string skipLabel: "Skip the tour"
    property bool skipAsButton: false
    property bool keepDrawerOnSkip: false

    // A swap has been asked for and has not yet put its step in place.
    property bool swapping: false
    // The light travels to a new target; only then do its edges animate.
    property bool gliding: false
    readonly property int glideMs: Math.round(460 * Theme.motion)
    readonly property int fadeInMs: Math.round(620 * Theme.motion)
    // Before the first tour the light rests on the centre of the window.
    property rect lastSpot: Qt.rect(width / 2, height / 2, 0, 0)
    property int lastAt: 0
    readonly property int textAt: at >= 0 ? at : lastAt
    readonly property rect spot: spotFor(at, steps, width, height, Theme.drawerLift)

    readonly property alias card: card
    readonly property alias ring: ring
    readonly property alias nextButton: nextKey
    readonly property alias backButton: backKey
    readonly property alias skipLink: skipText
    readonly property alias counter: counterText
    readonly property alias titleText: titleText
    readonly property alias bodyText: bodyText

    signal viewRequested(int v)
    signal drawerRequested(bool open)
    signal finished(bool accepted)

    z: 1000
    opacity: 0
    visible: active || dimOut.running
    focus: active

    onActiveChanged: Theme.tourUp = active
    onAtChanged: if (at >= 0) lastAt = at
    onSpotChanged: if (at >= 0) lastSpot = spot
    onActiveFocusChanged: if (!activeFocus && active) forceActiveFocus()
    Component.onDestruction: if (active) Theme.tourUp = false

    // ---- Steps -----------------------------------------------------------------------------
    function stepAt(n) { return n >= 0 && n < steps.length ? steps[n] : null }
    function hasView(n) {
        var s = stepAt(n)
        return !!s && s.view !== undefined && s.view !== null
    }
    function viewFor(n) { return hasView(n) ? stepAt(n).view : 0 }
    function drawerFor(n) {
        var s = stepAt(n)
        return !!s && s.drawer === true
    }
    function itemsOf(s) {
        if (!s)
            return []
        if (s.targets && s.targets.length !== undefined)
            return s.targets
        return s.target ? [s.target] : []
    }
    function rectOf(t) {
        var p = t.mapToItem(tour, 0, 0)
        return Qt.rect(p.x, p.y, t.width, t.height)
    }
    // The lit rectangle: the targets' union widened by 8 px and kept whole 2 px inside the
    // overlay; with no target, a 2 × 2 point at the centre. Reading the targets' sizes here
    // follows them as they grow; a target that only moves is followed at the next change.
    function spotFor(n, list, w, h, lift) {
        if (n < 0)
            return lastSpot
        var items = itemsOf(stepAt(n))
        var l = Infinity, t = Infinity, r = -Infinity, b = -Infinity
        for (var i = 0; i < items.length; ++i) {
            if (!items[i])
                continue
            var q = rectOf(items[i])
            l = Math.min(l, q.x)
            t = Math.min(t, q.y)
            r = Math.max(r, q.x + items[i].width)
            b = Math.max(b, q.y + items[i].height)
        }
        if (l === Infinity)
            return Qt.rect(w / 2 - 1, h / 2 - 1, 2, 2)
        var left = Math.max(2, l - 8)
        var top = Math.max(2, t - 8)
        var right = Math.min(w - 2, r + 8)
        var bottom = Math.min(h - 2, b + 8)
        return Qt.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top))
    }

    // ---- Driving it --------------------------------------------------------------------------
    function start() {
        if (steps.length === 0)
            return
        cardSwap.stop()
        cardLater.stop()
        viewOnEntry = currentView
        dimOut.stop()
        opacity = 0
        at = 0
        swapping = false
        forceActiveFocus()
        card.opacity = 0
        dimIn.restart()
        drawerOnEntry = drawerOpenNow
        drawerRequested(drawerFor(0))
        if (changesView)
            viewRequested(viewFor(0))
        if (drawerFor(0) && !drawerOnEntry)
            cardLater.restart()
        else
            cardIn.restart()
    }
    function finish(accepted) {
        at = -1
        swapping = false
        cardLater.stop()
        cardIn.stop()
        cardSwap.stop()
        dimIn.stop()
        dimOut.restart()
        if (changesView)
            viewRequested(viewOnEntry)
        if (accepted || !keepDrawerOnSkip)
            drawerRequested(drawerOnEntry)
        if (marksSeen)
            backend.tourSeen = true
        finished(accepted)
    }
    function stop() {
        if (active)
            finish(false)
    }
    function next() {
        if (!active)
            return
        if (at + 1 >= steps.length)
            finish(true)
        else
            go(at + 1)
    }
    function back() {
        if (active && at > 0)
            go(at - 1)
    }
    function glide() {
        gliding = true
        glideOff.restart()
    }
    function go(n) {
        if (swapping)
            return
        swapping = true
        cardSwap.stop()
        cardSwap.nextAt = n
        cardSwap.goingBack = n < at
        var changes = drawerFor(n) !== drawerOpenNow
        cardSwap.opening = changes && drawerFor(n)
        cardSwap.closing = changes && !drawerFor(n)
        if (!changes)
            glide()
        cardSwap.start()
    }
    function deliver() {
        var n = cardSwap.nextAt
        if (cardSwap.opening || cardSwap.closing)
            glide()
        if (changesView && (cardSwap.goingBack || hasView(n)))
            viewRequested(viewFor(n))
        at = n
        swapping = false
    }

    Timer {
        id: cardLater
        interval: Theme.slow + 40
        onTriggered: cardIn.restart()
    }
    Timer {
        id: glideOff
        interval: tour.glideMs + 40
        onTriggered: tour.gliding = false
    }
    NumberAnimation {
        id: dimIn
        target: tour
        property: "opacity"
        to: 1
        duration: Theme.slow
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: dimOut
        target: tour
        property: "opacity"
        to: 0
        duration: Theme.normal
        easing.type: Easing.InCubic
    }
    NumberAnimation {
        id: cardIn
        target: card
        property: "opacity"
        to: 1
        duration: tour.fadeInMs
        easing.type: Easing.InOutSine
    }
    // The card goes clear, the step changes while nothing shows it, then the card comes back.
    SequentialAnimation {
        id: cardSwap
        property int nextAt: 0
        property bool goingBack: false
        property bool opening: false
        property bool closing: false

        NumberAnimation {
            target: card
            property: "opacity"
            to: 0
            duration: Theme.fast
            easing.type: Easing.InOutSine
        }
        PauseAnimation { duration: 60 }
        ScriptAction { script: if (cardSwap.opening) tour.drawerRequested(true) }
        PauseAnimation { duration: cardSwap.opening ? Theme.slow + 40 : 0 }
        ScriptAction { script: tour.deliver() }
        PauseAnimation { duration: cardSwap.closing ? tour.glideMs + 50 : 0 }
        ScriptAction { script: if (cardSwap.closing) tour.drawerRequested(false) }
        NumberAnimation {
            target: card
            property: "opacity"
            to: 1
            duration: tour.fadeInMs
            easing.type: Easing.InOutSine
        }
    }

    // ---- Keys --------------------------------------------------------------------------------
    Keys.onShortcutOverride: function(event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            event.accepted = true
    }
    Keys.onPressed: function(event) {
        switch (event.key) {
        case Qt.Key_Escape:
            tour.stop()
            break
        case Qt.Key_Right:
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            tour.next()
            break
        case Qt.Key_Left:
        case Qt.Key_Backspace:
            tour.back()
            break
        default:
            return
        }
        event.accepted = true
    }

    // ---- The dim, the light and the ring -----------------------------------------------------
    property real sx: spot.x
    property real sy: spot.y
    property real sw: spot.width
    property real sh: spot.height
    Behavior on sx { enabled: tour.gliding; NumberAnimation { duration: tour.glideMs; easing.type: Easing.InOutCubic } }
    Behavior on sy { enabled: tour.gliding; NumberAnimation { duration: tour.glideMs; easing.type: Easing.InOutCubic } }
    Behavior on sw { enabled: tour.gliding; NumberAnimation { duration: tour.glideMs; easing.type: Easing.InOutCubic } }
    Behavior on sh { enabled: tour.gliding; NumberAnimation { duration: tour.glideMs; easing.type: Easing.InOutCubic } }

    Rectangle { x: 0; y: 0; width: tour.width; height: tour.sy; color: Theme.dim }
    Rectangle {
        x: 0
        y: tour.sy + tour.sh
        width: tour.width
        height: Math.max(0, tour.height - y)
        color: Theme.dim
    }
    Rectangle { x: 0; y: tour.sy; width: tour.sx; height: tour.sh; color: Theme.dim }
    Rectangle {
        x: tour.sx + tour.sw
        y: tour.sy
        width: Math.max(0, tour.width - x)
        height: tour.sh
        color: Theme.dim
    }
    Rectangle {
        id: ring
        objectName: "tourRing"
        x: tour.sx
        y: tour.sy
        width: tour.sw
        height: tour.sh
        radius: Theme.radius
        color: "transparent"
        border.width: 1.5
        border.color: Theme.accent
    }

    // Nothing under the tour takes a press, a wheel or the hover; only the card's controls do.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: function(wheel) { wheel.accepted = true }
    }
    HoverHandler { blocking: true }

    // ---- The card ----------------------------------------------------------------------------
    readonly property int cardWidth: 360
    readonly property bool fitsBelow: spot.y + spot.height + 14 + card.height <= height
    readonly property bool fitsAbove: spot.y - 14 - card.height >= Theme.s4
    readonly property bool fitsRight: spot.x + spot.width + 14 + cardWidth <= width
    readonly property bool fitsLeft: spot.x - 14 - cardWidth >= Theme.s4
    readonly property bool inside: !fitsBelow && !fitsAbove && !fitsRight && !fitsLeft

    Rectangle {
        id: card
        objectName: "tourCard"
        readonly property var step: tour.stepAt(tour.textAt)
        readonly property real wantX: (tour.fitsBelow || tour.fitsAbove || tour.inside)
                                      ? tour.spot.x + tour.spot.width / 2 - tour.cardWidth / 2
                                      : tour.fitsRight ? tour.spot.x + tour.spot.width + 14
                                      : tour.spot.x - 14 - tour.cardWidth
        readonly property real wantY: tour.fitsBelow ? tour.spot.y + tour.spot.height + 14
                                      : tour.fitsAbove ? tour.spot.y - 14 - height
                                      : tour.inside ? tour.spot.y + 2 * Theme.s6
                                      : tour.spot.y + Theme.s4

        x: Math.max(Theme.s4, Math.min(tour.width - tour.cardWidth - Theme.s4, wantX))
        y: Math.max(Theme.s4, Math.min(tour.height - height - Theme.s4, wantY))
        width: tour.cardWidth
        height: column.implicitHeight + 2 * Theme.s5
        opacity: 0
        radius: Theme.radius
        color: Theme.raised
        border.width: 1
        border.color: Theme.border

        Column {
            id: column
            x: Theme.s5
            y: Theme.s5
            width: parent.width - 2 * Theme.s5
            spacing: Theme.s2

            Text {
                id: counterText
                objectName: "tourCounter"
                visible: tour.showCount
                text: tour.textAt < tour.steps.length ? (tour.textAt + 1) + " of " + tour.steps.length : ""
                color: Theme.textFaint
                font.family: Theme.uiFont
                font.pixelSize: 10
                font.letterSpacing: 0.8
            }
            Text {
                id: titleText
                objectName: "tourTitle"
                width: parent.width
                text: card.step ? card.step.title || "" : ""
                wrapMode: Text.Wrap
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeTitle
                font.weight: Font.DemiBold
            }
            Text {
                id: bodyText
                objectName: "tourBody"
                width: parent.width
                text: card.step ? card.step.body || "" : ""
                wrapMode: Text.Wrap
                lineHeight: 1.25
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSize
            }
            Item {
                width: parent.width
                height: Theme.s3 + buttons.height

                Text {
                    id: skipText
                    objectName: "tourSkip"
                    anchors.verticalCenter: buttons.verticalCenter
                    visible: !tour.skipAsButton
                    text: tour.skipLabel
                    color: skipArea.containsMouse ? Theme.text : Theme.textFaint
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSizeSmall
                    MouseArea {
                        id: skipArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: tour.stop()
                    }
                }
                Row {
                    id: buttons
                    anchors.right: parent.right
                    y: Theme.s3
                    spacing: Theme.s2
                    TextButton {
                        objectName: "tourSkipButton"
                        visible: tour.skipAsButton
                        label: tour.skipLabel
                        onClicked: tour.stop()
                    }
                    TextButton {
                        id: backKey
                        objectName: "tourBack"
                        visible: tour.textAt > 0
                        label: "Back"
                        onClicked: tour.back()
                    }
                    TextButton {
                        id: nextKey
                        objectName: "tourNext"
                        primary: true
                        label: tour.textAt + 1 >= tour.steps.length ? tour.doneLabel : "Next"
                        onClicked: tour.next()
                    }
                }
            }
        }
    }
}
