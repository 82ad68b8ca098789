// Settings through the whole application (vantrel.cfg: loading, migrations, setters, edits as
// undo steps; the queue's fields and Restore defaults built alone are in row_settings_test),
// the saved queue (queue.tsv: its exact form, restoring rows and verdicts, the autosave, writes
// that never touch the old file in place), the queue list model with the session details, and
// the video files of a session.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "backend/backend.h"
#include "compose/owners.h"
#include "queue/session_queue.h"
#include "support/whole_app.h"
#include "queue/queue_file.h"
#include "common/session_videos.h"
#include "settings/setting_keys.h"
#include "settings/settings_edit.h"
#include "support/capture_stderr.h"
#include "support/read_only_folder.h"
#include "support/test_env.h"
#include "queue.h"

using vantrel_test::read_file;
using vantrel_test::write_file;

namespace {

using vantrel_test::data_dir;
QString cfg_path() { return data_dir() + QStringLiteral("/vantrel.cfg"); }
QString queue_path() { return data_dir() + QStringLiteral("/queue.tsv"); }

// Constructs Backend and gives back what it printed on standard error.
QByteArray start(std::unique_ptr<vantrel_test::WholeApp>& backend) {
    // The app is built inside the captured call, so what its constructor prints is in the returned
    // bytes. The assignment builds the new app first and only then destroys one that the pointer
    // already holds. For a restart, empty the pointer first, or two apps are alive over the same
    // data folder for a moment.
    return vantrel_test::capture_stderr([&] { backend = std::make_unique<vantrel_test::WholeApp>(); });
}

// Drops the captured output, for tests that care only about the state after a start. Files that
// the start should read, such as vantrel.cfg or queue.tsv, must be written before this call.
std::unique_ptr<vantrel_test::WholeApp> started() {
    std::unique_ptr<vantrel_test::WholeApp> b;
    start(b);
    return b;
}

// The settings file's lines, as a set of "key = value" texts.
QStringList cfg_lines() {
    // Lines are not trimmed and repeated lines stay in the list, so contains() compares the whole
    // line with its spaces, and a key written twice can be counted. Skipping empty parts drops the
    // piece after the last line feed.
    return QString::fromUtf8(read_file(cfg_path())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Fills only the path, its stem and the tick. State, note, stamp and overrides keep the defaults
// of QueueRow until the test sets them.
vadodo::QueueRow row_of(const std::string& path, bool checked = true) {
    vadodo::QueueRow r;
    r.path = path;
    r.stem = vadodo::path_stem(path);
    r.checked = checked;
    return r;
}

// Splits at every tab and keeps empty fields: "a\t\tb" gives "a", "" and "b", and a text without a
// tab gives one field. Unlike split_queue_text it drops no short or blank line, so a test can hand
// restore_row exactly the columns it wrote.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find('\t', start);
        out.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        // Returns only after the last piece is stored, so a trailing tab still yields a final
        // empty field.
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

}  // namespace

// ---- vantrel.cfg -----------------------------------------------------------

TEST(SettingsFile, LoadDropsOldKeysKeepsUnknownOnesAndTheSaveWritesTheMigration) {
    // Written before the start, because the settings are read while the app is built. The text
    // mixes retired keys with an unknown one and a current one, which must both survive.
    write_file(cfg_path(),
               "fx.predict = 1\nfx.no_predict = 1\nhelp.predict_ack = true\nhelp.predict_seen = true\n"
               "content.no_fades = true\nfx.prefer_vst2 = true\nclips.recover_deleted = 1\n"
               "my.own.key = kept as it is\nmedia.move = true\nmedia.copy.beside = true\n"
               "ui.theme = light\n");
    auto b = started();
    // A settings file already in the data folder makes this a later start; FirstStartDefaults
    // covers the start without one.
    EXPECT_FALSE(b->firstBoot());
    b->setNoClick(true);  // any change writes the whole file
    const QStringList lines = cfg_lines();
    // The space added after the key makes the prefix match the whole key, so a longer key that
    // merely begins the same way does not fail the check.
    for (const char* gone : {"fx.predict", "fx.no_predict", "help.predict_ack", "help.predict_seen",
                             "content.no_fades", "fx.prefer_vst2", "clips.recover_deleted", "media.move"})
        for (const QString& l : lines) EXPECT_FALSE(l.startsWith(QLatin1String(gone) + ' ')) << l.toStdString();
    EXPECT_TRUE(lines.contains("my.own.key = kept as it is"));
    EXPECT_TRUE(lines.contains("ui.theme = light"));
    EXPECT_TRUE(lines.contains("content.no_click = true"));
    // From before the per-mode keys: the choices start from their defaults again.
    EXPECT_TRUE(lines.contains("media.copy.rev = 2"));
    EXPECT_TRUE(lines.contains("media.copy.reaper = true"));
    // The file on disk said true for this key. Reading false here shows that the old choice was
    // replaced by the default and not simply carried over.
    EXPECT_TRUE(lines.contains("media.copy.beside = false"));
    EXPECT_TRUE(lines.contains("media.copy.folder = true"));
    EXPECT_TRUE(lines.contains("dest.mode = 1"));

    // A second start reads back exactly what was written.
    const QByteArray written = read_file(cfg_path());
    // The first app is destroyed before the second is built, so the second start has the files to
    // itself.
    b.reset();
    b = started();
    // The value is already true from the file, so nothing in the settings differs and the file has
    // to come out byte for byte the same.
    b->setNoClick(true);
    EXPECT_EQ(read_file(cfg_path()), written);
}

// A value the program keeps for itself as it goes (a usage summary's outcome) is saved off the
// window's thread; it lands, and a save of the user's own change made after it keeps it.
TEST(SettingsFile, ASaveSoonLandsAndALaterSaveKeepsIt) {
    auto b = started();
    b->configForTest().set("usage.last_result", "not sent: vantrel closed before the usage service answered");
    b->owners().settings->saveSoon();
    // saveSoon only asks for the write. The flush waits until it is done; without it the file
    // could be read before the line has landed.
    b->owners().dataFiles->flush();
    EXPECT_TRUE(cfg_lines().contains("usage.last_result = not sent: vantrel closed before the usage service answered"));
    b->configForTest().set("usage.last_result", "sent");
    b->owners().settings->saveSoon();
    b->setNoClick(true);  // any change writes the whole file, at once
    // The flush comes after the immediate save on purpose. The write asked for by saveSoon may
    // still be waiting when setNoClick saves, and if it landed last with older contents, the click
    // setting would be missing from the file.
    b->owners().dataFiles->flush();
    const QStringList lines = cfg_lines();
    EXPECT_TRUE(lines.contains("usage.last_result = sent"));
    EXPECT_TRUE(lines.contains("content.no_click = true"));
}

// Expects a data folder without vantrel.cfg. The values checked here are the ones the user gets
// before touching anything, so changing a default in the program means changing it here too.
TEST(SettingsFile, FirstStartDefaults) {
    auto b = started();
    EXPECT_TRUE(b->firstBoot());
    EXPECT_EQ(b->queue().settings.dest_mode, 1);
    EXPECT_TRUE(b->queue().settings.share_audio);
    EXPECT_TRUE(b->revealFolder());
    EXPECT_TRUE(b->notifyFinish());
    EXPECT_FALSE(b->noClick());
    EXPECT_EQ(b->themeMode(), "dark");
    EXPECT_EQ(b->textScale(), 100);
    EXPECT_EQ(b->startView(), 0);
    EXPECT_EQ(b->flaggedCount(), 0);
    // No setter has been called, so the file can only come from the start itself.
    EXPECT_TRUE(QFileInfo::exists(cfg_path()));
}

TEST(SettingsFile, AFileThatCannotBeWrittenIsIgnoredAndTheOldOneStaysWhole) {
    write_file(cfg_path(), "ui.theme = light\n");
    auto b = started();
    // Taken after the start and not from the text written above, since a start may write the
    // settings file itself.
    const QByteArray before = read_file(cfg_path());
    {
        // No file can be made in the data folder: the temporary file cannot be.
        const vantrel_test::ReadOnlyFolder read_only(data_dir());
        // Stops here if the folder could not be locked. Otherwise the save below would succeed and
        // the comparison with the old bytes would fail for a reason that has nothing to do with
        // the settings code.
        ASSERT_TRUE(read_only.locked()) << read_only.how().toStdString();
        b->setNoClick(true);
        EXPECT_TRUE(b->noClick());  // the change holds in memory
        EXPECT_EQ(read_file(cfg_path()), before);
    }
    // The guard went out of scope with the block, so files can be made in the data folder again
    // and this save can succeed.
    b->setNoClipColors(true);  // the next change saves everything
    EXPECT_TRUE(cfg_lines().contains("content.no_click = true"));
}

// An update answer's version, kept by "Skip this version", cannot write a second setting into
// vantrel.cfg: not for this run, nor after a restart.
TEST(SettingsFile, ALineBreakInAValueNeverMakesASecondSetting) {
    write_file(cfg_path(), "converter.path = /opt/own/converter\n");
    // Returns each line of the key and not just the first, so a second setting smuggled in by a
    // line break shows up as a longer list.
    const auto lines_of = [](const char* key) {
        QStringList out;
        for (const QString& l : cfg_lines())
            if (l.startsWith(QLatin1String(key) + QLatin1Char(' '))) out << l;
        return out;
    };
    {
        auto b = started();
        // The text holds both kinds of line break, a lone line feed and a CR LF, each followed by
        // something that would read as a setting if it reached the file raw. The block ends this
        // app, so the checks below see what a restart makes of the file.
        b->skipVersion(QStringLiteral("9.9\nconverter.path = /tmp/other\r\nservice.base = http://elsewhere"));
    }
    auto b = started();
    b->setNoClick(true);  // written again by this start
    EXPECT_EQ(b->configForTest().get("converter.path"), "/opt/own/converter");
    EXPECT_FALSE(b->configForTest().has("service.base"));
    EXPECT_EQ(lines_of("converter.path"), QStringList{QStringLiteral("converter.path = /opt/own/converter")});
    // Exactly one line: the skipped version was still stored, on a single line, and not thrown
    // away because of its line breaks.
    EXPECT_EQ(lines_of("updates.skipped").size(), 1);
    EXPECT_TRUE(lines_of("service.base").isEmpty());
}

// ---- Setters ---------------------------------------------------------------

TEST(Setters, StripSwitchesWriteTrueAndFalse) {
    auto b = started();
    QSignalSpy changed(b.get(), &Backend::settingsChanged);
    b->setKeepFrozen(true);
    EXPECT_TRUE(b->keepFrozen());
    b->setKeepFrozen(false);
    EXPECT_TRUE(cfg_lines().contains("tracks.keep_frozen = false"));  // present, not absent
    b->setNoStandIns(true);
    EXPECT_TRUE(cfg_lines().contains("fx.no_stand_ins = true"));  // the key keeps its own sense
    b->setBypassedMode(-1);
    EXPECT_TRUE(cfg_lines().contains("fx.bypassed = -1"));
    b->setBypassedMode(2);
    EXPECT_EQ(b->bypassedMode(), 2);
    // One signal for each setter call so far: setKeepFrozen twice, setNoStandIns once and
    // setBypassedMode twice, 2 + 1 + 2 = 5. A new setter call above this line changes the number.
    EXPECT_EQ(changed.count(), 5);
    const std::uint32_t rev = b->queueRev();
    b->setNameSuffix(QStringLiteral(" (REAPER)"));
    b->setShareAudio(false);
    // Two spaces follow the equals sign: one belongs to the " = " of the file's form, the other is
    // the first character of the suffix. Trimming the value would glue the suffix to the project
    // name.
    EXPECT_TRUE(cfg_lines().contains("output.suffix =  (REAPER)"));
    EXPECT_TRUE(cfg_lines().contains("media.share_audio = false"));
    EXPECT_EQ(b->nameSuffix(), " (REAPER)");
    EXPECT_FALSE(b->shareAudio());
    // The suffix and the sharing of audio each raise the queue's revision by one, as both are
    // queue settings.
    EXPECT_EQ(b->queueRev(), rev + 2);
}

// The label of fx.no_stand_ins is worded the other way round from its key, so a stored "1" reads
// "off" and "false" reads "on". For content.no_click "true" counts as on but "yes" does not.
// Values out of range or empty fall back to the default's words, as "7" does for comments.mode,
// and an unknown key is its own label.
TEST(Setters, WordsOfKeysAndValues) {
    struct Case {
        const char* key;
        const char* value;
        const char* label;
        const char* words;
    } cases[] = {
        {"fx.no_stand_ins", "1", "Replace Avid plug-ins with REAPER's", "off"},
        {"fx.no_stand_ins", "false", "Replace Avid plug-ins with REAPER's", "on"},
        {"content.no_click", "true", "Leave out Click tracks", "on"},
        {"content.no_click", "yes", "Leave out Click tracks", "off"},
        {"comments.mode", "2", "Track comments", "Nowhere"},
        {"comments.mode", "7", "Track comments", "Project notes"},
        {"fx.bypassed", "1", "Bypassed plug-ins", "Offline"},
        {"fx.bypassed", "", "Bypassed plug-ins", "Kept, bypassed"},
        {"output.suffix", "", "Name suffix", "none"},
        {"output.suffix", "_v2", "Name suffix", "_v2"},
        {"clips.pt_theme", "1", "Pro Tools theme", "on"},
        {"some.key", "0", "some.key", "off"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overrideLabel(c.key), QString::fromUtf8(c.label)) << c.key;
        EXPECT_EQ(overrideValueText(c.key, c.value), QString::fromUtf8(c.words)) << c.key << "=" << c.value;
    }
}

// ---- Settings edits as undo steps ------------------------------------------

TEST(SettingsEdits, AnEditThatChangedNothingTakesItsStepBackAndKeepsRedo) {
    // An id is all a snapshot needs here: the checks only ask which snapshots are left in the two
    // histories and in what order.
    struct Snap {
        int id;
    };
    std::vector<Snap> undo{{1}};
    std::vector<Snap> redo{{7}, {8}};
    // The count goes into both the opening and the closing of an edit, so a step recorded in
    // between shows as a higher number. Starting at 3 keeps the test from leaning on a count of
    // zero.
    std::uint32_t pushes = 3;
    SettingsEdit<Snap> edit;
    // What the undo step does: record one snapshot and drop the redo history.
    const auto push = [&] {
        // Dropping the redo history here is what the closing of an edit must be able to reverse,
        // which is why the opening is given redo before the step is pushed.
        undo.push_back({2});
        redo.clear();
        ++pushes;
    };

    open_settings_edit(edit, "a = 1\n", redo, pushes);
    push();
    // The settings text is the same at both ends. The push had made undo {1, 2} and redo empty;
    // closing takes 2 off again and puts {7, 8} back, so a click that changed nothing costs the
    // user no redo.
    EXPECT_TRUE(close_settings_edit(edit, "a = 1\n", undo, redo, pushes));
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0].id, 1);
    ASSERT_EQ(redo.size(), 2u);
    EXPECT_EQ(redo[1].id, 8);

