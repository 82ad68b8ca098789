// The finish of a conversion: the closing notes in their order (also on a check run), the long
// clips note, the usage body built only with --usage-json (also under --check), and the
// --want-params file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "loader/ptf_format.h"
#include "cli/convert_session.h"
#include "phases/closing_notes.h"
#include "report/finish.h"
#include "model/run.h"
#include "model/session_model.h"
#include "platform/platform.h"
#include "support/console_capture.h"
#include "support/conversion.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::TempDir;

namespace {

// These texts are compared byte for byte, with their line breaks and indents, so a change of
// wording in the closing notes has to be made here too.
const char* const kPrivacyLocal =
    "\n  PRIVACY: this program contains no network code. No information\n"
    "      about this session was transmitted from this computer: no\n"
    "      upload, no telemetry, no usage reporting. A report reaches\n"
    "      vantrel only when it is attached to an email and sent.\n";
const char* const kPrivacyShared =
    "\n  PRIVACY: this program contains no network code. It wrote an\n"
    "      anonymous summary of this conversion (counts, and which plug-ins\n"
    "      converted how) for vantrel to send, because usage summaries are on\n"
    "      in Help > App settings (\"Show the last summary sent\" there says\n"
    "      whether it went). The summary holds no track, clip or file\n"
    "      names, no paths and no audio. Nothing else about this session\n"
    "      left this computer. A report reaches vantrel only when it is\n"
    "      attached to an email and sent.\n";
const char* const kCheckEnd =
    "\n  --check: nothing was written. The lines above are what a real\n"
    "      conversion of this session would produce.\n";
// Takes the place of kCheckEnd when a check run also writes its report, since "nothing was
// written" would then be untrue.
const char* const kCheckEndWithReport =
    "\n  --check: nothing but the report was written. The lines above are what a real\n"
    "      conversion of this session would produce.\n";

using testsupport::read_text;

using testsupport::write_kick_session;

// The wording depends on whether clips lie outside the folder: "every other" is expected once
// clips_outside_audio_dir is above 0, as in LongClipsNoteAndWantedParameters.
std::string media_lines(const std::string& folder, bool every_other) {
    return std::string("  Media folder written into ") + (every_other ? "every other " : "every ") +
           "FILE line:\n      " + folder +
           "\n  If REAPER shows OFFLINE, that path is wrong - re-run with\n"
           "      --audio-dir \"<the folder your .wav files are really in>\"\n";
}

// The size test must come first. For a text shorter than the tail the unsigned difference would
// wrap round, and compare would throw for a start beyond the end.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(Finish, ClosingNotesEndEveryRunAndACheckSaysNothingWasWritten) {
    TempDir dir;
    const std::string session = write_kick_session(dir);
    // The note prints the folder as an absolute path, so the expected text needs the same form.
    const std::string folder = absolute_path(dir.file("Audio Files"));
    struct Case {
        bool check, shared;
        bool report;  // --report; a check then writes its report and nothing else
        std::string tail;
    };
    const Case cases[] = {
        {false, false, false, media_lines(folder, false) + kPrivacyLocal},
        {true, false, false, media_lines(folder, false) + kPrivacyLocal + kCheckEnd},
        {true, true, false, media_lines(folder, false) + kPrivacyShared + kCheckEnd},
        {true, false, true, media_lines(folder, false) + kPrivacyLocal + kCheckEndWithReport},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ConvertOptions options;
        options.session_path = session;
        // A stem of its own for each case keeps the files apart: p0.rpp from the real conversion
        // cannot be taken for output of the check run, which looks for p1.rpp.
        const std::string stem = dir.file("p" + std::to_string(n++));
        options.output_path = stem + ".rpp";
        options.check_only = c.check;
        options.usage_shared = c.shared;
        options.write_report = c.report;
        testsupport::ConsoleCapture quiet;
        ApiResult result;
        ASSERT_EQ(convert_session(options, &result, nullptr), 0);
        // Only the end is compared, which also proves that nothing is printed after the closing
        // notes; what comes before them is left open.
        EXPECT_TRUE(ends_with(result.console_text, c.tail)) << result.console_text;
        // The report depends on its option alone and the project on the check alone, so the last
        // case leaves a report and no project.
        EXPECT_EQ(std::filesystem::exists(stem + "-vantrel-report.txt"), c.report);
        EXPECT_EQ(std::filesystem::exists(options.output_path), !c.check);
    }
}

