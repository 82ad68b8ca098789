// The finish of a conversion, after the report phase (or the media check when no report was
// built): the closing notes (long clips, the session's recording depth, the media folder, the
// privacy note), the usage-summary body, the --want-params file and the end text of a check.
#pragma once

class PTFFormat;
struct ConvertOptions;
struct SessionModel;

void finish_conversion(const PTFFormat& ptf, const ConvertOptions& options,
                       const SessionModel& model);

// Of the audio placements the closing notes read, keeps only those that can change them (the
// clips over ten minutes and one longest clip) and frees the rest: on a large session the
// list holds tens of megabytes that nothing reads between the reading phase and the end.
void keep_placements_for_closing_notes(const PTFFormat& ptf, SessionModel& model);