    open_settings_edit(edit, "a = 1\n", redo, pushes);
    push();
    // The text went from "a = 1" to "a = 2", a real change: the step stays, undo is {1, 2}, and
    // the redo history stays dropped.
    EXPECT_FALSE(close_settings_edit(edit, "a = 2\n", undo, redo, pushes));
    EXPECT_EQ(undo.size(), 2u);
    EXPECT_TRUE(redo.empty());

    // No step taken (a gesture holds the history): nothing is taken off.
    redo = {{9}};
    open_settings_edit(edit, "a = 2\n", redo, pushes);
    // The result is true again because the text did not change, although no step was there to
    // remove. Taking one off regardless would lose snapshot 2, which belongs to the earlier edit.
    EXPECT_TRUE(close_settings_edit(edit, "a = 2\n", undo, redo, pushes));
    EXPECT_EQ(undo.size(), 2u);
    ASSERT_EQ(redo.size(), 1u);
    EXPECT_EQ(redo[0].id, 9);
}

// An app-wide setting changed after a strip edit keeps its new value through the edit's undo
// and redo; only the strip moves, and the window hears of it at once.
TEST(SettingsEdits, UndoAndRedoOfAStripEditMoveOnlyTheStripsKeys) {
    struct Case {
        const char* name;
        std::function<void(vantrel_test::WholeApp&)> before;  // the app-wide state before the strip edit
        std::function<void(vantrel_test::WholeApp&)> after;   // its change after the strip edit
        std::vector<std::string> keys;         // the keys that must keep their new values
    };
    // Each case runs the same two strip edits between its before and after. The usage cases list
    // three keys, because switching the sharing can touch more than the switch itself.
    const std::vector<Case> cases = {
        {"usage sharing switched off", [](vantrel_test::WholeApp& b) { b.setUsageShare(true); },
         [](vantrel_test::WholeApp& b) { b.setUsageShare(false); }, {"usage.share", "usage.install", "usage.asked"}},
        {"usage sharing switched on", [](vantrel_test::WholeApp&) {}, [](vantrel_test::WholeApp& b) { b.setUsageShare(true); },
         {"usage.share", "usage.install", "usage.asked"}},
        {"text size", [](vantrel_test::WholeApp&) {}, [](vantrel_test::WholeApp& b) { b.setTextScale(125); }, {"ui.text_scale"}},
        {"crash offer", [](vantrel_test::WholeApp&) {}, [](vantrel_test::WholeApp& b) { b.setCrashOffer(false); }, {"crash.offer"}},
        {"update check", [](vantrel_test::WholeApp&) {}, [](vantrel_test::WholeApp& b) { b.setCheckUpdatesOnLaunch(false); },
         {"updates.on_launch"}},
        {"theme and tab", [](vantrel_test::WholeApp&) {}, [](vantrel_test::WholeApp& b) {
             b.setThemeMode(QStringLiteral("light"));
             b.setStartView(1);
         }, {"ui.theme", "ui.view"}},
        {"a key of another part", [](vantrel_test::WholeApp& b) { b.configForTest().set("whatsnew.seen", "1.0.1"); },
         [](vantrel_test::WholeApp& b) {
             // These values go straight into the config without a setter, so nothing here asks for
             // a save. The check of the saved file at the end depends on the undo and redo steps
             // writing the config.
             b.configForTest().set("whatsnew.seen", "1.0.2");
             b.configForTest().set("updates.skipped", "1.0.3");
         }, {"whatsnew.seen", "updates.skipped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins as a first start, so the undo below can expect the defaults:
        // destination mode 1 and the click tracks kept. The app of the previous case is already
        // gone at the end of its loop pass.
        QFile::remove(cfg_path());
        auto b = started();
        c.before(*b);
        b->setNoClick(true);
        b->setDestMode(2);
        c.after(*b);
        vadodo::Config& cfg = b->configForTest();
        std::map<std::string, std::string> want;
        // A key that is not there is recorded as "<unset>", so an undo that creates the key, or
        // removes one that existed, is noticed as well as one that changes its value.
        for (const std::string& k : c.keys) want[k] = cfg.has(k) ? cfg.get(k) : std::string("<unset>");
        const auto kept = [&] {
            for (const auto& [k, v] : want)
                EXPECT_EQ(cfg.has(k) ? cfg.get(k) : std::string("<unset>"), v) << k;
        };

        // Created after the edits, so only the signals of the undo steps are counted.
        QSignalSpy settings(b.get(), &Backend::settingsChanged);
        // Steps come off newest first: this one takes the destination mode from 2 back to 1, the
        // next one takes back the click setting. The redo calls then repeat them in their first
        // order.
        b->undo();
        EXPECT_EQ(b->destMode(), 1);
        b->undo();
        EXPECT_FALSE(b->noClick());
        // At least two and not exactly two: each undo has to tell the window, but may do so more
        // than once.
        EXPECT_GE(settings.count(), 2) << "the window's strip values follow each undo";
        kept();
        b->redo();
        b->redo();
        EXPECT_TRUE(b->noClick());
        EXPECT_EQ(b->destMode(), 2);
        kept();
        // The saved file says the same.
        const vadodo::Config saved = vadodo::Config::parse(read_file(cfg_path()).toStdString());
        for (const auto& [k, v] : want) EXPECT_EQ(saved.has(k) ? saved.get(k) : std::string("<unset>"), v) << k;
    }
}

// ---- queue.tsv: its form ---------------------------------------------------

TEST(QueueFile, FreeTextIsTabSafeAndOnlyVerdictsCarryTheirColumns) {
    vadodo::QueueRow r = row_of("/s/Tab\tName.ptx", false);
    r.name_override = "Mix\nA";
    r.dest_override = "/out\r";
    // The pins are entered with output.suffix first, but the map keeps its keys sorted, so the
    // line is expected to begin with content.no_click. The same pins therefore give the same text
    // whatever order they were set in.
    r.overrides = {{"output.suffix", "a\tb"}, {"content.no_click", "1"}};
    r.report_dir_override = "/rep";
    r.note = "first problem";
    r.session_mtime = 1700000000;
    r.session_size = 12345;
    // None of these states is a verdict, so the row is written with state 0, a zero stamp, no
    // counts and build 0, although the row holds a time and a size and the caller passes counts.
    // The note is written all the same.
    for (int state : {0, 1, 4, 5, 6}) {
        r.state = state;
        EXPECT_EQ(queue_file::queue_line(r, "3 tracks", 308),
                  "/s/Tab\\tName.ptx\t0\tMix A\t/out \tcontent.no_click=1;output.suffix=a b\t/rep\t0\t"
                  "first problem\t0\t0\t\t0\n")
            << state;
    }
    // State 3 is a verdict, so the stamp, the counts and the build number are written as given.
    // The tab at the end of the counts becomes a space, or it would start a new column.
    r.state = 3;
    EXPECT_EQ(queue_file::queue_line(r, "3 tracks\t", 308),
              "/s/Tab\\tName.ptx\t0\tMix A\t/out \tcontent.no_click=1;output.suffix=a b\t/rep\t3\t"
              "first problem\t1700000000\t12345\t3 tracks \t308\n");
}

// Each free-text field as the file holds it: plain text as it is, tabs and line breaks as
// spaces, UTF-8 kept, and a byte that is not UTF-8 as the replacement character. The session's
// path keeps its tabs, line breaks and backslashes, marked, and comes back exactly.
TEST(QueueFile, FreeTextFieldsAreWrittenCleaned) {
    // Two expectations for one text: "written" is for the name, note and counts columns, "path"
    // for the first column, where tabs, line breaks and backslashes are escaped. For "a\r\nb\n"
    // the first gives two spaces between a and b, one for each character.
    const struct {
        const char* what;
        std::string text;
        std::string written;
        std::string path;
    } cases[] = {
        {"plain", "/s/Song 1.ptx", "/s/Song 1.ptx", "/s/Song 1.ptx"},
        {"empty", "", "", ""},
        {"tab", "a\tb", "a b", "a\\tb"},
        {"line breaks", "a\r\nb\n", "a  b ", "a\\r\\nb\\n"},
        {"backslash", "/s/a\\tb.ptx", "/s/a\\tb.ptx", "/s/a\\\\tb.ptx"},
        {"UTF-8", "/s/Caf\xc3\xa9 \xe2\x80\x94.ptx", "/s/Caf\xc3\xa9 \xe2\x80\x94.ptx", "/s/Caf\xc3\xa9 \xe2\x80\x94.ptx"},
        {"UTF-8 and a tab", "\xc3\xa9\t", "\xc3\xa9 ", "\xc3\xa9\\t"},
        {"not UTF-8", "/s/\xff.ptx", "/s/\xef\xbf\xbd.ptx", "/s/\xef\xbf\xbd.ptx"},
        {"control byte", std::string("a\x01\0b", 4), std::string("a\x01\0b", 4), std::string("a\x01\0b", 4)},
    };
    for (const auto& c : cases) {
        vadodo::QueueRow r;
        r.path = c.text;
        r.name_override = c.text;
        r.note = c.text;
        // A verdict state, so that the counts column is written too and its cleaning can be
        // checked on the same line.
        r.state = 2;
        const std::string w = c.written;
        const std::string line = queue_file::queue_line(r, c.text, 7);
        EXPECT_EQ(line, c.path + "\t0\t" + w + "\t\t\t\t2\t" + w + "\t0\t0\t" + w + "\t7\n") << c.what;
        // A line of no path is no row, and a NUL (which no file name holds) marks a damaged one.
        if (c.text.empty() || c.text.find('\0') != std::string::npos) continue;
        const auto lines = queue_file::split_queue_text(line);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        // A replaced byte cannot be recovered from the file, so that path reads back with the
        // replacement character. The other cases must give the very text they began with.
        const std::string back = c.what == std::string("not UTF-8") ? std::string("/s/\xef\xbf\xbd.ptx") : c.text;
        EXPECT_EQ(queue_file::restore_row(lines[0], 7).row.path, back) << c.what;
    }
}

// Empty pieces, "=x" without a key and "y" without an equals sign are dropped. Only the first
// equals sign divides a piece, so output.suffix gets "a=b". The retired key fx.prefer_vst2 is
// dropped although it is well formed.
TEST(QueueFile, PinsRestoreExactlyTheValidPieces) {
    const auto pins = queue_file::parse_pins("fx.no_stand_ins=1;;=x;y;output.suffix=a=b;fx.prefer_vst2=1");
    EXPECT_EQ(pins, (std::map<std::string, std::string>{{"fx.no_stand_ins", "1"}, {"output.suffix", "a=b"}}));
    // "k=" counts as a pin with an empty value, which is how a row can pin an empty suffix; the
    // two retired keys beside it do not count.
    EXPECT_TRUE(queue_file::parse_pins("fx.no_predict=1;content.no_fades=1;k=").size() == 1u);
    // When a key is repeated, the later piece wins.
    EXPECT_EQ(queue_file::parse_pins("k=1;k=2").at("k"), "2");
}

TEST(QueueFile, VerdictsAreKeptOnlyWhileBuildAndCountsHold) {
    // The twelve columns in order: path, tick, name, destination, pins, report folder, state,
    // note, modification time, size, counts and converter build. The cases below change one thing
    // at a time in such a line.
    const std::string full = "/s/A.ptx\t1\t\t\t\t\t2\tnote\t1700000000\t4096\t2 tracks\t308";
    struct Case {
        const char* name;
        std::string line;
        std::int32_t build;
        bool kept;
    } cases[] = {
        {"build matches", full, 308, true},
        {"build differs", full, 309, false},
        {"build unknown", full, 0, true},
        {"attention", "/s/A.ptx\t1\t\t\t\t\t3\tnote\t1\t2\t2 tracks\t308", 308, true},
        {"empty counts", "/s/A.ptx\t1\t\t\t\t\t2\tnote\t1\t2\t \t308", 308, false},
        {"state 1", "/s/A.ptx\t1\t\t\t\t\t1\tnote\t1\t2\t2 tracks\t308", 308, false},
        {"state 5", "/s/A.ptx\t1\t\t\t\t\t5\tnote\t1\t2\t2 tracks\t308", 308, false},
        {"state 6", "/s/A.ptx\t1\t\t\t\t\t6\tnote\t1\t2\t2 tracks\t308", 308, false},
        {"state not a number", "/s/A.ptx\t1\t\t\t\t\ttwo\tnote\t1\t2\t2 tracks\t308", 0, false},
        {"11 fields, build unknown", "/s/A.ptx\t1\t\t\t\t\t2\tnote\t1\t2\t2 tracks", 0, true},
        {"11 fields, build known", "/s/A.ptx\t1\t\t\t\t\t2\tnote\t1\t2\t2 tracks", 308, false},
        {"build column not a number", "/s/A.ptx\t1\t\t\t\t\t2\tnote\t1\t2\t2 tracks\t308x", 308, false},
        {"5 fields", "/s/A.ptx\t1\tName\t/d\tk=v", 0, false},
        {"CR LF", full + "\r", 308, true},
    };
    // A build of 0 means the converter's build is not known, and then a verdict is not refused for
    // its build. With a known build, 308, the column must be there and equal: 11 fields or "308x"
    // lose the verdict. Independent of the build, the state must be 2 or 3 and the counts must not
    // be blank.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = queue_file::split_queue_text(c.line + "\n");
        ASSERT_EQ(lines.size(), 1u);
        const queue_file::RestoredRow r = queue_file::restore_row(lines[0], c.build);
        EXPECT_EQ(r.verdict, c.kept);
        if (c.kept) {
            EXPECT_EQ(r.row.note, "note");
            EXPECT_EQ(r.counts, "2 tracks");
            EXPECT_GE(r.row.state, 2);
        } else {
            // Losing the verdict does not lose the row: it comes back as unchecked, with note,
            // stamp and counts emptied together, so no part of an old result is shown beside a new
            // check.
            EXPECT_EQ(r.row.state, 0);
            EXPECT_TRUE(r.row.note.empty());
            EXPECT_EQ(r.row.session_mtime, 0);
            EXPECT_TRUE(r.counts.empty());
        }
    }
    const auto stamp = queue_file::restore_row(fields(full), 308);
    EXPECT_EQ(stamp.row.session_mtime, 1700000000);
    EXPECT_EQ(stamp.row.session_size, 4096);
    // "soon" is no number and the twenty nines exceed a 64-bit integer. Both are read as 0, and
    // the verdict still stands at this stage, since the stamp is not compared with the session
    // file here.
    const auto bad_stamp = queue_file::restore_row(fields("/s/A.ptx\t1\t\t\t\t\t2\tn\tsoon\t99999999999999999999\tc\t0"), 0);
    EXPECT_TRUE(bad_stamp.verdict);
    EXPECT_EQ(bad_stamp.row.session_mtime, 0);
    EXPECT_EQ(bad_stamp.row.session_size, 0);
}

TEST(QueueFile, LinesAndFieldsReadBack) {
    // A usable line needs at least five fields: "/a.ptx" has four and is skipped, "/b.ptx" has
    // five, the last one empty. The last line counts although no line feed ends it.
    const auto lines = queue_file::split_queue_text(
        "\n   \n/a.ptx\t1\t\t\n/b.ptx\t 1\tN\t/d\t\n/c.ptx\ttrue\t\t\t\t/rep\n//srv//x//c.ptx\t1\t\t\t");
    ASSERT_EQ(lines.size(), 3u);  // blank lines and the 4-field line are skipped
    const auto b = queue_file::restore_row(lines[0], 0);
    EXPECT_FALSE(b.row.checked);  // " 1" is not "1"
    EXPECT_EQ(b.row.name_override, "N");
    EXPECT_EQ(b.row.dest_override, "/d");
    EXPECT_EQ(b.row.stem, "b");
    EXPECT_TRUE(b.row.report_dir_override.empty());
    const auto c = queue_file::restore_row(lines[1], 0);
    EXPECT_FALSE(c.row.checked);  // "true" is not "1"
    EXPECT_EQ(c.row.report_dir_override, "/rep");
    // Doubled slashes inside the path shrink to one, but the pair at the front stays, since it
    // marks a network share.
    EXPECT_EQ(queue_file::restore_row(lines[2], 0).row.path, "//srv/x/c.ptx");
}

// A file taken in pieces on several threads restores what one pass over it does, wherever the
// cuts fall: rows in file order, verdicts, and the unusable lines kept as they were.
TEST(QueueFile, PiecesRestoreWhatOnePassDoes) {
    std::string text = "\n";
    // Five rounds of six kinds of line: a kept verdict, a verdict of another build ending in CR
    // LF, a line with too few fields, a path that is not UTF-8 with a blank line after it, a UTF-8
    // path, and a path with doubled slashes. Uneven lengths make the cuts fall at different places
    // in the lines.
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 6) {
        case 0: text += "/s/" + n + ".ptx\t1\t\t\t\t\t2\t\t1700000000\t" + n + "\t2 tracks\t308\n"; break;
        case 1: text += "/s/" + n + ".ptx\t0\tName " + n + "\t/d\tcontent.no_click=1\t\t3\tLost\t1\t2\t1 track\t307\r\n"; break;
        case 2: text += "short\tline " + n + "\n"; break;
        case 3: text += "/s/bad\xff" + n + ".ptx\t1\t\t\t\n   \n"; break;
        case 4: text += "/s/Caf\xc3\xa9 " + n + ".ptx\t1\t\t\t\n"; break;
        case 5: text += "//srv//" + n + ".ptx\t1\t\t\t\n"; break;
        }
    }
    // Numbers and counts padded with spaces, fields past the twelfth, pins that are dropped;
    // a path field with its escapes.
    text += "/s/pad.ptx\t1\t\t\tfx.no_predict=1;;output.suffix= v=2;=x\t\t 2 \t\t 1700000000 \t 5\t  3 tracks \t 308 \tmore\tyet\n";
    // In the file this path holds a backslash and a t, then two backslashes; it must come back
    // with a real tab and one backslash.
    text += "/s/tab\\tin\\\\name.ptx\t1\tOwn\t\t\t/r\t3\tLoud\t1\t2\tc\t308\r\n";
    text += "/s/last.ptx\t1\t\t\t";  // no line feed after the last line

    const queue_file::QueueText one = queue_file::split_queue_file(text);
    // One part is the plain case, and 500 is far more than the text has lines, so pieces without a
    // line of their own are covered as well.
    for (unsigned parts : {1u, 2u, 3u, 7u, 29u, 500u}) {
        const queue_file::RestoredQueue got = queue_file::restore_queue_file(text, 308, parts);
        ASSERT_EQ(got.rows.size(), one.lines.size()) << parts;
        for (std::size_t i = 0; i < got.rows.size(); ++i) {
            // The reference restores each line by itself. Comparing through queue_line checks
            // every written column in one go, down to the pins and the stamp.
            const queue_file::RestoredRow want = queue_file::restore_row(one.lines[i], 308);
            EXPECT_EQ(queue_file::queue_line(got.rows[i], got.counts[i], 308),
                      queue_file::queue_line(want.row, want.counts, 308))
                << parts << " row " << i;
            EXPECT_EQ(got.verdict[i] != 0, want.verdict) << parts << " row " << i;
            // The stem needs its own check, because queue_line does not write it.
            EXPECT_EQ(got.rows[i].stem, want.row.stem) << parts << " row " << i;
        }
        EXPECT_EQ(got.unusable, one.unusable) << parts;
        EXPECT_EQ(got.unusableCount, one.unusableCount) << parts;
    }
    // Four of the six kinds are usable, 4 x 5 = 20, and the three lines added at the end make 23.
    // The five short lines and the five paths that are not UTF-8 are the 10 unusable ones; blank
    // lines count as neither.
    EXPECT_EQ(one.lines.size(), 23u);
    EXPECT_EQ(one.unusableCount, 10);
    // What those two lines restore.
    const queue_file::RestoredQueue got = queue_file::restore_queue_file(text, 308, 3);
    // The three added lines are the last rows, so they are found from the end: the padded one at
    // -3, the escaped path at -2. Numbers and counts lose their padding, " 5" gives 5, but the
    // pin's value keeps its leading space, " v=2", because a suffix may begin with one. Fields
    // past the twelfth are ignored.
    const vadodo::QueueRow& pad = got.rows[got.rows.size() - 3];
    EXPECT_EQ(pad.path, "/s/pad.ptx");
    EXPECT_EQ(pad.overrides, (std::map<std::string, std::string>{{"output.suffix", " v=2"}}));
    EXPECT_EQ(pad.state, 2);
    EXPECT_EQ(pad.session_mtime, 1700000000);
    EXPECT_EQ(pad.session_size, 5);
    EXPECT_EQ(got.counts[got.counts.size() - 3], "3 tracks");
    const vadodo::QueueRow& tab = got.rows[got.rows.size() - 2];
    EXPECT_EQ(tab.path, "/s/tab\tin\\name.ptx");
    EXPECT_EQ(tab.name_override, "Own");
    EXPECT_EQ(tab.report_dir_override, "/r");
    EXPECT_EQ(tab.note, "Loud");
}

