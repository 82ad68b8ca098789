// The settings over a stand-in for the data folder's files: the interface settings, the
// changed-settings line and its reset, the mirrors of what other concerns keep, and a settings
// change as one undo step.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include <map>
#include <string>

#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "settings/settings.h"
#include "settings/settings_files.h"
#include "platform.h"
#include "queue_row.h"
#include "support/test_env.h"

namespace {

// The data folder's files in memory; a save writes the kept lines after the text, as the data
// files do.
struct Files : Settings::Files {
    std::map<std::string, std::string> text;
    std::map<std::string, std::string> kept;
    bool read(const std::string& name, unsigned long long, std::string& out) override {
        const auto it = text.find(name);
        if (it == text.end()) return false;
        out = it->second;
        return true;
    }
    void write(const std::string& name, const std::string& t) override { text[name] = t + kept[name]; }
    void keepLines(const std::string& name, const std::string& lines, int) override { kept[name] = lines; }
    void notice(const std::string&, const QString&) override {}
};

// The settings as the program makes them, over `files`.
struct Rig {
    explicit Rig(const std::string& cfg = std::string()) {
        if (!cfg.empty()) files.text["vantrel.cfg"] = cfg;
        settings.load();
    }
    QStringList cfg_lines() const {
        const auto it = files.text.find("vantrel.cfg");
        if (it == files.text.end()) return {};
        return QString::fromStdString(it->second).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    Files files;
    RunLock lock;
    UndoHistory undo{lock};
    Settings settings{files, lock, undo};
};

TEST(Setters, InterfaceSettingsNormaliseTheirValues) {
    Rig rig("ui.view = 1\nui.theme = light\nui.text_scale = 125\n");
    Settings* b = &rig.settings;
    const auto cfg_lines = [&] { return rig.cfg_lines(); };
    QSignalSpy changed(b, &Settings::settingsChanged);

    b->setStartView(2);
    EXPECT_TRUE(cfg_lines().contains("ui.view = 0"));
    EXPECT_EQ(changed.count(), 0);  // the start view emits nothing

    b->setTextScale(110);
    EXPECT_TRUE(cfg_lines().contains("ui.text_scale = 100"));
    EXPECT_EQ(changed.count(), 1);
    b->setTextScale(100);
    EXPECT_EQ(changed.count(), 1);  // same value: nothing

    b->setThemeMode(QStringLiteral("Dark"));
    EXPECT_TRUE(cfg_lines().contains("ui.theme = system"));
    b->setThemeMode(QStringLiteral("dark"));
    EXPECT_EQ(b->themeMode(), "dark");
    EXPECT_EQ(changed.count(), 3);

    b->setTourSeen(true);
    EXPECT_TRUE(cfg_lines().contains("help.tour_seen = true"));
    b->setTourSeen(true);
    EXPECT_EQ(changed.count(), 4);
}

// The three text sizes the settings offer are kept as chosen and saved; any other value is
// the normal size.
TEST(Setters, TextSizesOfferedAreKeptAndAnyOtherIsTheNormalSize) {
    const struct {
        int chosen;
        int kept;
    } cases[] = {{125, 125}, {150, 150}, {110, 100}, {175, 100}, {0, 100}, {-150, 100}};
    for (const auto& c : cases) {
        Rig rig("ui.text_scale = 100\n");
        rig.settings.setTextScale(c.chosen);
        EXPECT_EQ(rig.settings.textScale(), c.kept) << c.chosen;
        // Read back as the next start reads it.
        Rig next(rig.files.text["vantrel.cfg"]);
        EXPECT_EQ(next.settings.textScale(), c.kept) << c.chosen;
    }
}

TEST(Setters, ChangedSettingsLineAndItsReset) {
    Rig rig("midi.truncate_to_clip = yes\ncontent.no_click = 1\ntempo.override = 120\n"
            "fx.skip_bypassed = on\nfx.prefer_clap = true\nfx.no_stand_ins = true\ncomments.mode = 1\n"
            "fx.bypassed = 2\ncolor.no_track = true\n");
    Settings* b = &rig.settings;
    const auto cfg_lines = [&] { return rig.cfg_lines(); };
    EXPECT_EQ(b->flaggedText(),
              QStringLiteral("Click tracks omitted \u00b7 Bypassed plug-ins skipped \u00b7 MIDI notes cut at clip edge"
                             " \u00b7 tempo.override \u00b7 CLAP preferred \u00b7 Avid plug-ins not replaced"
                             " \u00b7 Comments as items \u00b7 Bypassed plug-ins left out \u00b7 Track colors left out"));
    EXPECT_EQ(b->flaggedCount(), 9);
    EXPECT_EQ(b->globalSetting("comments.mode"), "1");
    EXPECT_EQ(b->globalSetting("midi.truncate_to_clip"), "1");
    EXPECT_EQ(b->globalSetting("fx.bypassed"), "2");
    EXPECT_EQ(b->globalSetting("master.plain"), "0");

    b->resetFlagged();
    EXPECT_EQ(b->flaggedCount(), 0) << b->flaggedText().toStdString();
    EXPECT_TRUE(cfg_lines().contains("content.no_click = false"));
    EXPECT_TRUE(cfg_lines().contains("tempo.override = 0"));  // "false" would still count as on
    EXPECT_EQ(b->globalSetting("comments.mode"), "0");
    EXPECT_EQ(b->globalSetting("output.suffix"), "");
}

// What another concern keeps outside the store reaches every save, the snapshot's strip and the
// comparison that tells whether an edit changed anything.
TEST(SettingsMirrors, TheMirroredFieldsAreSavedSnappedAndComparedAsTheStoreIs) {
    Rig rig("fx.bypassed = 1\nmy.own.key = kept\n");
    std::string suffix = "_a";
    rig.settings.addMirror([&suffix](vadodo::Config& c) { c.set("output.suffix", suffix); });

    rig.settings.save();
    EXPECT_TRUE(rig.cfg_lines().contains("output.suffix = _a"));
    EXPECT_TRUE(rig.cfg_lines().contains("my.own.key = kept"));
    UndoSettings snap;
    rig.settings.snapInto(snap);
    EXPECT_EQ(snap.strip.at("output.suffix"), "_a");

    // An edit that changes no text leaves no step; one of the mirrored field leaves one.
    rig.settings.beginEdit();
    rig.settings.save();
    rig.settings.endEdit();
    EXPECT_FALSE(rig.undo.canUndo());
    rig.settings.beginEdit();
    suffix = "_b";
    rig.settings.save();
    rig.settings.endEdit();
    EXPECT_TRUE(rig.undo.canUndo());
    EXPECT_TRUE(rig.cfg_lines().contains("output.suffix = _b"));
}

// A strip change is one undo step while no run goes on, and nothing at all during one.
TEST(SettingsMirrors, AStripChangeIsOneStepAndARunHoldsItOff) {
    struct Case {
        const char* what;
        bool converting, paused;
        bool changes;
    };
    const Case cases[] = {
        {"no run", false, false, true},
        {"a run", true, false, false},
        {"a paused run", true, true, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.lock.setConverting(c.converting);
        rig.lock.setPaused(c.paused);
        QSignalSpy changed(&rig.settings, &Settings::settingsChanged);
        rig.settings.setFlag("content.no_click", true);
        rig.settings.setInt("fx.bypassed", 2);
        EXPECT_EQ(rig.settings.flag("content.no_click", false), c.changes) << c.what;
        EXPECT_EQ(rig.settings.number("fx.bypassed"), c.changes ? 2 : 0) << c.what;
        EXPECT_EQ(rig.undo.state().undoStack.size(), c.changes ? 2u : 0u) << c.what;
        EXPECT_EQ(changed.count(), c.changes ? 2 : 0) << c.what;
    }
}

// A new preset past the most a start lists is refused as an empty name is, with nothing saved
// and no undo step: it would be missing from the list after the next start. Replacing one
// still saves.
TEST(Presets, ANewPresetPastTheListsMostIsRefused) {
    const auto file_of = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "strip\tP" + std::to_string(i) + "\tcontent.no_click=true\n";
        return text;
    };
    struct Case {
        const char* what;
        int held;
        const char* name;
        bool row;
        bool saved;
        int after;
    };
    const int most = data_files::kMaxPresets;
    const Case cases[] = {
        {"one short of the most", most - 1, "New", false, true, most},
        {"at the most", most, "New", false, false, most},
        {"a session preset at the most", most, "New", true, false, most},
        {"replacing one at the most", most, "P7", false, true, most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.files.text["presets.tsv"] = file_of(c.held);
        rig.settings.loadPresets();
        ASSERT_EQ(int(rig.settings.presets().size()), c.held);
        vadodo::QueueRow from;
        from.overrides = {{"fades.plain", "1"}};
        QSignalSpy changed(&rig.settings, &Settings::presetsChanged);
        rig.undo.clear();
        const std::string before = rig.files.text["presets.tsv"];

        EXPECT_EQ(rig.settings.savePreset(QString::fromUtf8(c.name), c.row, c.row ? &from : nullptr), c.saved);
        EXPECT_EQ(int(rig.settings.presets().size()), c.after);
        EXPECT_EQ(changed.count(), c.saved ? 1 : 0);
        EXPECT_EQ(rig.undo.canUndo(), c.saved);
        EXPECT_EQ(rig.files.text["presets.tsv"] != before, c.saved);
        // The file as the next start reads it lists every preset the list holds.
        Rig next;
        next.files.text["presets.tsv"] = rig.files.text["presets.tsv"];
        next.settings.loadPresets();
        EXPECT_EQ(next.settings.presets(), rig.settings.presets());
    }
}

// The presets' file saved under the data folder's rules: a failed save is told once with its
// cause and retried until it lands.
TEST(DataFiles, FailedSaveIsToldOnceWithItsCauseAndRetried) {
    QDir().mkpath(vantrel_test::home() + QStringLiteral("/.config/vantrel"));
    DataFiles data(vantrel_test::home().toStdString() + "/.config/vantrel");
    SettingsDataFiles files(data);
    RunLock lock;
    UndoHistory undo(lock);
    Settings b(files, lock, undo);
    b.load();
    std::string answer = "No space left on device";
    int writes = 0;
    data.setWriteForTest([&](const std::string& path, const std::string& text) {
        ++writes;
        if (answer.empty()) vadodo::write_text_file_atomic(path, text);
        return answer;
    });
    data.onRetry("presets.tsv", [&] { b.savePresetsFile(); });
    QSignalSpy notice(&data, &DataFiles::dataNoticeChanged);
    b.savePreset(QStringLiteral("One"), false, nullptr);
    b.savePreset(QStringLiteral("Two"), false, nullptr);
    EXPECT_EQ(notice.count(), 1);
    EXPECT_EQ(data.dataNotice(),
              QStringLiteral("Could not save presets.tsv (No space left on device). vantrel keeps what you "
                             "changed and tries again."));
    const int before = writes;
    answer.clear();
    ASSERT_TRUE(vantrel_test::wait_until([&] { return data.dataNotice().isEmpty(); }, 20000));
    EXPECT_GT(writes, before);
    EXPECT_TRUE(vantrel_test::read_file(vantrel_test::home() + QStringLiteral("/.config/vantrel/presets.tsv")).contains("Two"));
}

}  // namespace
