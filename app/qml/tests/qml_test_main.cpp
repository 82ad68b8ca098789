// The main of vantrel's Qt Quick Test binaries: the QML modules compiled in, and the real
// Backend published as "backend" with its data folder in a private temporary home.
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

#include "backend/backend.h"

Q_IMPORT_QML_PLUGIN(SesquinPlugin)
Q_IMPORT_QML_PLUGIN(VantrelStylePlugin)

class Setup : public QObject {
    Q_OBJECT
public:
    Setup() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
        const QString base = home_.path();
        qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());
        qputenv("TMPDIR", (base + QStringLiteral("/tmp")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", base.toLocal8Bit());
        QDir().mkpath(base + QStringLiteral("/home"));
        QDir().mkpath(base + QStringLiteral("/tmp"));
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        backend_ = std::make_unique<Backend>();
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), backend_.get());
    }
    void cleanupTestCase() { backend_.reset(); }

private:
    QTemporaryDir home_;
    std::unique_ptr<Backend> backend_;
};

QUICK_TEST_MAIN_WITH_SETUP(vantrel_qml, Setup)

#include "qml_test_main.moc"