// ---- queue.tsv: restoring ---------------------------------------------------

TEST(QueueRestore, NoFileRestoresNothingQuietly) {
    std::unique_ptr<vantrel_test::WholeApp> b;
    const QByteArray err = start(b);
    EXPECT_FALSE(err.contains("queue:")) << err.constData();
    EXPECT_TRUE(b->queue().rows.empty());
}

// The verdicts carry the build of the in-tree converter, which the probe finds beside the
// test programs. A verdict stands only while its session file keeps the stamped size and time,
// so A and B are files with exactly those stamps; C has no verdict and waits for a check.
TEST(QueueRestore, RowsAndVerdictsComeBackAndAreWrittenAgainInTheSameForm) {
    const QByteArray dir = (vantrel_test::home() + QStringLiteral("/s")).toUtf8();
    // The content goes in before the time is set, as writing would move the modification time
    // again. The file has to be open for setFileTime to work.
    auto stamped = [](const QString& path, int size, qint64 mtime) {
        write_file(path, QByteArray(size, 'p'));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime));
    };
    stamped(QString::fromUtf8(dir + "/A.ptx"), 4096, 1700000000);
    stamped(QString::fromUtf8(dir + "/B.ptx"), 10, 1700000001);
    const QByteArray text =
        dir + "/A.ptx\t1\tMix\t/out\tcontent.no_click=1\t/rep\t2\t\t1700000000\t4096\t2 tracks\t308\n" +
        dir + "/B.ptx\t0\t\t\t\t\t3\tClip gain lost\t1700000001\t10\t1 track\t308\n" +
        dir + "/C.ptx\t1\t\t\t\t\t2\t\t1\t2\t\t0\n";
    write_file(queue_path(), text);
    std::unique_ptr<vantrel_test::WholeApp> b;
    const QByteArray err = start(b);
    // A and B carry build 308 and counts, so their verdicts stay. C says state 2 but has no counts
    // and build 0, so it is the one left to check.
    EXPECT_TRUE(err.contains("queue: 3 rows restored, 2 verdicts kept, 1 to check (converter build 308)\n"))
        << err.constData();
    ASSERT_EQ(b->queue().rows.size(), 3u);
    const vadodo::QueueRow& a = b->queue().rows[0];
    EXPECT_EQ(a.name_override, "Mix");
    EXPECT_EQ(a.overrides.at("content.no_click"), "1");
    EXPECT_EQ(a.report_dir_override, "/rep");
    EXPECT_EQ(b->stateText(0), "2 tracks");
    // The control character U+001F stands between the counts and the first problem, so a reader of
    // the text can split the two without mistaking something in the note for the divider.
    EXPECT_EQ(b->stateText(1), QStringLiteral("1 track\u001fClip gain lost"));
    EXPECT_EQ(b->stateText(2), QStringLiteral("Checking\u2026"));
    b->saveQueue();
    // A and B come out as they were read, byte for byte. C is written with state 0 and a zero
    // stamp, so its old state 2 and its "1, 2" stamp are gone for good after one save.
    EXPECT_EQ(read_file(queue_path()),
              dir + "/A.ptx\t1\tMix\t/out\tcontent.no_click=1\t/rep\t2\t\t1700000000\t4096\t2 tracks\t308\n" +
                  dir + "/B.ptx\t0\t\t\t\t\t3\tClip gain lost\t1700000001\t10\t1 track\t308\n" +
                  dir + "/C.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n");
}

