/*
 * Hands everyone who opens a path the same live object, found through weak pointers keyed by the
 * cleaned path. The constructor takes the text from a read hook or the capped reader into a
 * private copy, setValue edits that copy through QSettings, and save() reads it back and passes it
 * to the write hook or the safe writer. Hooks are looked up at construction and again at each
 * write, so a read hook must be installed before the first open.
 */
#include "shell/window_ini.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <map>

#include "common/safe_file.h"
#include "platform.h"

namespace {

struct HookEntry {
    QString path;
    WindowIniFile::Hooks hooks;
};

std::map<int, HookEntry>& hook_table() {
    static std::map<int, HookEntry> table;
    return table;
}

std::map<QString, std::weak_ptr<WindowIniFile>>& open_files() {
    static std::map<QString, std::weak_ptr<WindowIniFile>> files;
    return files;
}

QString clean(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// Expects a path already put through clean(). Tokens rise and the map runs in their order, so with
// tokens 1 and 3 on one path the hooks of 3 are returned, and clearing 3 brings back those of 1.
// The pointer leads into the table and is good until that entry is erased.
const WindowIniFile::Hooks* hooks_for(const QString& path) {
    const WindowIniFile::Hooks* found = nullptr;
    for (const auto& [token, entry] : hook_table())
        if (entry.path == path) found = &entry.hooks;  // the newest owner counts
    return found;
}

}  // namespace

int WindowIniFile::setHooks(const QString& path, Hooks hooks) {
    static int next = 0;
    // The first token is 1, which leaves 0 free to mean "no hooks installed", as WindowIniKeeper
    // uses it.
    hook_table()[++next] = HookEntry{clean(path), std::move(hooks)};
    return next;
}

void WindowIniFile::clearHooks(int token) { hook_table().erase(token); }

std::shared_ptr<WindowIniFile> WindowIniFile::open(const QString& path) {
    const QString key = clean(path);
    if (key.isEmpty()) return nullptr;
    auto& files = open_files();
    if (auto it = files.find(key); it != files.end())
        if (auto held = it->second.lock()) return held;
    // The private constructor is out of reach of make_shared, hence the plain new.
    std::shared_ptr<WindowIniFile> file(new WindowIniFile(key));
    files[key] = file;
    return file;
}

WindowIniFile::WindowIniFile(const QString& path) : path_(path) {
    std::string text;
    bool have = false;
    if (const Hooks* h = hooks_for(path_); h && h->read) {
        have = h->read(text);
    } else {
        have = vadodo::read_file_capped(path_.toStdString(), text, kWindowIniMaxBytes, vadodo::Links::refuse).ok();
    }
    // The private copy: in a folder only this user can enter, made for this file alone.
    const QString copy = dir_.isValid() ? dir_.path() + QStringLiteral("/window.ini") : QString();
    // Must come before QSettings opens the copy. After a failed read nothing is written, so the
    // settings start empty and value() answers with the fallbacks.
    if (!copy.isEmpty() && have) safe_file::write(copy, QByteArray::fromStdString(text), true);
    ini_ = std::make_unique<QSettings>(copy.isEmpty() ? QString() : copy, QSettings::IniFormat);
    saveSoon_.setSingleShot(true);
    // Zero fires once control is back in the event loop, so several setValue calls in a row end in
    // one write.
    saveSoon_.setInterval(0);
    connect(&saveSoon_, &QTimer::timeout, this, &WindowIniFile::save);
}

WindowIniFile::~WindowIniFile() {
    // A change still waiting for the timer would be lost with the object.
    save();
    auto& files = open_files();
    // The save may have run a hook; an entry that is alive again belongs to a newer object and
    // stays.
    if (auto it = files.find(path_); it != files.end() && it->second.expired()) files.erase(it);
}

QString WindowIniFile::keyOf(const QString& group, const QString& key) const {
    return group.isEmpty() ? key : group + u'/' + key;
}

QVariant WindowIniFile::value(const QString& group, const QString& key, const QVariant& fallback) const {
    return ini_->value(keyOf(group, key), fallback);
}

bool WindowIniFile::contains(const QString& group, const QString& key) const {
    return ini_->contains(keyOf(group, key));
}

void WindowIniFile::setValue(const QString& group, const QString& key, const QVariant& value) {
    const QString k = keyOf(group, key);
    if (ini_->contains(k) && ini_->value(k) == value) return;
    ini_->setValue(k, value);
    changed_ = true;
    saveSoon_.start();
}

void WindowIniFile::save() {
    saveSoon_.stop();
    if (!changed_) return;
    changed_ = false;
    // Brings the private copy up to date; the read below would otherwise miss the latest values.
    ini_->sync();
    std::string text;
    if (!vadodo::read_file_capped(ini_->fileName().toStdString(), text, kWindowIniMaxBytes, vadodo::Links::refuse).ok())
        return;
    if (const Hooks* h = hooks_for(path_); h && h->write) {
        h->write(text);
    } else {
        safe_file::write(path_, QByteArray::fromStdString(text), true);
    }
}
