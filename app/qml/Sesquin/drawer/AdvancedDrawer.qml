import QtQuick
import QtQuick.Window
import Sesquin

// The settings drawer under the panes: a 44 px header strip that is the whole drawer while
// closed, and below it, while open, the body of global conversion settings. Its height
// animates (at once while `snap` is set); it publishes what it takes from the panes above as
// Theme.drawerLift and its open state as Theme.drawerOpen. The body is made the first time the
// drawer opens, or ahead while the pointer is over the header strip, and kept from then on;
// until then `body`, `sideways` and `grid` are null.
Rectangle {
    id: drawer

    property bool open: false
    property bool snap: false
    property real maxBodyHeight: 100000
    readonly property real headerHeight: header.height
    readonly property alias header: header
    readonly property Item body: bodyMaker.item
    readonly property var sideways: body ? body.sideways : null
    // The wait before the flash of changed settings, for tests that decide when it runs out.
    readonly property alias flashTimer: flashLater
    readonly property var grid: body ? body.grid : null

    signal presetsRequested()
    signal usageSummaryRequested()

    // The note a switch adds to its consequence line while the installed converter lacks its
    // command-line switch.
    function needs(flag, ver) {
        var missing = backend.missingFlags
        if (!missing || missing.indexOf(flag) < 0)
            return ""
        return " Needs converter " + (ver ? ver : "v221") + " or later."
    }

    // The keyboard enters the drawer at the first control after it in the Tab chain.
    function focusFirst() {
        drawer.forceActiveFocus()
        var next = drawer.nextItemInFocusChain(true)
        if (next && next !== drawer)
            next.forceActiveFocus(Qt.TabFocusReason)
    }

    // Open, and point at every setting away from its default once the opening has ended.
    function showChanged() {
        var was = open
        open = true
        flashLater.interval = was ? 0 : Theme.slow + 60
        flashLater.restart()
    }

    function flashChanged() {
        if (!body)
            return
        var work = [body]
        while (work.length > 0) {
            var item = work.pop()
            if (item.flashWanted === true && typeof item.flash === "function")
                item.flash()
            var kids = item.children
            for (var i = 0; i < kids.length; ++i)
                work.push(kids[i])
        }
    }

    color: Theme.panel
    clip: true
    // The window's column lays the drawer out at this height (its preferred height follows it).
    implicitHeight: header.height + (open && body ? body.implicitHeight + Theme.s5 : 0)
    height: implicitHeight
    Behavior on height {
        enabled: !drawer.snap
        NumberAnimation { duration: Theme.slow; easing.type: Easing.OutCubic }
    }

    // Live bindings on the height itself, so the panes above never see a stale frame.
    Binding { target: Theme; property: "drawerLift"; value: Math.round(drawer.height) - Math.round(header.height) }
    Binding { target: Theme; property: "drawerOpen"; value: drawer.open }

    onOpenChanged: {
        if (open && body) {
            body.sideways.contentX = 0
            body.sideways.contentY = 0
        }
    }

    Timer {
        id: flashLater
        repeat: false
        onTriggered: drawer.flashChanged()
    }

    Keys.onUpPressed: function(event) { event.accepted = true }
    Keys.onDownPressed: function(event) { event.accepted = true }
    Keys.onEscapePressed: function(event) {
        var w = drawer.Window.window
        if (w && w.pane !== undefined)
            w.pane = 1
        event.accepted = true
    }

    Rectangle {
        objectName: "topRule"
        width: parent.width
        height: 1
        color: Theme.border
    }

    DrawerHeader {
        id: header
        objectName: "header"
        drawer: drawer
        width: parent.width
    }

    // Made the first time the drawer opens and kept from then on, shown and hidden by its own
    // opacity. The pointer over the header strip has it made ahead, hidden, so the opening
    // only shows it. Given by its file, so its types too are compiled when it is first made.
    MadeWhenWanted {
        id: bodyMaker
        objectName: "bodyMaker"
        x: Theme.s4
        y: header.height
        width: parent.width - 2 * Theme.s4
        visible: true
        wanted: drawer.open
        ahead: header.pointerOver
        url: Qt.resolvedUrl("DrawerBody.qml")
        props: ({ objectName: "body", drawer: drawer, maxBodyHeight: drawer.maxBodyHeight })
    }
    Binding {
        target: bodyMaker.item
        when: bodyMaker.item !== null
        property: "maxBodyHeight"
        value: drawer.maxBodyHeight
        restoreMode: Binding.RestoreNone
    }
}
