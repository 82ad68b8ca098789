import QtQuick

// Holds a window part the start does not show (a dialog, a tour): nothing of it exists until
// get() first asks for it; from then on the same object is kept and handed out. The part's
// own `parent` places it (the dialogs put themselves on the window's overlay).
Loader {
    active: false
    asynchronous: false

    function get() {
        active = true
        return item
    }
}
