#include "backend/picker_check.h"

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

}  // namespace

QString dialog_trouble() {
    // Windows and macOS show their own dialogs; Qt Quick's are what the others get.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("windows") || platform == QLatin1String("cocoa")) return {};
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QByteArray imports = "import QtQuick\nimport QtQuick.Dialogs\nimport QtQuick.Dialogs.quickimpl\n";
    // The tests name a module that is not there, to see the pickers refuse to open.
    const QByteArray missing = qgetenv("VANTREL_TEST_PICKER_MODULE");
    if (!missing.isEmpty()) imports += "import " + missing + "\n";
    QQmlComponent module(&engine);
    module.setData(imports + "QtObject {}\n", QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/picker_check.qml")));
    if (module.isError()) return first_error(module);
    for (const QString name : {QStringLiteral("FileDialog.qml"), QStringLiteral("FolderDialog.qml")}) {
        const QUrl url = implementation_file(engine, name);
        if (url.isEmpty()) return QStringLiteral("Qt's ") + name + QStringLiteral(" is not installed");
        QQmlComponent file(&engine, url);
        if (file.isError()) return first_error(file);
        if (!file.isReady()) return QStringLiteral("Qt's ") + name + QStringLiteral(" did not load");
    }
    return {};
}

}  // namespace picker_check
