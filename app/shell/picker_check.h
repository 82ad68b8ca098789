// Whether Qt's own file and folder dialogs can be made on this system. Without a platform
// dialog they are Qt Quick's, whose QML imports modules of its own; one missing makes the
// dialog fail when it opens.
#pragma once

#include <QString>

namespace picker_check {

// The first error the engine reports for the dialog module or its file and folder dialog
// implementation, in the engine's words; empty when both load, and on a platform with dialogs
// of its own (Windows, macOS). Compiles them in an engine of
// its own, with the application's modules on its import path.
QString dialog_trouble();

// The same for the dialog that takes several files at once: Qt.labs.platform's, which without
// a platform dialog is Qt Widgets' file dialog (so it needs a QApplication). Empty when it can
// open.
QString files_dialog_trouble();

}  // namespace picker_check