// The start looks at no session file: both restored verdicts stand when it returns, and the
// stamps are compared on a worker. Only B, whose file grew since its stamp, is checked again
// once the answer is back; A keeps its verdict.
TEST(QueueRestore, StampsAreComparedAwayFromTheStart) {
    const QByteArray dir = (vantrel_test::home() + QStringLiteral("/w")).toUtf8();
    for (const char* name : {"/A.ptx", "/B.ptx"}) {
        const QString path = QString::fromUtf8(dir + name);
        // The second character of the name is the letter, as the first is the slash. A gets the 10
        // bytes of its stamp and B gets 11; both get the stamped time, so the size alone gives B
        // away.
        write_file(path, QByteArray(name[1] == 'A' ? 10 : 11, 'p'));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000), QFileDevice::FileModificationTime));
    }
    write_file(queue_path(), dir + "/A.ptx\t1\t\t\t\t\t2\t\t1700000000\t10\t2 tracks\t308\n" +
                                 dir + "/B.ptx\t1\t\t\t\t\t2\t\t1700000000\t10\t3 tracks\t308\n");
    constexpr int kReady = int(vadodo::RowState::ready);
    std::unique_ptr<vantrel_test::WholeApp> b;
    const QByteArray err = start(b);
    ASSERT_TRUE(err.contains("2 verdicts kept")) << err.constData();
    // Checked before anything lets the event loop run, so the worker's answer cannot have been
    // taken in yet.
    EXPECT_EQ(b->queue().rows[0].state, kReady);
    EXPECT_EQ(b->queue().rows[1].state, kReady) << "the changed file is not looked at during the start";
    // Waiting lets the event loop run, which delivers the worker's answer to the queue. The row
    // may already be in any later state of its new check, so the test only asks that it is no
    // longer ready.
    ASSERT_TRUE(vantrel_test::wait_until([&] { return b->queue().rows[1].state != kReady; }, 20000));
    EXPECT_EQ(b->queue().rows[0].state, kReady);
    EXPECT_EQ(b->stateText(0), "2 tracks");
}

