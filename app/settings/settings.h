// The settings: vantrel.cfg's store with its loading, migrations and saves, the strip's switches
// and numbers as undo steps, the interface settings, the changed-settings line, the presets with
// presets.tsv, and the clipboard of one session's own settings. The fields other concerns keep
// outside the store are written into it before every save by the mirrors they add.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "appstate.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "common/undo_state.h"
#include "queue_fwd.h"
#include "settings/settings_edit.h"

class Settings : public QObject {
    Q_OBJECT
public:
    // The data folder's files, read and written under the data file rules.
    struct Files {
        virtual ~Files() = default;
        // False when the file is missing or cannot be read.
        virtual bool read(const std::string& name, unsigned long long maxBytes, std::string& text) = 0;
        virtual void write(const std::string& name, const std::string& text) = 0;
        // The same, off the caller's thread: on the disk a moment later, and never after a
        // write asked for later.
        virtual void writeSoon(const std::string& name, const std::string& text) { write(name, text); }
        // Lines the loader could not use, written back after the rest.
        virtual void keepLines(const std::string& name, const std::string& lines, int count) = 0;
        virtual void notice(const std::string& key, const QString& text) = 0;
    };
    using Mirror = std::function<void(vadodo::Config&)>;

    Settings(Files& files, const RunLock& lock, UndoHistory& undo, QObject* parent = nullptr);
    ~Settings() override;

    // ---- vantrel.cfg ----
    // Read once at start. An unreadable file is a first boot with every default; keys of older
    // versions are dropped, and the copy-media choices of files from before the per-mode keys
    // start from their defaults again.
    void load();
    // The whole file, every time; a failed write is told and retried by the files.
    void save();
    // The same, written a moment later off the window's thread: for a value the program keeps
    // for itself as it goes, which a save of the user's own change must never wait behind.
    void saveSoon();
    bool firstBoot() const { return firstBoot_; }
    const vadodo::Config& config() const { return config_; }
    vadodo::Config& config() { return config_; }
    void addMirror(Mirror mirror) { mirrors_.push_back(std::move(mirror)); }
    // Writes the fields kept outside the store into `c`, as a save writes them.
    void mirrorInto(vadodo::Config& c) const;
    // The copy-media choice remembered for destination mode 0, 1 or 2.
    bool copyForMode(int mode) const { return mode >= 0 && mode < 3 && copyForMode_[mode]; }
    void setCopyForMode(int mode, bool on);
    // The number at the start of a text, clamped to int; 0 when it starts with none.
    static int leadingInt(const std::string& text);

    // ---- the strip: each change one undo step, none while a run goes on ----
    bool flag(const std::string& key, bool def) const { return config_.get_bool(key, def); }
    int number(const std::string& key) const { return leadingInt(config_.get(key, "0")); }
    void setFlag(const std::string& key, bool on);
    void setInt(const std::string& key, int value);
    // One settings change as one undo step: begin before the change, end after the save.
    void beginEdit();
    void endEdit();
    // The strip's part of an undo snapshot (the copy-media choices and the strip's keys, with
    // the mirrored fields as they would be saved), and putting it back (not saved).
    void snapInto(UndoSettings& snap) const;
    void restoreStrip(const UndoSettings& snap);
    // The store's part of Restore defaults and of the changed-settings line's reset.
    void clearToDefaults();
    void resetFlagged();
    QStringList dottedLabels() const;
    QString flaggedText() const;
    int flaggedCount() const;
    // The strip's value of a key in the form the per-session settings compare.
    QString globalSetting(const QString& key) const;

    // ---- interface settings: no undo step, not held back by a run ----
    bool tourSeen() const { return tourSeen_; }
    void setTourSeen(bool v);
    int startView() const;
    void setStartView(int v);
    QString themeMode() const;
    void setThemeMode(const QString& v);
    int textScale() const;
    void setTextScale(int v);
    int viewNow() const { return viewNow_; }
    void setViewNow(int v) { viewNow_ = v; }
    bool drawerNow() const { return drawerNow_; }
    void setDrawerNow(bool v) { drawerNow_ = v; }

    // ---- presets ----
    const std::vector<Preset>& presets() const { return presets_; }
    int presetRev() const { return presetRev_; }
    void loadPresets();
    void savePresetsFile() const;
    // A list put back by undo or redo.
    void restorePresets(const std::vector<Preset>& list);
    const Preset* findPreset(const QString& name, bool row) const;
    // Saves the strip's preset keys, or the row's own settings, under the cleaned name as one
    // undo step; a preset of the same name and kind is replaced, and a new one is refused once
    // the list holds as many as a start reads (data_files::kMaxPresets). False when nothing was
    // saved.
    bool savePreset(const QString& name, bool row, const vadodo::QueueRow* from);
    void deletePreset(const QString& name, bool row);
    // Whether the strip's preset keys hold exactly the preset's values.
    bool stripMatches(const Preset& p) const;
    // The strip's preset keys set to the preset's values, or all cleared (not saved).
    void putStripPreset(const Preset* p);
    QStringList presetNames(bool row) const;
    QString presetSummary(const QString& name, bool row) const;
    int presetChangeCount(const QString& name, bool row) const;

    // ---- the settings clipboard ----
    const PinClipboard& clipboard() const { return clipboard_; }
    void setClipboard(PinClipboard c) { clipboard_ = std::move(c); }
    QString copiedSettingsText() const;

signals:
    void settingsChanged();
    void presetsChanged();

private:
    Files& files_;
    const RunLock& lock_;
    UndoHistory& undo_;
    std::vector<Mirror> mirrors_;

    vadodo::Config config_;
    bool firstBoot_ = false;
    bool copyForMode_[3] = {true, false, true};
    bool tourSeen_ = false;
    int viewNow_ = 0;
    bool drawerNow_ = false;
    SettingsEdit<UndoSnapshot> edit_;
    std::vector<Preset> presets_;
    int presetRev_ = 0;
    PinClipboard clipboard_;
};
