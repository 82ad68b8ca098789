// Backend: the one object the QML interface talks to. Its members live in files by concern
// (backend_*.cpp beside this header); this header holds its whole QML interface.
#pragma once

#include <QObject>
#include <QString>

class Backend : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)

public:
    explicit Backend(QObject* parent = nullptr);
    ~Backend() override;

    QString appVersion() const;
};
