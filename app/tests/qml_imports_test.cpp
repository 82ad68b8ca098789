// Every module a QML file of the interface (or of its tests) imports resolves with what is
// installed (Qt.labs.platform of the dialog for several files among them), and so do the
// modules Qt's own file and folder dialogs import: a Debian package
// missing from the setup script fails here, not in a user's hands.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

#include <map>
#include <set>

#include "shell/picker_check.h"

Q_IMPORT_QML_PLUGIN(SesquinPlugin)
Q_IMPORT_QML_PLUGIN(VantrelStylePlugin)

namespace {

// The modules a QML text imports by name (not quoted folders or scripts).
std::set<QString> module_imports(const QString& text) {
    static const QRegularExpression line(QStringLiteral("^\\s*import\\s+([A-Za-z_][A-Za-z0-9_.]*)"),
                                         QRegularExpression::MultilineOption);
    std::set<QString> out;
    for (auto it = line.globalMatch(text); it.hasNext();) out.insert(it.next().captured(1));
    return out;
}

// Module -> the first file that imports it, for every .qml file below `root`; with
// `own_style_only`, files in another style's folder ("+Material/...") are left out.
std::map<QString, QString> imports_below(const QString& root, bool own_style_only = false) {
    std::map<QString, QString> out;
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (own_style_only && path.mid(root.size()).contains(QStringLiteral("/+"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QString& m : module_imports(QString::fromUtf8(f.readAll()))) out.emplace(m, path);
    }
    return out;
}

// The engine's complaint about importing `module`; empty when it resolves.
QString import_error(QQmlEngine& engine, const QString& module) {
    QQmlComponent c(&engine);
    c.setData(("import " + module + "\nimport QtQml\nQtObject {}\n").toUtf8(),
              QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/import_check.qml")));
    return c.isError() ? c.errorString().trimmed() : QString();
}

// An engine that finds the application's own modules too, as the program's does.
struct Engine : QQmlEngine {
    Engine() { addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

}  // namespace

TEST(QmlImports, TheCheckTellsAMissingModule) {
    Engine engine;
    EXPECT_TRUE(import_error(engine, QStringLiteral("QtQuick")).isEmpty());
    EXPECT_TRUE(import_error(engine, QStringLiteral("No.Such.Module")).contains(
        QStringLiteral("module \"No.Such.Module\" is not installed")));
}

TEST(QmlImports, EveryImportOfTheInterfaceResolves) {
    Engine engine;
    const auto imports = imports_below(QStringLiteral(VANTREL_SOURCE_DIR "/app/qml"));
    ASSERT_TRUE(imports.count(QStringLiteral("QtQuick.Dialogs")));  // the walk found the files
    for (const auto& [module, file] : imports)
        EXPECT_EQ(import_error(engine, module).toStdString(), "") << file.toStdString();
}

TEST(QmlImports, NoImportOfAModuleTheWindowsQtLacks) {
    // The Windows build's Qt has no Qt5Compat modules: an import of one resolves here and
    // leaves a blank window there.
    const auto imports = imports_below(QStringLiteral(VANTREL_SOURCE_DIR "/app/qml"));
    ASSERT_TRUE(imports.count(QStringLiteral("QtQuick.Dialogs")));  // the walk found the files
    for (const auto& [module, file] : imports)
        EXPECT_FALSE(module.startsWith(QStringLiteral("Qt5Compat")))
            << module.toStdString() << " in " << file.toStdString();
}

TEST(QmlImports, QtsFileAndFolderDialogsLoad) {
    // Their own QML imports modules the interface does not name (Qt.labs.folderlistmodel).
    Engine engine;
    EXPECT_EQ(picker_check::dialog_trouble().toStdString(), "");
    const QString impl = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) +
                         QStringLiteral("/QtQuick/Dialogs/quickimpl/qml");
    // The other styles' variants are never loaded under this application's style.
    for (const auto& [module, file] : imports_below(impl, true))
        EXPECT_EQ(import_error(engine, module).toStdString(), "") << file.toStdString();
}

TEST(QmlImports, TheDialogForSeveralFilesCanOpen) {
    // Qt.labs.platform's, made at the first pick; without a platform dialog it is Qt Widgets'.
    EXPECT_EQ(picker_check::files_dialog_trouble().toStdString(), "");
    qputenv("VANTREL_TEST_PICKER_MODULE", "No.Such.Module");
    const QString missing = picker_check::files_dialog_trouble();
    qunsetenv("VANTREL_TEST_PICKER_MODULE");
    EXPECT_TRUE(missing.contains(QStringLiteral("No.Such.Module"))) << missing.toStdString();
}

#ifdef Q_OS_LINUX
TEST(QmlImports, TheDesktopPlatformPluginIsInstalled) {
    const QString xcb = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
    EXPECT_TRUE(QFileInfo::exists(xcb)) << xcb.toStdString();
}
#endif
