// The QML face of window.ini: one group of the file (`category`, "" for its top level), read
// and written through WindowIniFile, never by a settings object of its own. It takes what the
// QML of the window has always asked of a settings element: value(), setValue() and sync(),
// and properties declared on it in QML, each filled from its stored key when the element is
// complete and stored again a moment after it changes.
#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <set>

class WindowIniFile;

class WindowIni : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
public:
    explicit WindowIni(QObject* parent = nullptr);
    ~WindowIni() override;

    QString fileName() const { return fileName_; }
    void setFileName(const QString& name);
    QString category() const { return category_; }
    void setCategory(const QString& category);

    Q_INVOKABLE QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    Q_INVOKABLE void setValue(const QString& key, const QVariant& value);
    Q_INVOKABLE void sync();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void fileNameChanged();
    void categoryChanged();

private slots:
    void declaredPropertyChanged();

private:
    void attach();
    void loadDeclared();
    void storeDeclared();

    QString fileName_;
    QString category_;
    std::shared_ptr<WindowIniFile> file_;
    bool complete_ = false;
    bool loading_ = false;
    std::set<int> changed_;  // declared properties changed since they were last stored
};
