import QtQuick

// Holds a window part the start does not show (a dialog, a menu): nothing of it exists until
// get() first asks for it; from then on the same object is kept and handed out. A menu made
// here is placed from this item, which sits where the menu was declared: at its parent's
// origin, and left out of any layout (it is never visible itself). The dialogs put
// themselves on the window's overlay.
Loader {
    visible: false
    active: false
    asynchronous: false

    function get() {
        active = true
        return item
    }
}
