// vantrel's start-up: the application, Backend, and the QML window.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QtQml/qqmlextensionplugin.h>

#include "backend/backend.h"

Q_IMPORT_QML_PLUGIN(SesquinPlugin)
Q_IMPORT_QML_PLUGIN(VantrelStylePlugin)

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Backend backend;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("backend"), &backend);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Sesquin/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    return app.exec();
}
