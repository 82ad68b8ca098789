// The one-line summary of a run that the desktop application reads as key=digits tokens after
// the report is built ("summary tracks=... clips=... needs_look=...").
#pragma once
#include <string>

struct SummaryCounts {
    int tracks = 0;       // output tracks
    int clips = 0;        // clips written
    int notes = 0;        // MIDI notes written
    int fx = 0;           // plug-in instances found
    int written = 0;      // instances written with their settings
    int needs_look = 0;   // groups listed under NEEDS A LOOK
    bool problem = false; // the run recorded a problem
};

std::string format_summary_line(const SummaryCounts& counts);
