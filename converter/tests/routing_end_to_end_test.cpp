// A built session with sends, a keyed insert, a Routing folder, a Basic folder and a VCA, converted end to end:
// the project passes the strict checker, the tracks keep the edit window's order, every receive
// names a track of the project, the folders balance, and the summary and the report count what
// the project holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/end_to_end.h"
#include "support/mix_checks.h"
#include "support/mix_sessions.h"
#include "support/project_checker.h"
#include "support/project_text.h"
#include "support/routing_session.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

Converted convert(const TempDir& dir) {
    ConvertOptions o = end_to_end_options(dir, write_routing_session(dir), "Routing");
    o.vstini_path = write_plugin_caches(dir);  // Verb's keyed insert is installed
    return run_conversion(o);
}

// The fields of the first line of `block` that starts with `head`.
std::vector<std::string> line_of(const std::string& block, const std::string& head) {
    const size_t at = block.find("    " + head + " ");
    if (at == std::string::npos) return {};
    return project_tokens(block.substr(at, block.find('\n', at) - at));
}

TEST(RoutingEndToEnd, SendsFoldersAndVcaHoldTogether) {
    TempDir dir;
    const Converted r = convert(dir);
    ASSERT_EQ(r.rc, 0) << r.console;
    expect_sound_project(r.project);

    // The edit window's order, the Basic folder holding Vox and the Routing folder holding Kick.
    EXPECT_EQ(track_names(r.project), routing_session_tracks());
    EXPECT_EQ(folder_outline(r.project), "Band\n  Vox\nDrums\n  Kick\nVerb\nVCA 1\n");

    // Verb receives both sends of Vox (track 1): the pre-fader one at -6 dB panned 30 % left,
    // the post-fader one at -12 dB with its level and mute automation under it.
    const std::string verb = track_block(r.project, "Verb");
    EXPECT_NE(verb.find("    AUXRECV 1 3 0.5011872336 -0.3 0 0 0 0 0 -1:U 4177951 -1 ''\n"
                        "    AUXRECV 1 0 0.2511886432 0 0 0 0 0 0 -1:U 4177951 -1 ''\n"
                        "    <AUXVOLENV 1\n"),
              std::string::npos)
        << verb;
    EXPECT_NE(verb.find("    <AUXMUTEENV 1\n"), std::string::npos) << verb;
    // Verb's insert is keyed from Kick (track 3): four channels, Kick into channels 3/4.
    EXPECT_EQ(line_of(verb, "NCHAN")[1], "4");
    EXPECT_NE(verb.find("    AUXRECV 3 1 1 0 0 0 0 0 2 -1:U 4177951 -1 ''\n"), std::string::npos)
        << verb;
    // Kick plays into its Routing folder, not into the master.
    EXPECT_EQ(line_of(track_block(r.project, "Kick"), "MAINSEND")[1], "0");
    EXPECT_EQ(read_track_routing(r.project)[2].receives_from, std::vector<int>{3});
    EXPECT_EQ(line_of(track_block(r.project, "Vox"), "MAINSEND")[1], "1");

    // The VCA master carries its fader (-4 dB) and leads the group Vox and Kick follow.
    EXPECT_EQ(line_of(track_block(r.project, "VCA 1"), "VOLPAN")[1], "0.630957");
    const auto lead = line_of(track_block(r.project, "VCA 1"), "GROUP_FLAGS");
    const auto vox = line_of(track_block(r.project, "Vox"), "GROUP_FLAGS");
    ASSERT_FALSE(lead.empty());
    ASSERT_FALSE(vox.empty());
    EXPECT_EQ(vox, line_of(track_block(r.project, "Kick"), "GROUP_FLAGS"));
    EXPECT_NE(lead, vox);
    EXPECT_TRUE(line_of(track_block(r.project, "Verb"), "GROUP_FLAGS").empty());

    for (const char* line :
         {"  2 sends into 0 return tracks\n", "      1 send(s) panned off center, carried\n",
          "  1 send pan automation lane(s) NOT carried: the send keeps its\n",
          "  1 track output(s) routed into the aux that takes their bus\n",
          "  3 send automation points\n", "  1 sidechain key inputs wired to channels 3/4\n", "      \"VCA grp\"  [VCA: VCA 1]  ->  Vox, Kick\n",
          "      1 VCA group(s) written as REAPER VCA links. The master is\n",
          "  2 folder track(s): 1 Routing folder(s) written as REAPER folders whose\n",
          "      1 Basic folder(s) as REAPER folders with nothing in the path.\n"})
        EXPECT_NE(r.console.find(line), std::string::npos) << line << r.console;
    // The folder links were read, and a VCA master is not a strip of an unknown width.
    EXPECT_EQ(r.console.find("folder table could not be read"), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("WARNING"), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("should not happen"), std::string::npos) << r.console;
    EXPECT_NE(r.report.find("\n  6   VCA 1 "), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("NEEDS A LOOK\n  nothing - everything in this session was carried"),
              std::string::npos)
        << r.report;
}

}  // namespace
