// A built session with an alternate playlist on a track and a playlist no track holds,
// converted end to end with alternate takes kept and dropped: the track order, the lanes and
// the items where Pro Tools plays them, and the summary and report counting what the project
// holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/alt_playlist_session.h"
#include "support/end_to_end.h"
#include "support/project_text.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

Converted convert(const TempDir& dir, bool keep_alt_takes) {
    ConvertOptions o = end_to_end_options(dir, write_alt_playlist_session(dir), "AltPlaylists");
    o.keep_alt_takes = keep_alt_takes;
    return run_conversion(o);
}

// The item block of the clip named `clip` inside `track`.
std::string item_block(const std::string& track, const std::string& clip) {
    const size_t name = track.find("      NAME \"" + clip + "\"\n");
    if (name == std::string::npos) return std::string();
    const size_t at = track.rfind("    <ITEM\n", name);
    return track.substr(at, track.find("\n    >\n", name) - at);
}

// The last MUTESOLO line of a track block: the one REAPER keeps.
std::string last_mute_line(const std::string& track) {
    const size_t at = track.rfind("    MUTESOLO ");
    return at == std::string::npos ? std::string() : track.substr(at, track.find('\n', at) - at);
}

const char* const kEmptyTrackLine = "track(s) had no clips and were written empty";

TEST(AltPlaylistEndToEnd, AlternatePlaylistsArriveAsLanesOfTheirTrack) {
    TempDir dir;
    const Converted r = convert(dir, true);
    ASSERT_EQ(r.rc, 0) << r.console;
    expect_sound_project(r.project);
    EXPECT_EQ(track_names(r.project),
              (std::vector<std::string>{"Gtr", "Keys", "Bass", "Old Gtr.01 [alt playlist]"}));

    // Gtr plays its main playlist on lane 0; the alternate sits on lane 1, where it was.
    const std::string gtr = track_block(r.project, "Gtr");
    EXPECT_NE(gtr.find("    FIXEDLANES 9 0 0 0 0\n    LANESOLO 1 0 0 0 0 0 0 0\n    ITEMLANES 2\n"
                       "    LANENAME \"Gtr\" \"Gtr.03\"\n"),
              std::string::npos)
        << gtr;
    struct Placed {
        const char* track;
        const char* clip;
        double position;
        const char* ypos;  // empty on a track without lanes
    } placed[] = {
        {"Gtr", "Gtr", 0.0, "      YPOS 0.000000 0.500000 2\n"},
        {"Gtr", "Gtr_03", kAltTakeStart, "      YPOS 0.500000 0.500000 2\n"},
        {"Keys", "Keys_02", kKeysTakeStart, "      YPOS 0.500000 0.500000 2\n"},
        {"Bass", "Bass", 0.0, ""},
        {"Old Gtr.01 [alt playlist]", "Old Gtr_01", kStrayTakeStart, ""},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.clip);
        const std::string item = item_block(track_block(r.project, p.track), p.clip);
        ASSERT_FALSE(item.empty()) << r.project;
        char position[64];
        std::snprintf(position, sizeof position, "      POSITION %.10f\n", p.position);
        EXPECT_NE(item.find(position), std::string::npos) << item;
        EXPECT_NE(item.find(std::string("/Audio Files/") + p.clip + ".wav\""), std::string::npos);
        if (*p.ypos)
            EXPECT_NE(item.find(p.ypos), std::string::npos) << item;
        else
            EXPECT_EQ(item.find("YPOS"), std::string::npos) << item;
    }
    // Keys plays its empty main playlist: lane 0 is empty, and the track keeps the timebase of
    // its playlists (sample-based, so Time) although only a lane holds clips.
    const std::string keys = track_block(r.project, "Keys");
    EXPECT_NE(keys.find("    LANENAME \"Keys\" \"Keys.02\"\n"), std::string::npos) << keys;
    EXPECT_NE(keys.find("    BEAT 0\n"), std::string::npos) << keys;
    EXPECT_EQ(track_block(r.project, "Bass").find("FIXEDLANES"), std::string::npos);
    // The playlist no track holds never sounded in Pro Tools: its own track, muted.
    EXPECT_EQ(last_mute_line(track_block(r.project, "Old Gtr.01 [alt playlist]")),
              "    MUTESOLO 1 0 0");
    EXPECT_EQ(last_mute_line(gtr), "    MUTESOLO 0 0 0");

    for (const char* line :
         {"  4 tracks, 5 clips, 0 MIDI notes\n",
          "  1 alternate playlist(s) folded into a parent that has no clips of its own\n",
          "  2 alternate playlists matched to their parent track\n",
          "  2 written as REAPER fixed lanes\n",
          "  3 alternate playlists kept as lanes (--drop-alt-takes to leave them out)\n",
          "  1 alternate playlist(s) could not be matched to a parent track by\n",
          "  Item timebase written per track: 3 Time (sample-based), 0 Beats\n"})
        EXPECT_NE(r.console.find(line), std::string::npos) << line << r.console;
    EXPECT_EQ(r.console.find(kEmptyTrackLine), std::string::npos) << r.console;
    for (const char* line : {"4 tracks (4 audio/aux, 0 instrument), 5 clips, 0 MIDI notes\n",
                             "\n  1   Gtr                                    2     0   0\n",
                             "\n  2   Keys                                   1     0   0\n",
                             "\n  3   Bass                                   1     0   0\n",
                             "\n  4   Old Gtr.01 [alt playlist]              1     0   0\n",
                             "  nothing - everything in this session was carried across\n"})
        EXPECT_NE(r.report.find(line), std::string::npos) << line << r.report;
}

TEST(AltPlaylistEndToEnd, DropAltTakesLeavesEveryAlternatePlaylistOut) {
    TempDir dir;
    const Converted r = convert(dir, false);
    ASSERT_EQ(r.rc, 0) << r.console;
    expect_sound_project(r.project);
    EXPECT_EQ(track_names(r.project), alt_playlist_session_tracks());
    EXPECT_EQ(r.project.find("FIXEDLANES"), std::string::npos);
    EXPECT_EQ(r.project.find("Gtr_03"), std::string::npos);
    EXPECT_EQ(r.project.find("Old Gtr_01"), std::string::npos);
    // Keys played nothing in Pro Tools: written empty, with its strip.
    const std::string keys = track_block(r.project, "Keys");
    EXPECT_EQ(keys.find("<ITEM"), std::string::npos) << keys;
    for (const char* line :
         {"  3 tracks, 2 clips, 0 MIDI notes\n",
          "  3 alternate playlists set aside (--drop-alt-takes was given)\n",
          "  1 track(s) had no clips and were written empty, mixer state intact\n"})
        EXPECT_NE(r.console.find(line), std::string::npos) << line << r.console;
    EXPECT_EQ(r.console.find("could not be matched to a parent track"), std::string::npos);
    for (const char* line : {"3 tracks (3 audio/aux, 0 instrument), 2 clips, 0 MIDI notes\n",
                             "\n  1   Gtr                                    1     0   0\n",
                             "\n  2   Keys                                   0     0   0   (empty)\n"})
        EXPECT_NE(r.report.find(line), std::string::npos) << line << r.report;
}

}  // namespace
