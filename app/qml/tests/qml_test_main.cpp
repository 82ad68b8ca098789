// The main of vantrel's Qt Quick Test binaries: the QML modules compiled in, the application's
// style selected, and the real Backend published as "backend" with its data folder in a
// private temporary home. A test folder that holds a MockBackend.qml gets an object made from
// that file as "backend" instead.
//
// VANTREL_SHOTS_DIR, when set, is published as "shotsDir": screenshot tests save their
// pictures there (and take none without it).
#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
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
        QQuickStyle::setStyle(QStringLiteral("VantrelStyle"));
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(
            QStringLiteral("shotsDir"), qEnvironmentVariable("VANTREL_SHOTS_DIR"));
        const QString mock = QStringLiteral(QUICK_TEST_SOURCE_DIR "/MockBackend.qml");
        if (QFileInfo::exists(mock)) {
            // Called once per test file, each with its own engine: the mock lives with it.
            QQmlComponent component(engine, QUrl::fromLocalFile(mock));
            QObject* object = component.create();
            if (!object) qFatal("MockBackend.qml: %s", qPrintable(component.errorString()));
            object->setParent(engine);
            engine->rootContext()->setContextProperty(QStringLiteral("backend"), object);
            return;
        }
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
