// window.ini, the window's remembered size and place, the conversions pane's width and the
// logo choice, kept in the INI form the file has always had. The file is read once through the
// guarded reader (a size cap, never through a link, set aside with a notice when it cannot be
// used) and written whole through the safe writer: the INI text is worked on in a private copy
// in a folder of this process's own, so nothing ever opens the real file by name but those
// two. Everything that names one path shares one WindowIniFile.
#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>

class QSettings;

// The most of window.ini that is read; a larger file is set aside.
inline constexpr unsigned long long kWindowIniMaxBytes = 1048576ULL;

class WindowIniFile : public QObject {
    Q_OBJECT
public:
    // How the file at one path is read and written, when someone owns it (WindowIniKeeper,
    // for the data folder's window.ini). `read` fills the text and answers false when there is
    // nothing to use; `write` takes the whole new text.
    struct Hooks {
        std::function<bool(std::string& text)> read;
        std::function<void(const std::string& text)> write;
    };
    // Installs the hooks for `path`; the token given back removes exactly these.
    static int setHooks(const QString& path, Hooks hooks);
    static void clearHooks(int token);

    // The one file for `path`, read now if nobody holds it yet.
    static std::shared_ptr<WindowIniFile> open(const QString& path);

    ~WindowIniFile() override;

    // `group` "" is the file's top level ([General]).
    QVariant value(const QString& group, const QString& key, const QVariant& fallback = {}) const;
    bool contains(const QString& group, const QString& key) const;
    void setValue(const QString& group, const QString& key, const QVariant& value);
    // Writes the file now when anything changed since the last write.
    void save();

private:
    explicit WindowIniFile(const QString& path);
    QString keyOf(const QString& group, const QString& key) const;

    QString path_;
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> ini_;
    QTimer saveSoon_;
    bool changed_ = false;
};
