// Pro Tools track comments in the project: REAPER has no track comment, so each comment goes
// where --comments puts it: the project notes (the default), the notes of a small empty item
// at the start of its track, or nowhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Run;
struct MixerTables;
struct WriterContext;

// Appends the lines of a comment as REAPER notes take them: CR dropped, LF ends a line, other
// control bytes except tab dropped, a line that is exactly ">" written " >" (it would close the
// block), trailing empty lines removed. Lines are never trimmed.
void split_note_lines(const std::string& text, std::vector<std::string>& out);

// The project's NOTES block with every track comment ("track: first line", continuation lines
// indented); only in project mode and when some track has a comment.
void write_project_notes(const Run& run, const MixerTables& mixer, std::FILE* out);

// The comment item at the end of a track block (item mode only): an empty 2-second item at 0
// named "Pro Tools comment" whose notes hold the comment of the track (by name, else by strip
// name). `number` is the track's identifier seed. Also resets the envelope ACT value and the
// context's ARM flag for the next track, whatever the mode.
void write_note_item(Run& run, WriterContext& context, std::FILE* out, const std::string& name,
                     const std::string& strip_name, uint32_t number);
