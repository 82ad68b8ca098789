import QtQuick

// Holds a window part the start does not show (a dialog, a menu): nothing of it exists until
// get() first asks for it; from then on the same object is kept and handed out. A menu made
// here is placed from this item, which sits where the menu was declared: at its parent's
// origin, and left out of any layout (it is never visible itself). The dialogs put
// themselves on the window's overlay.
//
// The part is either a sourceComponent written in place, or the file of its type in `url`
// (given through Qt.resolvedUrl by the declaring file) with its first properties in `props`:
// the types of a part given by its file are compiled only when it is first made, not with the
// window's own. Its signals are then taken with a Connections on `item`.
Loader {
    visible: false
    active: false
    asynchronous: false

    property url url
    property var props: ({})

    function get() {
        if (!active) {
            active = true
            if (url.toString() !== "")
                setSource(url, props)
        }
        return item
    }
}