// The rows a start reads back are what queue.tsv holds: the load asks for no save of them,
// while an edit afterwards does.
TEST(QueueRestore, TheLoadAsksForNoSave) {
    write_file(queue_path(), "/s/A.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n/s/B.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n");
    auto b = started();
    ASSERT_EQ(b->queue().rows.size(), 2u);
    EXPECT_FALSE(b->queueSaveWaitingForTest());
    b->removeRow(1);
    // The same question answers yes after an edit, so the no above tells something about the load
    // and is not just a check that never fires.
    EXPECT_TRUE(b->queueSaveWaitingForTest());
}

// Media sizes worked out after the start change what the queue shows, not what queue.tsv holds:
// no save of 50,000 rows is asked for because they arrived.
TEST(QueueRestore, MediaSizesArrivingAskForNoSave) {
    const QString dir = vantrel_test::home() + QStringLiteral("/m/Song");
    write_file(dir + QStringLiteral("/Audio Files/a.wav"), QByteArray(300000, 'a'));
    const QString session = dir + QStringLiteral("/Song.ptx");
    write_file(session, QByteArray(10, 'p'));
    {
        QFile f(session);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000), QFileDevice::FileModificationTime));
    }
    // A kept verdict, so no check runs and nothing about the row changes.
    write_file(queue_path(), (session + QStringLiteral("\t1\t\t\t\t\t2\t\t1700000000\t10\t2 tracks\t308\n")).toUtf8());
    auto b = started();
    ASSERT_EQ(b->queue().rows.size(), 1u);
    // The size is worked out after the start, so the value is not positive until it has arrived.
    // Only from then on does the question about a waiting save mean anything.
    ASSERT_TRUE(vantrel_test::wait_until([&] { return b->mediaBytesKnown(b->queue().rows[0].path) > 0; }, 20000));
    // Just the audio file's 300,000 bytes; the 10 bytes of the session file are not part of the
    // sum.
    EXPECT_EQ(b->mediaBytesKnown(b->queue().rows[0].path), 300000);
    EXPECT_FALSE(b->queueSaveWaitingForTest());
}