// The report is written before vantrel tries to send the summary, so it may say only that the
// summary is there to be sent, and where the user sees whether it went.
TEST(Finish, ReportPrivacyClaimsNoSendThatMayNotHappen) {
    TempDir dir;
    const std::string session = write_kick_session(dir);
    struct Case {
        bool shared;
        const char* says;
    };
    const Case cases[] = {
        {false, "This conversion sent nothing from this computer"},
        {true, "for vantrel to send, because\n  usage summaries are on in Help > App settings\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ConvertOptions options;
        options.session_path = session;
        options.output_path = dir.file("r" + std::to_string(n++) + ".rpp");
        options.write_report = true;
        options.usage_shared = c.shared;
        testsupport::ConsoleCapture quiet;
        ApiResult result;
        ASSERT_EQ(convert_session(options, &result, nullptr), 0);
        ASSERT_FALSE(result.report_path.empty());
        const std::string report = read_text(result.report_path);
        // Cuts off what stands before the heading, so the searches below cannot match the earlier
        // sections. If the heading is missing, find gives npos and substr throws, which fails the
        // test.
        const std::string privacy = report.substr(report.find("\nPRIVACY\n"));
        EXPECT_NE(privacy.find(c.says), std::string::npos) << privacy;
        // Neither wording may appear in either case, shared or not, as both would state a sending
        // that has not happened when the report is written.
        EXPECT_EQ(privacy.find("vantrel sends"), std::string::npos) << privacy;
        EXPECT_EQ(privacy.find("was sent"), std::string::npos) << privacy;
        if (c.shared)
            EXPECT_NE(privacy.find("\"Show the last summary sent\"\n  there says whether it went."),
                      std::string::npos)
                << privacy;
    }
}

TEST(Finish, UsageBodyOnlyWithUsageJsonAndAlsoUnderCheck) {
    ::Run run;
    TempDir dir;
    ConvertOptions options;
    options.session_path = write_kick_session(dir);
    options.check_only = true;
    testsupport::ConsoleCapture quiet;
    // The run is passed in by the caller because the usage body is read from it afterwards; no
    // ApiResult is asked for.
    ASSERT_EQ(convert_session(options, nullptr, nullptr, &run), 0);
    // Without a path for the usage file no body is built, although the conversion itself
    // succeeded.
    EXPECT_EQ(run.usage_body, "");
    options.usage_json_path = dir.file("usage.json");
    ASSERT_EQ(convert_session(options, nullptr, nullptr, &run), 0);
    // rfind with start 0 can match only at the very beginning, so this is a test for a prefix. The
    // body starts with a key and not with an opening brace.
    EXPECT_EQ(run.usage_body.rfind("\"session\":{\"pt_saved_by\":\"unstated\",", 0), 0u)
        << run.usage_body;
    EXPECT_FALSE(std::filesystem::exists(options.usage_json_path));  // main writes the file
}

TEST(Finish, PlacementsKeptForTheNotesGiveTheSameNotes) {
    ::Run run;
    TempDir dir;
    testsupport::SessionSpec spec;
    // 660 seconds at 48000 samples a second: a source of 11 minutes, above the ten-minute limit of
    // the note.
    spec.audio_files = {{"Long.wav", 48000LL * 660}};
    const std::string session = dir.file("Long.ptx");
    ASSERT_TRUE(testsupport::write_file(session, testsupport::session_file_bytes(spec)));
    PTFFormat ptf;
    ASSERT_EQ(ptf.load(session, 48000), 0);
    // Gives the closing text for a model. Each call has its own Run and capture, so neither counts
    // nor text from one call can reach the next and make two results differ.
    const auto notes = [&](const SessionModel& model) {
        ::Run run;
        run.media.audio_dir = "/media/Audio Files";
        testsupport::ConsoleCapture console;
        finish_conversion(run, ptf, nullptr, ConvertOptions{}, model);
        return console.text();
    };
    // Seconds of each placement: none long, one long among short ones, several long ones with
    // the longest in the middle, equal longest ones, one just over ten minutes.
    const std::vector<std::vector<int64_t>> cases = {
        {30, 0, 12}, {5, 601, 30}, {700, 900, 650, 10}, {620, 620, 3}, {0}, {601}};
    for (const auto& seconds : cases) {
        SessionModel model;
        for (int64_t s : seconds) {
            TrackRegionRecord placement;
            // The extra sample gives the 0-second entries a length of 1 and keeps the others off
            // whole seconds: 601 becomes 28848001 samples.
            placement.region.length = 48000 * s + 1;
            model.regions.audio_placements.push_back(placement);
        }
        // Must be taken before the next call, which shortens the model's own list.
        const std::string whole = notes(model);
        keep_placements_for_closing_notes(ptf.rate_or_default(), model);
        // An upper bound only: the list may stay as long as it was but must not grow. What has to
        // be kept is settled by the equal notes below.
        EXPECT_LE(model.regions.audio_placements.size(), seconds.size());
        EXPECT_EQ(notes(model), whole) << seconds.size();
    }
    // With no placements there is no longest one to pick, and the list must simply stay empty.
    SessionModel empty;
    keep_placements_for_closing_notes(ptf.rate_or_default(), empty);
    EXPECT_TRUE(empty.regions.audio_placements.empty());
}

// A list freed a part at a time, what the notes need of each part set aside, gives the notes
// the whole list gives, wherever the parts are cut.
TEST(Finish, PlacementsSetAsideByPartsGiveTheSameNotes) {
    TempDir dir;
    testsupport::SessionSpec spec;
    spec.audio_files = {{"Long.wav", 48000LL * 660}};
    const std::string session = dir.file("Long.ptx");
    ASSERT_TRUE(testsupport::write_file(session, testsupport::session_file_bytes(spec)));
    PTFFormat ptf;
    ASSERT_EQ(ptf.load(session, 48000), 0);
    const auto notes = [&](const SessionModel& model) {
        ::Run run;
        run.media.audio_dir = "/media/Audio Files";
        testsupport::ConsoleCapture console;
        finish_conversion(run, ptf, nullptr, ConvertOptions{}, model);
        return console.text();
    };
    // Seconds of each placement: equal longest ones in both parts, a longer one late, long
    // ones on both sides of every cut, none long.
    const std::vector<std::vector<int64_t>> cases = {
        {30, 12, 30, 5}, {5, 12, 40, 3}, {620, 3, 700, 620, 601}, {40, 30, 20, 10}};
    for (const auto& seconds : cases) {
        SessionModel model;
        for (int64_t s : seconds) {
            TrackRegionRecord placement;
            placement.region.length = 48000 * s + 1;
            // The place in the list serves as a mark, so that two placements of equal length can
            // still be told apart in the comparison at the end.
            placement.track_index = static_cast<uint16_t>(model.regions.audio_placements.size());
            model.regions.audio_placements.push_back(placement);
        }
        const std::string whole = notes(model);
        // Runs from 1 to one less than the size, so neither part is empty. Four placements are cut
        // after the first, second and third.
        for (size_t cut = 1; cut < seconds.size(); ++cut) {
            SCOPED_TRACE(cut);
            // A fresh copy for each cut, leaving the model whole for the next one and for the
            // single pass it is compared with.
            std::vector<TrackRegionRecord> list = model.regions.audio_placements;
            std::vector<TrackRegionRecord> kept;
            const double rate = ptf.rate_or_default();
            // Looks at the first cut entries and adds to kept what the notes need of them. The
            // second call passes the same kept, so it gathers from both parts.
            set_aside_placements_for_closing_notes(rate, list, cut, kept);
            std::vector<TrackRegionRecord> rest(list.begin() + static_cast<std::ptrdiff_t>(cut),
                                                list.end());
            set_aside_placements_for_closing_notes(rate, rest, rest.size(), kept);
            SessionModel parts;
            parts.regions.audio_placements = kept;
            // The parts may have set aside more than the whole list needs, for instance a longest
            // one from each, so the gathered list goes through the same reduction as the whole
            // one.
            keep_placements_for_closing_notes(ptf.rate_or_default(), parts);
            SessionModel once = model;
            keep_placements_for_closing_notes(ptf.rate_or_default(), once);
            EXPECT_EQ(notes(parts), whole);
            // Has to hold before the loop, which uses one index for both lists.
            ASSERT_EQ(parts.regions.audio_placements.size(), once.regions.audio_placements.size());
            // Equal notes are not enough: the same placements must survive. In 30, 12, 30, 5 the
            // two longest are equal, and cutting between them must not change which one is kept.
            for (size_t i = 0; i < once.regions.audio_placements.size(); ++i)
                EXPECT_EQ(parts.regions.audio_placements[i].track_index,
                          once.regions.audio_placements[i].track_index);
        }
    }
}

TEST(Finish, LongClipsNoteAndWantedParameters) {
    TempDir dir;
    // An 11-minute source, only listed (no audio written for it).
    testsupport::SessionSpec spec;
    spec.audio_files = {{"Long.wav", 48000LL * 660}};
    const std::string session = dir.file("Long.ptx");
    ASSERT_TRUE(testsupport::write_file(session, testsupport::session_file_bytes(spec)));
    PTFFormat ptf;
    ASSERT_EQ(ptf.load(session, 48000), 0);

    ::Run run;
    run.media.audio_dir = "/media/Audio Files";
    // One clip outside the folder is enough to turn "every FILE line" into "every other FILE line"
    // in the expected text.
    run.stats.clips_outside_audio_dir = 1;
    // Given out of alphabetical order on purpose for the check of the file, which expects Alpha
    // before Zeta.
    run.stats.wanted_param_builds = {"Zeta 1.2", "Alpha 3"};
    SessionModel model;
    // Only 601 seconds is over the limit of 600, so the note counts one clip. 601 / 60 is 10.02,
    // printed as 10.0 min, and the 660 seconds of the source give 11.0 min.
    for (int64_t seconds : {601, 30, 0}) {
        TrackRegionRecord placement;
        placement.region.length = 48000 * seconds;
        model.regions.audio_placements.push_back(placement);
    }
    ConvertOptions options;
    options.want_params_path = dir.file("wanted.txt");

    testsupport::ConsoleCapture console;
    finish_conversion(run, ptf, nullptr, options, model);
    // Takes the text up to the privacy note, so the long clips note must come first and the media
    // folder lines straight after it. The capture goes on through the later calls, so it is read
    // here, after the first one.
    EXPECT_EQ(console.text().substr(0, console.text().find(kPrivacyLocal)),
              "  note: 1 clip(s) over 10 minutes (longest 10.0 min, from a 11.0 min\n"
              "        source). REAPER builds peaks for the whole file on first open --\n"
              "        it can sit on \"loading file\" for a while. That is not a hang.\n" +
                  media_lines("/media/Audio Files", true));
    // One entry to a line in sorted order, with a line break after the last.
    EXPECT_EQ(read_text(options.want_params_path), "Alpha 3\nZeta 1.2\n");
    // The options name no usage file, so finishing directly builds no body either.
    EXPECT_EQ(run.usage_body, "");

    // An empty set still empties the file; without the option no file is touched.
    run.stats.wanted_param_builds.clear();
    // Runs on the file left by the first call, so an empty file now proves that the old two lines
    // were replaced and not kept or added to.
    finish_conversion(run, ptf, nullptr, options, model);
    EXPECT_TRUE(std::filesystem::exists(options.want_params_path));
    EXPECT_EQ(read_text(options.want_params_path), "");
    // The old file has to go first; otherwise the last check could not tell a file left over from
    // one written again.
    std::filesystem::remove(options.want_params_path);
    options.want_params_path.clear();
    finish_conversion(run, ptf, nullptr, options, model);
    EXPECT_FALSE(std::filesystem::exists(dir.file("wanted.txt")));
    run = ::Run{};
}
