// The finish of a conversion, after the report phase (or the media check when no report was
// built): the closing notes (long clips, the session's recording depth, the media folder, the
// privacy note), the usage-summary body, the --want-params file and the end text of a check.
#pragma once

struct Run;

class PTFFormat;
struct ConvertOptions;
struct SessionModel;

class SessionMemo;

// `memo` is the memo of the session's bytes (null: the readers decode as always).
void finish_conversion(Run& run, const PTFFormat& ptf, SessionMemo* memo,
                       const ConvertOptions& options, const SessionModel& model);
