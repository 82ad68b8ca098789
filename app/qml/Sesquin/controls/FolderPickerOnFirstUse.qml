import QtQuick
import Sesquin

// A FolderPicker made the first time it is picked, and kept: the window's start makes none of
// Qt's dialogs. Its title follows `title`; each pick() starts it in `currentFolder`, as a
// FolderPicker's own pick does; `chosen` gives the folder Open chose (its chosenFolder()).
OnFirstUse {
    id: maker
    url: Qt.resolvedUrl("FolderPicker.qml")

    property string title: ""
    property url currentFolder

    signal chosen(url folder)

    // Opens the picker; false when Qt's dialog cannot load (the backend says why).
    function pick() {
        var picker = get()
        picker.title = Qt.binding(function() { return maker.title })
        picker.currentFolder = currentFolder
        return picker.pick()
    }
    function close() {
        if (item)
            item.close()
    }

    Connections {
        target: maker.item
        function onChosen(folder) { maker.chosen(folder) }
    }
}
