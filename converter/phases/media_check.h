// The media check after the project is written: every audio file the session lists is looked
// up, the missing ones are named (REAPER searches for them on load and may seem to hang), and
// files found in the session's sibling folders are counted.
#pragma once

struct Run;

class PTFFormat;

void check_media(Run& run, const PTFFormat& ptf);
