// The application's side of the converter protocol: the command line of one
// conversion, the switches the installed converter lists in its --help text,
// the report file's name, and the parsing of the converter's progress,
// summary and standard-output lines. Plain functions, no process handling.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "appstate.h"
#include "queue_settings.h"

namespace vadodo {

// One parsed "progress S/N word [sub/subs]" line.
struct ConverterProgress {
    int step = 0;       // stage just announced (0 to steps)
    int steps = 0;      // number of stages
    int sub = 0;        // finished part within the stage (0 when none)
    int subs = 0;       // size of that part (0 when none)
    std::string stage;  // stage word

    // (step + sub/subs) / steps, kept within 0 to 1; 0 when steps < 1.
    double fraction() const;
};

// What the converter's standard output says.
struct ConverterOutput {
    std::string written;      // project path from the "Wrote: " line
    std::string error;        // failure line (or the last line when nothing else)
    bool name_taken = false;  // the project was written under another name
    // The folder a "Refused: the folder "<path>" ..." line named (--within): one that is a
    // symbolic link, or another user's (`refused_foreign`); empty when none.
    std::string refused_folder;
    bool refused_foreign = false;
};

// Switches that go to the converter only when its --help text lists them;
// ends with a null entry.
extern const char* const GATED_FLAGS[];

// The project path without its last extension + "-vantrel-report.txt", the end of the stem
// cut off (between UTF-8 sequences) where the file name would pass 255 bytes.
std::string report_path_for(const std::string& project_path);
// The same with "-sesquin-report.txt", the name older converters used.
std::string legacy_report_path_for(const std::string& project_path);

// True when a line of the help text is two spaces and the switch, followed by
// nothing, a space, a tab or a carriage return.
bool help_lists_flag(const std::string& help_text, const std::string& flag);

// A copy of the store with every pinned pair written over it.
Config apply_overrides(const Config& config, const std::map<std::string, std::string>& pins);

// The converter's arguments (without the program name) in their fixed order.
// The queue settings are accepted for the callers' convenience and not read.
std::vector<std::string> converter_args(const Config& config, const QueueSettings& settings,
                                        const std::string& session_path,
                                        const std::string& output_path,
                                        const std::string& audio_dir);
// The same with a session's pinned settings laid over the store.
std::vector<std::string> converter_args(const Config& config, const QueueSettings& settings,
                                        const std::string& session_path,
                                        const std::string& output_path,
                                        const std::string& audio_dir,
                                        const std::map<std::string, std::string>& pins);

// Removes every GATED_FLAGS switch that the help text does not list; all
// other arguments stay, in order.
void drop_unlisted_flags(std::vector<std::string>& args, const std::string& help_text);

// Parses a progress line; on failure `out` is left as it was.
bool parse_progress_line(const std::string& line, ConverterProgress& out);

// Reads the written path, the failure text and the renamed-project mark.
ConverterOutput read_converter_output(const std::string& stdout_text);

// Parses a "warning kind=<kind> <text>" line, the converter's word on the session file itself
// (a file cut short); `text` receives the text. On failure `text` is left as it was.
bool parse_warning_line(const std::string& line, std::string& text);

// Parses a "summary key=value ..." line; on failure `out` is left as it was.
bool parse_summary_line(const std::string& line, std::map<std::string, long>& out);

}  // namespace vadodo
