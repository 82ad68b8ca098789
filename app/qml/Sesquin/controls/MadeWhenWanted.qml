import QtQuick

// Holds a block the start does not show: nothing of it exists until `wanted` first holds; then
// its part is made and kept, and stands while `wanted` holds (hidden, it takes no room in a
// layout; a part that hides itself sets `visible: true` here instead). The part is given by its
// file in `url` (through Qt.resolvedUrl by the declaring file) with its first properties in
// `props`, so its types too are compiled when it is first made. The part is sized as this item
// is, and this item's own size is the part's.
//
// While `ahead` holds and the part is not wanted yet, it is made beforehand, hidden: from the
// next frame the window draws (one is asked for), its types compiled on the engine's loader
// thread and its objects made a piece at a time between frames, so the moment it is wanted
// does not make it all at once. Wanted while its objects are being made, the rest of them are
// made at once; wanted while its types are still being compiled, it is made at once anew.
Loader {
    id: maker
    property bool wanted: false
    property bool ahead: false
    property url url
    property var props: ({})

    visible: wanted
    active: false
    asynchronous: false

    function make() {
        if (!wanted || (active && !asynchronous))
            return
        // Made ahead, or its types compiled and its objects being made: what is made stays
        // and the rest is made at once.
        if (active && (status === Loader.Ready || (status === Loader.Loading && progress === 1))) {
            asynchronous = false
            return
        }
        // Not made, or its types still being compiled: a Loader told to finish at once while
        // its file is being compiled drops the part's first properties, so it starts again.
        active = false
        asynchronous = false
        active = true
        setSource(url, props)
    }
    function makeAhead() {
        if (ahead && !wanted && !active) {
            asynchronous = true
            active = true
            setSource(url, props)
        }
    }
    onWantedChanged: make()
    Component.onCompleted: make()

    // The window whose next frame starts the making ahead, while it is to be made ahead.
    readonly property var aheadWindow: ahead && !active && !wanted ? Window.window : null
    onAheadWindowChanged: if (aheadWindow) aheadWindow.update()
    Connections {
        target: maker.aheadWindow
        function onFrameSwapped() { maker.makeAhead() }
    }
}
