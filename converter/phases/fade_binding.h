// The clips stage's fades: each fade reference of a playlist bound to the clip edges it sits on,
// as a fade-in, a fade-out or a crossfade (the clips extended under it where their sources
// reach). The sides are mapped to REAPER's shapes by fades.h.
#pragma once

struct Run;
struct ClipsWork;
struct SessionModel;

// Step 12: fades and crossfades bound to the clip edges they sit on.
void bind_fades(Run& run, ClipsWork& work, SessionModel& model);
