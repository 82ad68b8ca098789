// A row's own settings and the queue's settings built over a queue alone, with settings over
// files in memory, a run lock and an undo history whose steps put the queue's rows and the
// settings back: pins and the name suffix, the settings clipboard, the clears, session and
// strip presets, the queue's fields of vantrel.cfg, Restore defaults and settings edits as
// undo steps.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>
#include <string>
#include <vector>

#include "common/run_lock.h"
#include "common/undo_history.h"
#include "editing/queue_editing.h"
#include "editing/queue_settings_edits.h"
#include "editing/row_settings.h"
#include "settings/settings.h"
#include "support/queue_edit.h"
#include "support/queue_stand_in.h"
#include "support/settings_files_stand_in.h"

namespace {

using Pins = std::map<std::string, std::string>;

// The rows' settings over a queue alone. An undo step holds the queue's rows and the marks
// beside the settings' own part, and puts the rows, the settings and the presets back.
struct Rig {
    // An empty cfg leaves vantrel.cfg absent, which is a first start. Both undo callbacks capture
    // this, so a Rig must stay where it was built.
    explicit Rig(const std::string& cfg = std::string()) {
        if (!cfg.empty()) files.text["vantrel.cfg"] = cfg;
        // load() has to come first: takeConfig() hands the queue its fields, such as the
        // destination and the name suffix, out of what was loaded.
        settings.load();
        strip.takeConfig();
        undo.addPart([this](UndoSnapshot& s) {
            q.takeUndoPart(s);
            s.marks = e.marks();
        });
        // The marks are set after the rows, so putting the rows back cannot disturb them. The
        // direction is ignored because undo and redo restore a step in the same way.
        undo.setRestore([this](const UndoSnapshot& step, UndoHistory::Step) {
            q.putBackRows(step.rows);
            e.marks() = step.marks;
            strip.restore(step.settings);
            settings.restorePresets(step.presets);
        });
    }
    // One ticked row per stem, for the session "/s/<stem>.ptx".
    void put_rows(const std::vector<std::string>& stems) {
        // QueueEdit changes the queue without taking an undo step, so a test that sets up its rows
        // this way still starts with steps() at 0.
        for (const std::string& st : stems) vantrel_test::QueueEdit(q).rows.push_back(vantrel_test::ticked_row("/s/" + st + ".ptx"));
    }
    // This is the queue's live list, so a test that keeps the reference sees later edits and undos
    // through it.
    const std::vector<vadodo::QueueRow>& rows() const { return q.queue().rows; }
    // Counts what can be undone: an edit's step adds one and undo() takes one away.
    std::size_t steps() const { return undo.state().undoStack.size(); }
    // A missing file gives an empty list and blank lines are dropped. Spaces at a line's end stay,
    // so an empty suffix reads "output.suffix = ".
    QStringList cfg_lines() const {
        const auto it = files.text.find("vantrel.cfg");
        if (it == files.text.end()) return {};
        return QString::fromStdString(it->second).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // A missing file reads as empty text.
    std::string file(const char* name) const {
        const auto it = files.text.find(name);
        return it == files.text.end() ? std::string() : it->second;
    }

    // Members are built in this order and the later ones take references or pointers to those
    // above: undo needs lock, settings needs files, lock and undo, and own needs nearly all of
    // them. Reordering them would hand out objects not yet built.
    vantrel_test::StandAloneQueue s;
    SessionQueue& q = *s.queue;
    vantrel_test::SettingsFilesStandIn files;
    RunLock lock;
    UndoHistory undo{lock};
    Settings settings{files, lock, undo};
    QueueEditing e{&q, &lock, &undo, QueueEditing::Hooks{}, &settings};
    QueueSettingsEdits strip{q, settings, lock};
    RowSettings own{q, e, settings, strip, lock, undo};
};

// ---- Pins and the settings clipboard ----

TEST(Pins, OverrideAndSuffixTakeTheirSteps) {
    Rig b;
    b.put_rows({"Song", "Other"});
    vantrel_test::QueueEdit(b.q).settings.suffix = "-strip";
    b.own.setRowOverride(0, QStringLiteral("fades.plain"), QString());
    EXPECT_EQ(b.steps(), 1u) << "an unpin of nothing is still a step";
    // There are two rows, so index 9 names none: nothing changes and no step is taken.
    b.own.setRowOverride(9, QStringLiteral("fades.plain"), QStringLiteral("1"));
    EXPECT_EQ(b.steps(), 1u);

    // The semicolon is dropped before the value is stored. The next call's "ab" therefore equals
    // what the row already has.
    b.own.pinRowSuffix(0, QStringLiteral("a;b"));
    EXPECT_EQ(b.own.rowOverride(0, QStringLiteral("output.suffix")), QStringLiteral("ab"));
    b.own.pinRowSuffix(0, QStringLiteral("ab"));
    EXPECT_EQ(b.steps(), 2u) << "the same suffix again takes no step";
    // For the suffix, an empty pin is a setting of its own and not an unpin: row 1 is named
    // "Other" instead of "Other-strip", and it counts as having one override.
    b.own.pinRowSuffix(1, QString());
    EXPECT_EQ(b.steps(), 3u);
    EXPECT_EQ(b.q.queue().project_name(1), "Other") << "an empty pin drops the strip's suffix";
    EXPECT_TRUE(b.own.rowHasOwn(1));
    EXPECT_EQ(b.own.rowOverrideCount(1), 1);
    EXPECT_TRUE(b.own.rowSuffixPinned(1));

    b.own.pinRowSuffix(0, QStringLiteral("x\ty\x1fz"));
    EXPECT_EQ(b.own.rowOverride(0, QStringLiteral("output.suffix")), QStringLiteral("xyz")) << "no control characters";
}

// What the queue file could not keep whole is never pinned, and an empty value unpins; every
// marked row takes the change.
TEST(Pins, KeysAndValuesTheQueueFileCannotKeepAreNotPinned) {
    struct Case {
        const char* what;
        // A value loses the characters that cannot be kept, so "a;b\nc" is pinned as "abc". A key
        // holding such a character is refused whole and the pins stay as they were.
        QString key, value;
        Pins want;  // on both marked rows, which start with {"fades.plain": "1"}
    } cases[] = {
        {"plain pin", QStringLiteral("content.no_click"), QStringLiteral("1"),
         {{"content.no_click", "1"}, {"fades.plain", "1"}}},
        {"value loses its separators and controls", QStringLiteral("output.suffix"), QStringLiteral("a;b\nc"),
         {{"fades.plain", "1"}, {"output.suffix", "abc"}}},
        {"key with =", QStringLiteral("a=b"), QStringLiteral("1"), {{"fades.plain", "1"}}},
        {"key with ;", QStringLiteral("a;b"), QStringLiteral("1"), {{"fades.plain", "1"}}},
        {"key with a control", QStringLiteral("a\tb"), QStringLiteral("1"), {{"fades.plain", "1"}}},
        {"empty key", QString(), QStringLiteral("1"), {{"fades.plain", "1"}}},
        {"empty value unpins", QStringLiteral("fades.plain"), QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig b;
        b.put_rows({"A", "B", "C"});
        // All three rows start with the same pin, so a change that reaches the wrong row, or
        // misses a marked one, shows.
        b.q.setRowOwnSettings({0, 1, 2}, {{"fades.plain", "1"}}, "", "");
        b.e.setMarked(0, true);
        b.e.setMarked(2, true);
        // The call names row 2, but as that row is marked the change goes to both marked rows, 0
        // and 2.
        b.own.setRowOverride(2, c.key, c.value);
        EXPECT_EQ(b.rows()[0].overrides, c.want);
        EXPECT_EQ(b.rows()[2].overrides, c.want);
        EXPECT_EQ(b.rows()[1].overrides, (Pins{{"fades.plain", "1"}})) << "an unmarked row keeps its pins";
    }
}

TEST(Pins, CopyAndPasteReplaceTheTargetsOwnSettings) {
    Rig b;
    b.put_rows({"Song A", "Plain", "M1", "M2"});
    // Row 0 has two pins and a destination; row 2 has a different pin and a report folder. Pasting
    // must therefore both add and take away for the result to match row 0.
    b.q.setRowOwnSettings({0}, {{"content.no_click", "1"}, {"fades.plain", "1"}}, "/dest", "");
    b.q.setRowOwnSettings({2}, {{"master.plain", "1"}}, "", "/reports");
    const auto& rows = b.rows();
    b.own.copyRowSettings(0);
    EXPECT_EQ(b.settings.copiedSettingsText(), QString::fromUtf8("2 settings, a destination, from \u201cSong A\u201d"));

    b.e.setMarked(2, true);
    b.e.setMarked(3, true);
    // Row 3 is marked, so rows 2 and 3 both take the clipboard. Row 2 loses "master.plain" and its
    // report folder because the copied row has neither.
    b.own.pasteRowSettings(3);
    EXPECT_EQ(rows[2].overrides, rows[0].overrides) << "replaced, not merged";
    EXPECT_EQ(rows[2].report_dir_override, "");
    EXPECT_EQ(rows[3].dest_override, "/dest");
    EXPECT_TRUE(rows[1].overrides.empty());
    // One undo gives both rows their former settings back, so the paste was a single step.
    b.undo.undo();
    EXPECT_EQ(rows[2].overrides, (Pins{{"master.plain", "1"}}));
    EXPECT_EQ(rows[2].report_dir_override, "/reports");
    EXPECT_TRUE(rows[3].overrides.empty());

    // Copying a row without settings does not leave the earlier copy in place: the clipboard now
    // holds nothing pinned, and pasting that clears the target.
    b.own.copyRowSettings(1);
    EXPECT_EQ(b.settings.copiedSettingsText(), QString::fromUtf8("nothing pinned, from \u201cPlain\u201d"));
    // This form goes by its list and not by the marks: the undo brought back the marks on rows 2
    // and 3, yet row 2 keeps its settings. Row 42 does not exist and "x" is no number, and neither
    // stops row 0 from being cleared.
    b.own.pasteRowSettingsMany({0, 42, QStringLiteral("x")});
    EXPECT_FALSE(b.own.rowHasOwn(0)) << "an empty clipboard clears";
    EXPECT_TRUE(b.own.rowHasOwn(2)) << "only the listed rows change";
}

TEST(Pins, CustomRowsCountAndWrap) {
    Rig b;
    b.put_rows({"A", "B", "C", "D"});
    {
        // The braces end this edit before the counts below are read.
        vantrel_test::QueueEdit edit(b.q);  // a provisional copy with settings of its own
        edit.rows[2].dest_override = "/d";
        edit.rows[3].overrides = {{"output.suffix", ""}};
        edit.rows[3].provisional = true;
    }
    // Rows 2 and 3 both have settings, but row 3 is provisional and is left out of the count.
    EXPECT_EQ(b.q.customRowCount(), 1);
    // The search starts after the given row and wraps at the end: -1 begins at row 0, and from 2
    // it passes 3, 0 and 1 before reaching 2 again. Row 3 is passed over as provisional.
    EXPECT_EQ(b.own.nextCustomRow(-1), 2);
    EXPECT_EQ(b.own.nextCustomRow(2), 2) << "the only custom row finds itself";
    EXPECT_EQ(b.own.nextCustomRow(3), 2);
    EXPECT_TRUE(b.own.anySettingsIn(3)) << "a provisional row counts here";
    b.e.setMarked(0, true);
    b.e.setMarked(3, true);
    // Row 0 has nothing of its own; it is marked together with row 3, whose settings answer for
    // both.
    EXPECT_TRUE(b.own.anySettingsIn(0));

    b.own.clearAllCustom();
    EXPECT_FALSE(b.own.rowHasOwn(2));
    EXPECT_TRUE(b.own.rowHasOwn(3)) << "provisional rows keep theirs";
}

TEST(Pins, RestoreDefaultsIsOneStepAndResetKeepsPins) {
    Rig b;
    b.put_rows({"A", "B", "C"});
    // Rows 0 and 1 have a pin, a destination and a report folder, while row 2 gets a destination
    // alone. That lets the two resets below be told apart.
    b.q.setRowOwnSettings({0, 1}, {{"fades.plain", "1"}}, "/d", "/r");
    b.q.setRowDestinations({2}, "/d2");
    const auto& rows = b.rows();
    b.e.setMarked(0, true);
    b.e.setMarked(1, true);
    const std::size_t steps = b.steps();
    // Row 1 is marked, so row 0 is restored with it, and the single undo afterwards must bring
    // both back.
    b.own.restoreRowDefaults(1);
    EXPECT_EQ(b.steps(), steps + 1);
    EXPECT_FALSE(b.own.rowHasOwn(0));
    EXPECT_FALSE(b.own.rowHasOwn(1));
    b.undo.undo();
    EXPECT_TRUE(b.own.rowHasOwn(0) && b.own.rowHasOwn(1));

    // Goes for the destinations, in marked and unmarked rows alike. Pins and report folders stay,
    // and the undo stack does not grow.
    b.own.resetAllOverrides();
    EXPECT_EQ(b.steps(), steps);
    EXPECT_EQ(rows[0].dest_override, "");
    EXPECT_EQ(rows[2].dest_override, "");
    EXPECT_EQ(rows[0].report_dir_override, "/r");
    EXPECT_EQ(rows[0].overrides.size(), 1u);
}

// A running conversion holds the clears, the pastes and the session presets off (no step, no
// change); paused, they go through.
TEST(Pins, ARunningConversionHoldsTheRowsSettingsOff) {
    // Each edit, when let through, takes row 0's settings away, so one pair of checks serves them
    // all.
    struct Edit {
        const char* what;
        void (*run)(Rig&);
    } edits[] = {
        {"clear row or marked", [](Rig& b) { b.own.clearRowSettingsOrMarked(0); }},
        {"clear all", [](Rig& b) { b.own.clearAllCustom(); }},
        {"paste", [](Rig& b) { b.own.pasteRowSettings(0); }},
        {"paste many", [](Rig& b) { b.own.pasteRowSettingsMany({0}); }},
        {"session preset", [](Rig& b) { b.own.applyPreset(QStringLiteral("Empty"), true, 0); }},
        {"session preset cleared", [](Rig& b) { b.own.clearPreset(true, 0); }},
    };
    for (const Edit& edit : edits) {
        for (const bool paused : {false, true}) {
            SCOPED_TRACE(std::string(edit.what) + (paused ? " (paused)" : ""));
            Rig b;
            b.put_rows({"A", "B"});
            // The clipboard and the preset "Empty" are both taken from row 1, which has no
            // settings. Pasting or applying either one therefore clears row 0, just as the clears
            // do.
            b.own.copyRowSettings(1);
            b.settings.savePreset(QStringLiteral("Empty"), true, &b.rows()[1]);
            // Gives row 0 something to lose; without this pin a held edit and one that went
            // through would look alike.
            b.q.setRowPin({0}, "fades.plain", "1");
            // Counted only now, so that a step taken while setting up is not mistaken for one of
            // the edit's.
            const std::size_t steps = b.steps();
            // Set after the preparations, which the lock could otherwise hold off. Pausing leaves
            // the conversion on, so the two states differ in the pause alone.
            b.lock.setConverting(true);
            b.lock.setPaused(paused);
            edit.run(b);
            EXPECT_EQ(b.own.rowHasOwn(0), !paused);
            EXPECT_EQ(b.steps(), paused ? steps + 1 : steps);
        }
    }
}

// ---- Presets ----

TEST(Presets, SessionPresetAppliesToTheMarkedRowsAndIsActive) {
    Rig b;
    b.put_rows({"A", "B", "C"});
    // The preset saved from this row has two pins and a report folder. Its change count is 2, for
    // the click switch and the folder, since the empty suffix adds nothing.
    b.q.setRowOwnSettings({0}, {{"content.no_click", "1"}, {"output.suffix", ""}}, "", "/r");
    const auto& rows = b.rows();
    b.own.savePreset(QStringLiteral("Quiet"), true, 0);
    EXPECT_EQ(b.own.activePreset(true, 0), QStringLiteral("Quiet"));
    EXPECT_EQ(b.settings.presetChangeCount(QStringLiteral("Quiet"), true), 2) << "an empty suffix is not counted";
    EXPECT_EQ(b.settings.presetSummary(QStringLiteral("Quiet"), true),
              QString::fromUtf8("Leave out Click tracks: on \u00b7 a report folder"));

    // The preset has no destination, so row 1 is given one to show that applying it replaces a
    // row's settings and does not merge with them.
    b.q.setRowDestinations({1}, "/elsewhere");
    b.e.setMarked(1, true);
    b.e.setMarked(2, true);
    // The space before the name is ignored when the preset is looked up. Row 2 is marked, so rows
    // 1 and 2 both take the preset.
    b.own.applyPreset(QStringLiteral(" Quiet"), true, 2);
    EXPECT_EQ(rows[1].overrides, rows[0].overrides);
    EXPECT_EQ(rows[1].dest_override, "") << "what the preset lacks is cleared";
    EXPECT_EQ(b.own.activePreset(true, 2), QStringLiteral("Quiet"));
    // Row 1 gets its destination back and so no longer matches the preset.
    b.undo.undo();
    EXPECT_EQ(rows[1].dest_override, "/elsewhere");
    EXPECT_EQ(b.own.activePreset(true, 1), QString());

    // Row 0 is unmarked, so it alone is cleared.
    b.own.clearPreset(true, 0);
    EXPECT_FALSE(b.own.rowHasOwn(0));
}

TEST(Presets, StripPresetMatchesKeyByKeyAndUndoGivesTheListBack) {
    // "clips.pt_theme" is in the file but is no strip key, so the saved preset must leave it out.
    // The other four keys keep their text as stored, the empty suffix included.
    Rig b("# vantrel configuration\n#\ncontent.no_click = true\nclips.pt_theme = 1\nfades.plain = false\n"
          "media.share_audio = true\noutput.suffix = \n");
    b.own.savePreset(QStringLiteral("Clicks"), false, -1);
    ASSERT_EQ(b.settings.presets().size(), 1u);
    EXPECT_EQ(b.settings.presets()[0].values, (Pins{{"content.no_click", "true"},
                                                    {"fades.plain", "false"},
                                                    {"media.share_audio", "true"},
                                                    {"output.suffix", ""}}))
        << "only strip keys, as stored";
    EXPECT_EQ(b.own.activePreset(false, -1), QStringLiteral("Clicks"));

    // Clearing removes "content.no_click" from the settings instead of storing false. "Clicks"
    // still holds that key, so it stops being the active preset.
    b.own.clearPreset(false, -1);
    EXPECT_EQ(b.own.activePreset(false, -1), QString()) << "a key the settings lack does not match";
    b.own.savePreset(QStringLiteral("Fresh"), false, -1);
    EXPECT_EQ(b.settings.presetChangeCount(QStringLiteral("Fresh"), false), 1);
    EXPECT_EQ(b.own.activePreset(false, -1), QStringLiteral("Fresh")) << "what a fresh install has";
    b.own.applyPreset(QStringLiteral("Clicks"), false, -1);
    EXPECT_EQ(b.own.activePreset(false, -1), QStringLiteral("Clicks"));
    EXPECT_TRUE(b.settings.flag("content.no_click", false));
    // Takes back the apply and lands on the cleared settings, which "Fresh" was saved from.
    b.undo.undo();
    EXPECT_EQ(b.own.activePreset(false, -1), QStringLiteral("Fresh")) << "the apply was one step";

    const int rev = b.settings.presetRev();
    b.own.savePreset(QStringLiteral("Second"), false, -1);
    // The revision rises when the list of presets changes, so a reader can tell that its copy is
    // out of date.
    EXPECT_GT(b.settings.presetRev(), rev);
    // Removes "Second" from memory and from presets.tsv alike. Three steps are then left: the save
    // of "Clicks", the clear and the save of "Fresh". The undos below take them back in reverse,
    // ending with no presets.
    b.undo.undo();
    EXPECT_EQ(b.settings.findPreset(QStringLiteral("Second"), false), nullptr);
    EXPECT_EQ(b.file("presets.tsv").find("Second"), std::string::npos) << "the file follows the undo";
    b.undo.undo();  // the second save
    b.undo.undo();  // the clear
    b.undo.undo();  // the first save
    EXPECT_TRUE(b.settings.presets().empty());
}

// A strip preset carries the two strip settings the queue keeps: the name suffix and shared
// audio reach the rows' names at once, and clearing the preset gives both their defaults.
TEST(Presets, StripPresetSetsTheQueuesSuffixAndSharedAudio) {
    Rig b("output.suffix = _mix\nmedia.share_audio = false\n");
    b.put_rows({"Song"});
    b.own.savePreset(QStringLiteral("Mix"), false, -1);
    // Puts the suffix and shared audio at their defaults first, so that applying "Mix" has
    // something to change: "Song" becomes "Song_mix" and sharing goes from on to off.
    b.own.clearPreset(false, -1);
    EXPECT_EQ(b.q.queue().project_name(0), "Song");
    EXPECT_TRUE(b.strip.shareAudio());
    // Taken after the clear, so the rise checked below comes from the apply alone.
    const std::uint32_t rev = b.q.rev();
    b.own.applyPreset(QStringLiteral("Mix"), false, -1);
    EXPECT_EQ(b.strip.nameSuffix(), QStringLiteral("_mix"));
    EXPECT_FALSE(b.strip.shareAudio());
    EXPECT_EQ(b.q.queue().project_name(0), "Song_mix");
    EXPECT_GT(b.q.rev(), rev) << "every row reads its name again";
    EXPECT_TRUE(b.cfg_lines().contains(QStringLiteral("media.share_audio = false")));

    // Presets for the strip are held off by a running conversion just as those for a session are.
    b.lock.setConverting(true);
    b.own.clearPreset(false, -1);
    EXPECT_EQ(b.strip.nameSuffix(), QStringLiteral("_mix")) << "not during a run";
}

// ---- The queue's fields of vantrel.cfg ----

TEST(SettingsFile, CopyMediaChoicesPerMode) {
    struct Case {
        const char* name;
        const char* cfg;
        // The copy choices expected for destination modes 0, 1 and 2, in that order.
        bool reaper, beside, folder;
        // It is 1 when the stored mode's choice is to copy and 0 when not. A first start has mode
        // 1, whose choice is off, hence 0; the old file has mode 0, whose default is on, hence 1.
        // Mode 7 has no choice of its own and gives 1.
        int media_mode;  // the queue's copy-media flag for the stored destination mode
    } cases[] = {
        {"defaults (first start)", "", true, false, true, 0},
        {"old file, per-mode keys ignored",
         "media.copy.reaper = false\nmedia.copy.beside = true\nmedia.copy.folder = false\ndest.mode = 0\n",
         true, false, true, 1},
        {"legacy choice seeds all three",
         "media.copy.rev = 2\nmedia.copy_set = true\nmedia.copy = false\ndest.mode = 2\n", false, false,
         false, 0},
        {"legacy seed only without per-mode keys",
         "media.copy.rev = 2\nmedia.copy_set = true\nmedia.copy = false\nmedia.copy.beside = true\n",
         true, true, true, 1},
        {"beside off whatever media.copy says",
         "media.copy.rev = 2\ndest.mode = 1\nmedia.copy.beside = false\nmedia.copy = true\n", true, false,
         true, 0},
        {"mode outside 0..2 keeps copying on",
         "media.copy.rev = 2\ndest.mode = 7\nmedia.copy.reaper = false\nmedia.copy.beside = false\n"
         "media.copy.folder = false\n",
         false, false, false, 1},
    };
    // In these files the per-mode keys count only beside "media.copy.rev = 2"; without it they are
    // passed over for the defaults. The legacy pair fills all three modes only where no per-mode
    // key is present: a lone "media.copy.beside" is enough to leave the other two at their
    // defaults.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig b(c.cfg);
        EXPECT_EQ(b.settings.copyForMode(0), c.reaper);
        EXPECT_EQ(b.settings.copyForMode(1), c.beside);
        EXPECT_EQ(b.settings.copyForMode(2), c.folder);
        EXPECT_EQ(b.q.queue().settings.media_mode, c.media_mode);
    }
}

// The queue's fields come from the file as they were saved, and every save writes them back.
TEST(SettingsFile, TheQueuesFieldsAreReadAndWrittenBack) {
    Rig b("dest.mode = 2\ndest.path = /out\noutput.suffix = _v2\nmedia.share_audio = false\n");
    // A reference to the queue's own settings, where these four values live once the file has been
    // read.
    const vadodo::QueueSettings& qs = b.q.queue().settings;
    EXPECT_EQ(qs.dest_mode, 2);
    EXPECT_EQ(qs.dest_path, "/out");
    EXPECT_EQ(qs.suffix, "_v2");
    EXPECT_FALSE(qs.share_audio);
    // Changed in the queue and not through the settings object, so finding it in the file shows
    // that save() asks the queue for its fields instead of writing back what was loaded.
    vantrel_test::QueueEdit(b.q).settings.dest_path = "/elsewhere";
    b.settings.save();
    for (const char* line : {"dest.mode = 2", "dest.path = /elsewhere", "output.suffix = _v2",
                             "media.share_audio = false", "media.copy = true"})
        EXPECT_TRUE(b.cfg_lines().contains(QString::fromUtf8(line))) << line;

    // No vantrel.cfg at all, so the values below are the defaults.
    Rig fresh;
    EXPECT_EQ(fresh.q.queue().settings.dest_mode, 1) << "beside the session by default";
    EXPECT_TRUE(fresh.q.queue().settings.share_audio);
}

// ---- Restore defaults and settings edits as undo steps ----

TEST(Setters, RestoreDefaultsClearsTheStripOnly) {
    Rig b("media.copy.rev = 2\ncontent.no_click = true\nfx.prefer_clap = true\ncomments.mode = 2\n"
          "color.no_clip = true\nmedia.share_audio = false\noutput.reveal_folder = false\n"
          "notify.on_finish = false\noutput.suffix = _rpp\nclips.pt_theme = 2\ndest.mode = 2\n"
          "dest.path = /out\nmedia.copy.folder = false\nlibrary.sort = 1\nui.theme = light\n"
          "converter.path = /opt/sesquin\n");
    // The spies are set after the Rig is built, so loading the file is not counted.
    QSignalSpy queue_changed(&b.q, &SessionQueue::queueChanged);
    QSignalSpy settings_changed(&b.strip, &QueueSettingsEdits::settingsChanged);
    const std::uint32_t rev = b.q.rev();
    b.strip.restoreDefaults();
    const QStringList lines = b.cfg_lines();
    // A default is kept here by the key's absence. The space after each key stops a longer key
    // with the same beginning from matching.
    for (const QString& l : lines) {
        EXPECT_FALSE(l.startsWith("content.no_click ")) << l.toStdString();
        EXPECT_FALSE(l.startsWith("fx.prefer_clap ")) << l.toStdString();
        EXPECT_FALSE(l.startsWith("comments.mode ")) << l.toStdString();
        EXPECT_FALSE(l.startsWith("color.no_clip ")) << l.toStdString();
    }
    // Two groups: the first four are strip settings written out with their defaults, though the
    // file had other values. From "clips.pt_theme" on, the lines must come through unchanged.
    for (const char* kept : {"media.share_audio = true", "output.reveal_folder = true", "notify.on_finish = true",
                             "output.suffix = ", "clips.pt_theme = 2", "dest.mode = 2", "dest.path = /out",
                             "media.copy.folder = false", "library.sort = 1", "ui.theme = light",
                             "converter.path = /opt/sesquin"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(kept))) << kept;
    EXPECT_TRUE(b.q.queue().settings.share_audio);
    EXPECT_TRUE(b.q.queue().settings.suffix.empty());
    EXPECT_GT(b.q.rev(), rev);
    EXPECT_GE(queue_changed.count(), 1);
    // Several keys change, yet the window is told once and a single step is taken.
    EXPECT_EQ(settings_changed.count(), 1);
    EXPECT_EQ(b.steps(), 1u);
}

TEST(SettingsEdits, WritingASettingsOwnValueLeavesTheHistoryAlone) {
    Rig b;
    b.settings.setInt("comments.mode", 0);  // absent reads 0, but writing "0" is a change of the text
    // Sets the history up by hand with one step each way. The redo step is the sensitive one,
    // since a new edit would normally discard it.
    b.undo.undoSteps().resize(1);
    b.undo.redoSteps().push_back({});
    QSignalSpy told(&b.undo, &UndoHistory::changed);
    b.settings.setInt("comments.mode", 0);  // now the same text: no step
    // Shared audio is on and the suffix is empty by default, so neither call changes anything, and
    // both stacks must stay at one step.
    b.strip.setShareAudio(true);             // kept in the queue's settings, already on
    b.strip.setNameSuffix(QString());
    EXPECT_EQ(b.undo.undoSteps().size(), 1u);
    EXPECT_EQ(b.undo.redoSteps().size(), 1u);
    EXPECT_GE(told.count(), 1);  // the taken-back step is announced
}

// The queue's two strip settings: each change one step, saved, with every row's name read
// again; none during a run.
TEST(SettingsEdits, SuffixAndSharedAudioAreStepsAndARunHoldsThemOff) {
    Rig b;
    b.put_rows({"Song"});
    const std::uint32_t rev = b.q.rev();
    b.strip.setNameSuffix(QStringLiteral(" (REAPER)"));
    b.strip.setShareAudio(false);
    // Two spaces stand after the sign: one belongs to the file's format and the other is the
    // suffix's own first character, which must survive saving.
    EXPECT_TRUE(b.cfg_lines().contains("output.suffix =  (REAPER)"));
    EXPECT_TRUE(b.cfg_lines().contains("media.share_audio = false"));
    EXPECT_EQ(b.q.queue().project_name(0), "Song (REAPER)");
    // Each of the two changes raises the revision by exactly one.
    EXPECT_EQ(b.q.rev(), rev + 2);
    EXPECT_EQ(b.steps(), 2u);
    // Takes back the later edit, shared audio, and leaves the suffix alone. One step remains, and
    // the calls made during the run below must not add to it.
    b.undo.undo();
    EXPECT_TRUE(b.strip.shareAudio());
    EXPECT_EQ(b.strip.nameSuffix(), QStringLiteral(" (REAPER)"));

    b.lock.setConverting(true);
    b.strip.setNameSuffix(QStringLiteral("_x"));
    b.strip.setShareAudio(false);
    b.strip.restoreDefaults();
    EXPECT_EQ(b.strip.nameSuffix(), QStringLiteral(" (REAPER)"));
    EXPECT_TRUE(b.strip.shareAudio());
    EXPECT_EQ(b.steps(), 1u);
}

// Undo and redo while a run is paused put the rows of their step back and keep the run's
// settings, which stay locked for the whole run; with no run the step puts them back too.
TEST(SettingsEdits, UndoDuringAPausedRunKeepsTheRunsSettings) {
    struct Edit {
        const char* what;
        void (*run)(Rig&);
        // Gives the setting as text so that one comparison serves a switch, a suffix and a
        // destination, which reads "2/out" for mode 2 and the folder /out.
        std::string (*now)(const Rig&);  // the setting the edit changed, as it reads now
    } edits[] = {
        {"a switch", [](Rig& b) { b.settings.setFlag("content.no_click", true); },
         [](const Rig& b) { return std::string(b.settings.flag("content.no_click", false) ? "on" : "off"); }},
        {"the name suffix", [](Rig& b) { b.strip.setNameSuffix(QStringLiteral("_x")); },
         [](const Rig& b) { return b.q.queue().settings.suffix; }},
        {"the destination", [](Rig& b) { b.e.chooseDestFolder(QStringLiteral("/out")); },
         [](const Rig& b) { return std::to_string(b.q.queue().settings.dest_mode) + b.q.queue().settings.dest_path; }},
    };
    for (const Edit& edit : edits) {
        for (const bool run : {false, true}) {
            SCOPED_TRACE(std::string(edit.what) + (run ? " (paused run)" : ""));
            Rig b;
            b.put_rows({"A"});
            const std::string before = edit.now(b);
            edit.run(b);
            const std::string edited = edit.now(b);
            // If the edit changed nothing, the later checks could not tell a kept setting from one
            // put back.
            ASSERT_NE(edited, before);
            // The edit's step was taken with one row in the queue. This second row makes the undo
            // visible in the rows even when a paused run keeps the setting as it is.
            vantrel_test::QueueEdit(b.q).rows.push_back(vantrel_test::ticked_row("/s/B.ptx"));  // no step of its own
            b.lock.setConverting(run);
            b.lock.setPaused(run);
            ASSERT_TRUE(b.undo.undo());
            EXPECT_EQ(b.rows().size(), 1u) << "the step's rows come back";
            // In a paused run the edited value stays although the rows went back; with no run the
            // value from before the edit returns.
            EXPECT_EQ(edit.now(b), run ? edited : before);
            // Redo brings back the state undo left, with both rows. The setting reads as edited in
            // both cases: a run never let go of it, and otherwise the step puts it back.
            ASSERT_TRUE(b.undo.redo());
            EXPECT_EQ(b.rows().size(), 2u);
            EXPECT_EQ(edit.now(b), edited);
        }
    }
}

TEST(SettingsEdits, UndoOfSettingsKeepsTabThemeTourAndConverter) {
    Rig b("ui.view = 1\nconverter.path = /a\n");
    // Taken before the edits, with start view 1 and no "content.no_click". Of the four changes
    // that follow, only that switch may be undone by restore().
    const UndoSettings before = b.strip.snap();
    b.settings.setFlag("content.no_click", true);
    b.settings.setThemeMode(QStringLiteral("light"));
    b.settings.setTourSeen(true);
    b.settings.setStartView(0);
    b.strip.restore(before);
    EXPECT_FALSE(b.settings.flag("content.no_click", false));
    EXPECT_EQ(b.settings.themeMode(), "light");
    EXPECT_TRUE(b.settings.tourSeen());
    // The snapshot was taken at view 1, so 0 shows that the later choice was kept.
    EXPECT_EQ(b.settings.startView(), 0);
    EXPECT_TRUE(b.cfg_lines().contains("converter.path = /a"));
    // The restored state reaches the file as well: the switch's line is gone while the converter's
    // path is still there.
    EXPECT_FALSE(b.cfg_lines().contains("content.no_click = true"));
}

}  // namespace
