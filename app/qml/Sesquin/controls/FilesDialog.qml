import QtQml
import Qt.labs.platform as Platform

// The file dialog that takes several files at once. Qt Quick's own dialog takes one file only;
// without a platform dialog this one is Qt Widgets' file dialog, in a window of its own, where
// Ctrl+click and Shift+click select several rows and the name field takes several quoted
// names. Made by FilesPicker, which dresses it and opens it.
Platform.FileDialog {
    fileMode: Platform.FileDialog.OpenFiles
}