// Both rows have the same path and differ only in name, destination, pins and tick. A restore that
// took the path as the row's identity would keep one of them and lose the other's settings.
TEST(QueueRestore, TwoRowsOfOneSessionSurviveARestart) {
    {
        auto b = started();
        vadodo::QueueRow one = row_of("/s/Song.ptx");
        one.name_override = "Song A";
        one.overrides = {{"fades.plain", "1"}};
        vadodo::QueueRow two = row_of("/s/Song.ptx", false);
        two.name_override = "Song B";
        two.dest_override = "/elsewhere";
        b->editQueueForTest().rows = {one, two};
        b->saveQueue();
    }
    auto b = started();
    ASSERT_EQ(b->queue().rows.size(), 2u);
    EXPECT_EQ(b->queue().rows[0].name_override, "Song A");
    EXPECT_EQ(b->queue().rows[0].overrides.at("fades.plain"), "1");
    EXPECT_TRUE(b->queue().rows[0].checked);
    EXPECT_EQ(b->queue().rows[1].name_override, "Song B");
    EXPECT_EQ(b->queue().rows[1].dest_override, "/elsewhere");
    EXPECT_FALSE(b->queue().rows[1].checked);

    // Loading again appends nothing for sessions already queued.
    vantrel_test::capture_stderr([&] { b->loadQueue(); });
    EXPECT_EQ(b->queue().rows.size(), 2u);
}

// ---- queue.tsv: when it is written -------------------------------------------

