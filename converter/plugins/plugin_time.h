// Positions of plug-in automation in seconds, through the run's session rate and tempo map.
#pragma once

struct Run;

// A position in samples at the session rate (48000 until the session gives one above 0), or in
// ticks (960000 per quarter note) through the run's tempo map, or its single tempo without one.
double position_to_seconds(const Run& run, double position, bool in_ticks);
