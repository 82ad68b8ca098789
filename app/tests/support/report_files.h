// The text of a report whose verdict is "needs a look", for the tests of reports and records.
#pragma once

namespace vantrel_test {

inline constexpr char kLookReport[] =
    "source   /s/Song.ptx\n"
    "7 tracks (7 audio/aux, 0 instrument), 3 clips, 0 MIDI notes\n"
    "  2 instance(s) found, 1 written with their settings\n"
    "\nNEEDS A LOOK\n"
    "  placed OFFLINE - named, settings not carried (reasons above):\n"
    "    Pro-Q 3                  x1\n"
    "\nPRIVACY\n";

}  // namespace vantrel_test