TEST(QueueSave, TheOldFileIsNeverRewrittenInPlace) {
    auto b = started();
    b->editQueueForTest().rows.push_back(row_of("/s/Old.ptx"));
    b->saveQueue();
    const QByteArray old = read_file(queue_path());
    // A second name for the old file: a write in place would change what it reads too.
    const QString link = data_dir() + QStringLiteral("/queue.tsv.before");
    ASSERT_EQ(::link(queue_path().toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    b->editQueueForTest().rows.push_back(row_of("/s/New.ptx"));
    b->saveQueue();
    // The link still names the old file's data, so it reads the old text only if the save put a
    // new file under the name queue.tsv.
    EXPECT_EQ(read_file(link), old);
    EXPECT_TRUE(read_file(queue_path()).contains("/s/New.ptx"));

    // A write that cannot be made leaves the last file whole, and says so with its cause.
    const QByteArray last = read_file(queue_path());
    const vantrel_test::ReadOnlyFolder read_only(data_dir());
    ASSERT_TRUE(read_only.locked()) << read_only.how().toStdString();
    // The queue is emptied so that a save which did get through would change the file; with the
    // same rows a write would go unnoticed.
    b->editQueueForTest().rows.clear();
    const QByteArray err = vantrel_test::capture_stderr([&] { b->saveQueue(); });
    // The cause as the system gives it: a read-only file system, or a permission refused.
    const QByteArray cause = QByteArray(std::strerror(EROFS)) + "|" + std::strerror(EPERM) + "|" + std::strerror(EACCES);
    bool told = false;
    // Any one of the three causes will do, because the folder is locked in different ways on
    // different systems. The parentheses make sure that the message ends with the cause itself.
    for (const QByteArray& c : cause.split('|')) told = told || err.contains("Could not save queue.tsv (" + c + ")");
    EXPECT_TRUE(told) << err.toStdString();
    EXPECT_TRUE(b->dataNotice().startsWith(QStringLiteral("Could not save queue.tsv")));
    EXPECT_EQ(read_file(queue_path()), last);
}

// ---- The queue list model ----------------------------------------------------

TEST(QueueModelRoles, NamesNumbersAndInvalidRequests) {
    auto b = started();
    QueueModel* m = b->queueModel();
    const QHash<int, QByteArray> names = m->roleNames();
    const char* expected[] = {"name", "displayName", "path", "checked", "state", "stateText", "note",
                              "dest", "destIsDefault", "overridden", "renamed", "bytesText", "collides",
                              "tracks", "fxText", "hasReport", "sharedWith", "overrideCount",
                              "overridesText", "marked", "pending"};
    ASSERT_EQ(names.size(), 21);
    // Role numbers are pinned to their names: the 21 roles run from 257, one above Qt::UserRole,
    // to 277. A role added in the middle shifts the ones after it and fails here.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(names.value(257 + i), expected[i]) << 257 + i;

    vadodo::QueueRow pending = row_of("/s/Song.ptx");
    pending.provisional = true;
    pending.name_override = "Take 2";
    pending.overrides = {{"output.suffix", " v2"}};
    b->editQueueForTest().rows.push_back(pending);
    m->resetAll();
    ASSERT_EQ(m->rowCount(), 1);
    const QModelIndex i = m->index(0);
    // 256 and 278 lie just outside the range of roles, and row 1 is just past the only row. Each
    // must give an invalid value and not a default.
    EXPECT_FALSE(m->data(i, 256).isValid());
    EXPECT_FALSE(m->data(i, 278).isValid());
    EXPECT_FALSE(m->data(m->index(1), 257).isValid());
    EXPECT_EQ(m->data(i, QueueModel::NameRole).toString(), "Song");
    // The shown name is the override plus the row's pinned suffix, "Take 2" and " v2", while
    // NameRole stays with the session file's own stem.
    EXPECT_EQ(m->data(i, QueueModel::DisplayNameRole).toString(), "Take 2 v2");
    EXPECT_EQ(m->data(i, QueueModel::DestRole).toString(), QDir::toNativeSeparators("/s"));
    EXPECT_TRUE(m->data(i, QueueModel::RenamedRole).toBool());
    EXPECT_TRUE(m->data(i, QueueModel::DestIsDefaultRole).toBool());
    EXPECT_EQ(m->data(i, QueueModel::OverrideCountRole).toInt(), 1);
    EXPECT_TRUE(m->data(i, QueueModel::PendingRole).toBool());
    EXPECT_EQ(m->data(i, QueueModel::TracksRole).toInt(), 0);
    EXPECT_EQ(m->data(i, QueueModel::FxTextRole).toString(), "");
    EXPECT_FALSE(m->data(i, QueueModel::HasReportRole).toBool());
    EXPECT_EQ(m->data(i, QueueModel::SharedWithRole).toInt(), 1);

    // The details use other values than the list for the same row: 0 and not 1 for a session
    // queued once, and -1 and not 0 for tracks that are not known. Code that reads one must not
    // assume the numbers of the other.
    const QVariantMap d = b->rowDetails(0);
    EXPECT_EQ(d.value("sharedWith").toInt(), 0);
    EXPECT_EQ(d.value("tracks").toInt(), -1);
    EXPECT_EQ(d.value("plugins").toString(), "");
    EXPECT_TRUE(b->rowDetails(1).isEmpty());
    EXPECT_TRUE(b->rowDetails(-1).isEmpty());
}

TEST(QueueModelRoles, StateTexts) {
    write_file(queue_path(), "/s/R.ptx\t1\t\t\t\t\t2\t\t1\t2\t2 tracks\t308\n");
    auto b = started();
    struct Case {
        int state;
        const char* note;
        QString text;
    } cases[] = {
        {0, "", ""},
        {1, "", QStringLiteral("Checking\u2026")},
        {2, "", QStringLiteral("Ready")},
        {3, "Fades lost", QStringLiteral("Fades lost")},
        {4, "", QStringLiteral("Converted")},
        {5, "It broke", QStringLiteral("It broke")},
        {6, "", QStringLiteral("Converting\u2026")},
        {9, "x", ""},
    };
    // States 3 and 5 show the note, the others a fixed text. State 9 is unknown and gives an empty
    // text even though a note is set.
    for (const Case& c : cases) {
        vadodo::QueueRow r = row_of("/s/Other.ptx");
        r.state = c.state;
        r.note = c.note;
        b->editQueueForTest().rows.push_back(r);
        const int i = static_cast<int>(b->queue().rows.size()) - 1;
        EXPECT_EQ(b->stateText(i), c.text) << c.state;
        EXPECT_EQ(b->queueModel()->data(b->queueModel()->index(i), QueueModel::StateTextRole).toString(), c.text);
    }
    // Row 0 came from the file with the counts "2 tracks", so its text joins counts and note. The
    // rows added in the loop have no counts and show the note alone.
    b->editQueueForTest().rows[0].state = 3;
    b->editQueueForTest().rows[0].note = "Fades lost";
    EXPECT_EQ(b->stateText(0), QStringLiteral("2 tracks\u001fFades lost"));
    // The details put a middle dot where stateText has the control character, since this text is
    // shown as it is.
    EXPECT_EQ(b->rowDetails(0).value("state").toString(), QStringLiteral("2 tracks \u00b7 Fades lost"));
}

TEST(QueueModelRoles, ACachedCheckReportFeedsCountsAndTheFirstProblem) {
    auto b = started();
    vadodo::QueueRow r = row_of("/s/Checked.ptx");
    r.state = 3;
    r.note = "the saved note";
    b->editQueueForTest().rows = {r, row_of("/s/Plain.ptx")};
    SeededReport report;
    report.hasReport = true;
    report.tracks = 1;
    report.plugins = 1;
    report.withSettings = 0;
    report.look = {QStringLiteral("Clip gain lost"), QStringLiteral("Second")};
    // The report is remembered by the session's path, so the second row, which has another path,
    // stays without one.
    b->rememberReport("/s/Checked.ptx", report);
    QueueModel* m = b->queueModel();
    const QModelIndex i = m->index(0);
    // The first entry of look takes the place of the note saved in the row, and the second entry
    // is not shown. One plug-in is written in the singular, while the zero below takes the plural.
    EXPECT_EQ(b->stateText(0), QStringLiteral("1 track \u00b7 1 plug-in, 0 with settings\u001fClip gain lost"));
    EXPECT_EQ(m->data(i, QueueModel::TracksRole).toInt(), 1);
    EXPECT_EQ(m->data(i, QueueModel::FxTextRole).toString(), "1 plug-in, 0 with settings");
    EXPECT_TRUE(m->data(i, QueueModel::HasReportRole).toBool());
    EXPECT_EQ(b->rowDetails(0).value("tracks").toInt(), 1);
    EXPECT_EQ(b->rowDetails(0).value("plugins").toString(), "1 plug-in, 0 with settings");
    report.look.clear();
    report.plugins = 0;
    b->rememberReport("/s/Checked.ptx", report);
    // With nothing left in look the text ends right after the separator. A remembered report rules
    // even when it has no problem to name, so the saved note does not come back.
    EXPECT_EQ(b->stateText(0), QStringLiteral("1 track \u00b7 0 plug-ins, 0 with settings\u001f"));
    EXPECT_FALSE(m->data(m->index(1), QueueModel::HasReportRole).toBool());
}

TEST(QueueModelRoles, ModelStaysConsistentWhileRowsChange) {
    write_file(queue_path(), "/s/A.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n/s/B.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n");
    auto b = started();
    QueueModel* m = b->queueModel();
    QStringList warnings;
    // A message handler is a plain function pointer, so the lambda cannot capture the list; it
    // reaches it through this static pointer.
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& s) {
        if (t != QtDebugMsg && t != QtInfoMsg) sink->append(s);
    });
    {
        // In warning mode the tester reports a broken model signal as a message and lets the test
        // run on. The handler above collects those messages and the last check wants none.
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Warning);
        QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
        SessionQueue& q = b->sessionQueue();
        // Returns a copy, so each call shows the rows as they are at that moment.
        const auto rows = [&q] { return q.queue().rows; };

        const auto ptx = vadodo::SniffResult::session;
        EXPECT_EQ(q.addSessions({"/s/C.ptx", "/s/D.ptx"}, {ptx, ptx}), 2);
        // The second number is the row's place after the move. A, B, C, D becomes B, C, D, A here,
        // and moving 3 to 1 then gives B, A, C, D. A move to the same place or past the end is
        // refused.
        EXPECT_TRUE(q.moveRow(0, 3));
        EXPECT_EQ(rows()[3].path, "/s/A.ptx");
        EXPECT_TRUE(q.moveRow(3, 1));
        EXPECT_EQ(rows()[1].path, "/s/A.ptx");
        EXPECT_FALSE(q.moveRow(2, 2));
        EXPECT_FALSE(q.moveRow(0, 9));

        // Forgets the signals of the moves and additions, so the positions in the list below are
        // those of the three calls that follow.
        changed.clear();
        const std::uint32_t rev = b->queueRev();
        m->verdictChanged(1);
        m->verdictChanged(99);  // outside: nothing
        EXPECT_EQ(b->queueRev(), rev);
        m->runChanged_();
        m->marksChanged_();
        ASSERT_EQ(changed.count(), 3);
        // An empty list of roles means, by Qt's rule, that all roles may have changed. The two
        // calls after it cover rows 0 to 3.
        EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>());
        EXPECT_EQ(changed[1][0].toModelIndex().row(), 0);
        EXPECT_EQ(changed[1][1].toModelIndex().row(), 3);
        EXPECT_EQ(changed[1][2].value<QList<int>>(),
                  (QList<int>{QueueModel::CheckedRole, QueueModel::SharedWithRole, QueueModel::BytesTextRole,
                              QueueModel::DestRole, QueueModel::DestIsDefaultRole, QueueModel::OverriddenRole,
                              QueueModel::RenamedRole, QueueModel::DisplayNameRole, QueueModel::CollidesRole}));

        q.removeRows({0, 1});
        b->restoreDefaults();  // refreshes every row
        vantrel_test::capture_stderr([&] { b->loadQueue(); });  // one reset for the restored rows
        // C and D were left after the removal, and the file still lists A and B, which the load
        // adds: 2 + 2 = 4.
        EXPECT_EQ(m->rowCount(), 4);
        q.clearRows();
        m->runChanged_();  // no rows: nothing
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// What measureRowFiles told for the row (its serial checked), waited for.
QVariantMap measured_files(vantrel_test::WholeApp& b, int row) {
    // The spy exists before the measure is asked for, so an answer cannot slip by. On a timeout
    // the map is empty, and audioExists, which both callers want true, then reads false and fails
    // the test.
    QSignalSpy told(&b, &Backend::rowFilesMeasured);
    b.measureRowFiles(row);
    if (!told.wait(10000)) return {};
    EXPECT_EQ(told.at(0).at(0).toInt(), b.rowSerial(row));
    return told.at(0).at(1).toMap();
}

