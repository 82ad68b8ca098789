/*
 * Dirties a run's settings, figures, problem record and lists, assigns a fresh run over it and
 * expects the starting values back; a second test checks that a problem record keeps its first
 * note.
 */
#include <gtest/gtest.h>

#include "model/options.h"
#include "model/run.h"

TEST(Run, ResetReturnsEveryValueToItsStart) {
    ::Run run;
    // Each value set here differs from the one expected after the reset, such as comments_mode 2
    // against 1, so a setting left over would show.
    ConvertOptions o;
    o.placeholders = false;
    o.aax_slots = false;
    o.prefer_vst3 = false;
    o.kontakt_state = false;
    o.comments_mode = 2;
    o.bypassed_fx_mode = 1;
    o.check_only = true;
    o.no_ara = true;
    run.settings.copy_from(o);
    // The option check_only arrives as dry_run. Without these checks, a copy that did nothing
    // would let the later comparisons pass unnoticed.
    EXPECT_TRUE(run.settings.dry_run);
    EXPECT_FALSE(run.settings.placeholders);
    EXPECT_EQ(run.settings.comments_mode, 2);
    run.session_rate = 44100;
    run.session_tempo = 93;
    run.problem.note("unreadable", "x");
    run.summary_line = "summary tracks=1";
    run.usage_body = "body";
    run.stats.plugin_report_rows.push_back({});
    run.stats.wanted_param_builds.insert("p");
    run.stats.missing_media_count = 3;
    run.plugins.reaper_plugin_list.push_back({});

    // A field added to the run is covered only if it is changed above and compared below.
    run = ::Run{};

    const ::Run& r = run;
    EXPECT_EQ(r.session_rate, 48000.0);
    EXPECT_EQ(r.session_tempo, 120.0);
    EXPECT_TRUE(r.problem.kind.empty());
    EXPECT_TRUE(r.summary_line.empty());
    EXPECT_TRUE(r.usage_body.empty());
    EXPECT_TRUE(r.stats.plugin_report_rows.empty());
    EXPECT_TRUE(r.stats.wanted_param_builds.empty());
    EXPECT_EQ(r.stats.missing_media_count, 0);
    EXPECT_TRUE(r.plugins.reaper_plugin_list.empty());
    // Option-driven settings are back at the option defaults.
    EXPECT_TRUE(r.settings.placeholders && r.settings.aax_slots && r.settings.prefer_vst3 &&
                r.settings.kontakt_state);
    EXPECT_EQ(r.settings.comments_mode, 1);
    EXPECT_EQ(r.settings.bypassed_fx_mode, 0);
    EXPECT_FALSE(r.settings.dry_run || r.settings.no_ara);
    // The defaults of the copy equal the defaults of the options record.
    RunSettings copied;
    // These defaults come through copy_from, those in `r` from a fresh run, so changing a compared
    // default on one side only fails here.
    copied.copy_from(ConvertOptions{});
    EXPECT_EQ(copied.placeholders, r.settings.placeholders);
    EXPECT_EQ(copied.comments_mode, r.settings.comments_mode);
    EXPECT_EQ(copied.prefer_vst3, r.settings.prefer_vst3);
}

TEST(Run, FirstProblemIsKept) {
    ::Run run;
    ProblemRecord& p = run.problem;
    p.note("unreadable", "first");
    p.note("unmatched-tracks", "second");
    EXPECT_EQ(p.kind, "unreadable");
    EXPECT_EQ(p.detail, "first");
}
