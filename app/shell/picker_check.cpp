#include "shell/picker_check.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QUrl>

namespace picker_check {

namespace {

// Where the dialog module keeps the implementation's QML files: inside its plugin when the
// plugin carries them, else under an import path.
QUrl implementation_file(const QQmlEngine& engine, const QString& name) {
    const QString inside = QStringLiteral(":/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/") + name;
    if (QFile::exists(inside)) return QUrl(QStringLiteral("qrc") + inside);
    for (const QString& dir : engine.importPathList()) {
        const QString path = dir + QStringLiteral("/QtQuick/Dialogs/quickimpl/qml/") + name;
        if (QFileInfo::exists(path)) return QUrl::fromLocalFile(path);
    }
    return {};
}

QString first_error(const QQmlComponent& component) {
    const QList<QQmlError> errors = component.errors();
    return errors.isEmpty() ? QStringLiteral("it did not load") : errors.first().description();
}

// Windows and macOS show their own dialogs; Qt's are what the others get.
bool platform_has_dialogs() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("windows") || platform == QLatin1String("cocoa");
}

// The engine's first complaint about importing `modules`, plus the module the tests name as
// missing (to see the pickers refuse to open); empty when they all resolve.
QString import_trouble(QQmlEngine& engine, QByteArray modules) {
    const QByteArray missing = qgetenv("VANTREL_TEST_PICKER_MODULE");
    if (!missing.isEmpty()) modules += "import " + missing + "\n";
    QQmlComponent module(&engine);
    module.setData(modules + "QtObject {}\n", QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/picker_check.qml")));
    return module.isError() ? first_error(module) : QString();
}

}  // namespace

QString dialog_trouble() {
    if (platform_has_dialogs()) return {};
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const QString modules =
        import_trouble(engine, "import QtQuick\nimport QtQuick.Dialogs\nimport QtQuick.Dialogs.quickimpl\n");
    if (!modules.isEmpty()) return modules;
    for (const QString name : {QStringLiteral("FileDialog.qml"), QStringLiteral("FolderDialog.qml")}) {
        const QUrl url = implementation_file(engine, name);
        if (url.isEmpty()) return QStringLiteral("Qt's ") + name + QStringLiteral(" is not installed");
        QQmlComponent file(&engine, url);
        if (file.isError()) return first_error(file);
        if (!file.isReady()) return QStringLiteral("Qt's ") + name + QStringLiteral(" did not load");
    }
    return {};
}

QString files_dialog_trouble() {
    if (platform_has_dialogs()) return {};
    // Without a platform dialog, Qt.labs.platform's file dialog is Qt Widgets' own, which
    // needs a QApplication; under a plain QGuiApplication it would never open.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QStringLiteral("the program runs without Qt Widgets, which draws the dialog for several files");
    QQmlEngine engine;
    return import_trouble(engine, "import QtQml\nimport Qt.labs.platform\n");
}

}  // namespace picker_check