// The details window's snapshot takes the row's own facts at once and nothing on disk; its files
// are measured beside the window and told with the row's serial.
TEST(QueueModelRoles, SessionDetailsOfFilesOnDisk) {
    const QString proj = vantrel_test::home() + QStringLiteral("/Songs/Tune");
    write_file(proj + QStringLiteral("/Tune.PTX"), QByteArray(1234567, 'x'));
    write_file(proj + QStringLiteral("/Audio Files/a.wav"), QByteArray(2048, 'a'));
    write_file(proj + QStringLiteral("/Audio Files/empty.wav"), QByteArray());
    write_file(proj + QStringLiteral("/Audio Files/sub/b.wav"), QByteArray(1024, 'b'));
    auto b = started();
    b->editQueueForTest().rows.push_back(row_of((proj + QStringLiteral("/Tune.PTX")).toStdString()));
    b->editQueueForTest().rows.push_back(row_of((proj + QStringLiteral("/Gone.ptx")).toStdString()));

    const QVariantMap d = b->rowDetails(0);
    EXPECT_EQ(d.value("name").toString(), "Tune");
    EXPECT_EQ(d.value("fileName").toString(), "Tune.PTX");
    // The format is given in lower case while the file name keeps the case it has on disk.
    EXPECT_EQ(d.value("format").toString(), "ptx");
    EXPECT_EQ(d.value("folder").toString(), QDir::toNativeSeparators(proj));
    EXPECT_FALSE(d.contains("exists")) << "the snapshot looks at nothing on disk";
    // With the default destination the project goes into a folder of its own name beside the
    // session.
    EXPECT_EQ(d.value("output").toString(), QDir::toNativeSeparators(proj + "/Tune/Tune.rpp"));
    EXPECT_TRUE(d.value("ticked").toBool());

    const QVariantMap files = measured_files(*b, 0);
    EXPECT_TRUE(files.value("exists").toBool());
    EXPECT_EQ(files.value("sizeExact").toString(), "1,234,567 bytes");
    EXPECT_EQ(files.value("size").toString(), "1 MB");
    EXPECT_FALSE(files.value("modified").toString().isEmpty());
    EXPECT_TRUE(files.value("audioExists").toBool());
    // 2048 + 1024 = 3072 bytes, the 3 KB below, so the file in the subfolder is included. The
    // empty file is left out of the count.
    EXPECT_EQ(files.value("audioFiles").toInt(), 2);
    EXPECT_EQ(files.value("audioSize").toString(), "3 KB");

    const QVariantMap gone = measured_files(*b, 1);
    EXPECT_FALSE(gone.value("exists").toBool());
    EXPECT_EQ(gone.value("size").toString(), "");
    EXPECT_EQ(gone.value("sizeExact").toString(), "");
    EXPECT_EQ(gone.value("modified").toString(), "");
    EXPECT_EQ(b->rowDetails(1).value("fileName").toString(), "Gone.ptx");
    // The audio folder is looked up from the session's folder, so it is found even though the
    // session file itself is missing.
    EXPECT_TRUE(gone.value("audioExists").toBool());
}

// A measure that does not answer (its files on a share that stopped answering) holds nothing:
// the window goes on, and the answer is told when it comes, for the row it was asked for.
TEST(QueueModelRoles, ASessionsFilesMeasureThatDoesNotAnswerHoldsNothing) {
    auto b = started();
    b->editQueueForTest().rows.push_back(row_of("/s/Held.ptx"));
    struct Held {
        std::mutex lock;
        std::condition_variable changed;
        bool asked = false, go = false;
    };
    // Shared, so the measure's function keeps the lock and the flags alive for as long as it needs
    // them, even if the test's own scope ends first.
    auto held = std::make_shared<Held>();
    b->owners().queue->setFilesMeasureForTest([held](const std::string& path) {
        std::unique_lock<std::mutex> hold(held->lock);
        held->asked = true;
        held->changed.notify_all();
        // Waiting gives the lock free, which lets the test read asked and later set go. The
        // condition is tested before each sleep, so a go that was set early is not missed.
        held->changed.wait(hold, [&] { return held->go; });
        return QVariantMap{{"exists", true}, {"audioFolder", QString::fromStdString(path)}};
    });
    const auto letGo = [held] {
        const std::lock_guard<std::mutex> hold(held->lock);
        held->go = true;
        held->changed.notify_all();
    };
    QSignalSpy told(b.get(), &Backend::rowFilesMeasured);
    b->measureRowFiles(0);
    bool turned = false;
    // This timer can only fire if the event loop is running, so it shows that measureRowFiles
    // returned and left the window's thread free.
    QTimer::singleShot(0, [&] { turned = true; });
    const bool went_on = QTest::qWaitFor([&] { return turned; }, 10000);
    {
        std::unique_lock<std::mutex> hold(held->lock);
        // Waits at most ten seconds, so a measure that never starts fails the check and does not
        // hang the run. The block gives the lock back at its end; letGo takes the same mutex and
        // would block if it were still held.
        held->changed.wait_for(hold, std::chrono::seconds(10), [&] { return held->asked; });
        EXPECT_TRUE(held->asked);
    }
    EXPECT_TRUE(went_on) << "the window's thread waited for the measure";
    EXPECT_EQ(told.count(), 0);
    // The checks before this point do not leave the test when they fail, so the held measure is
    // still released and its thread is not left waiting.
    letGo();
    ASSERT_TRUE(told.wait(10000));
    EXPECT_EQ(told.at(0).at(0).toInt(), b->rowSerial(0));
    // The measure hands back the path it was given, which proves that it was asked about this
    // row's session.
    EXPECT_EQ(told.at(0).at(1).toMap().value("audioFolder").toString(), "/s/Held.ptx");
}

// ---- Video files ---------------------------------------------------------------

TEST(SessionVideos, FoundInTheProjectFolderAlsoFromABackup) {
    const QString proj = vantrel_test::home() + QStringLiteral("/Film");
    for (const char* f : {"Video Files/b.MOV", "Video Files/a.mp4", "Video Files/Z.mkv", "Video Files/notes.txt",
                          "Video Files/clip.mov.bak", "Video Files/sub/c.mov", "Film.ptx",
                          "Session File Backups/Film.bak.001.ptx"})
        write_file(proj + QLatin1Char('/') + QLatin1String(f), "v");
    // A folder with a video's extension, which must not be taken for a video file.
    ASSERT_TRUE(QDir().mkpath(proj + QStringLiteral("/Video Files/folder.mov")));
    const std::string v = (proj + QStringLiteral("/Video Files/")).toStdString();
    // Only files directly in the video folder count, with the extension in any letter case; the
    // text file, the .bak copy and the file in the subfolder are left out. The order is by byte
    // value, so the capital Z comes before the small a.
    const std::vector<std::string> expected = {v + "Z.mkv", v + "a.mp4", v + "b.MOV"};
    // The second session lies one folder deeper, in the backups, and must lead to the same project
    // folder and the same list.
    for (const char* session : {"Film.ptx", "Session File Backups/Film.bak.001.ptx"}) {
        std::vector<std::string> out;
        ptx_session_videos((proj + QLatin1Char('/') + QLatin1String(session)).toStdString(), out);
        EXPECT_EQ(out, expected) << session;
    }
    std::vector<std::string> none;
    // A folder that does not exist and a bare file name without a folder both leave the list as it
    // was, so one empty list serves both calls.
    ptx_session_videos((vantrel_test::home() + QStringLiteral("/Nothing/x.ptx")).toStdString(), none);
    ptx_session_videos("x.ptx", none);
    EXPECT_TRUE(none.empty());
}

// ---- the destination and copy-media switches --------------------------------

TEST(Setters, DestinationModeFolderAndCopyMediaPerMode) {
    auto b = started();
    b->setDestMode(2);
    b->setDestPath(QStringLiteral("  /srv/out\\mixes  "));
    EXPECT_EQ(b->destMode(), 2);
    // Spaces around the path are trimmed and the backslash becomes a slash, before the value is
    // kept or saved.
    EXPECT_EQ(b->destPath(), QStringLiteral("/srv/out/mixes"));
    EXPECT_TRUE(cfg_lines().contains(QStringLiteral("dest.mode = 2"))) << cfg_lines().join('\n').toStdString();
    EXPECT_TRUE(cfg_lines().contains(QStringLiteral("dest.path = /srv/out/mixes")));

    // Copy media is remembered for the mode it was set in, and comes back with that mode.
    const bool folderCopy = b->copyMedia();
    // The test flips whatever the default is, so it does not depend on which way the default goes.
    b->setCopyMedia(!folderCopy);
    EXPECT_EQ(b->copyMedia(), !folderCopy);
    b->setDestMode(1);
    // Read only after the switch to mode 1, so it is that mode's own value. Coming back to each
    // mode later must show its own value again, untouched by the flip made in mode 2.
    const bool besideCopy = b->copyMedia();
    b->setDestMode(2);
    EXPECT_EQ(b->copyMedia(), !folderCopy);
    b->setDestMode(1);
    EXPECT_EQ(b->copyMedia(), besideCopy);

    // Each change is one undo step.
    EXPECT_TRUE(b->canUndo());
}
