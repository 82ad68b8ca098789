// Reading the converter's command line into the options record.
#pragma once
#include <string>
#include <vector>

#include "model/options.h"

enum class CommandAction {
    Convert,   // run one conversion (or say that no session was given)
    Help,      // --help / -h met: print the help text
    Version,   // --version met: print the version line
    Learn,     // --learn CHAIN AAXSIGN given
    Unknown,   // an unknown option, or a value option without its value
};

struct CommandLine {
    CommandAction action = CommandAction::Convert;
    ConvertOptions options;
    std::vector<std::string> positional;   // words naming the session, in order
    std::string unknown_word;
    std::string learn_chain;
    std::string learn_sign;
    bool progress = false;                 // --progress
    bool convert_twice = false;            // --convert-twice
    bool pause_on_exit = false;            // as set when the scan ended
    bool dump_corpus_given = false;
    std::string dump_corpus_dir;
    // One console text per option value the converter does not take (the default is used),
    // naming the values it takes.
    std::vector<std::string> value_notes;
};

// Scans the words after the program name once, left to right. --help, -h and --version end the
// scan where they stand; so does an unknown option. `pause_start` is the pause setting before
// the scan. The session path is not joined here.
CommandLine parse_command_line(const std::vector<std::string>& args, bool pause_start);

// A --tempo word as a tempo: read as a decimal number (no number reads as 0); a value that is
// not finite or not above 0 and at most 999 BPM counts as no tempo (0).
double parse_tempo_word(const std::string& word);

// Joins the positional words into the session path: the longest run of words (earliest first
// among runs of one length) that, joined with single spaces, names an existing file that opens
// for reading; otherwise all words joined. Empty for no words.
std::string join_session_words(const std::vector<std::string>& words);

// The --convert-twice second output: the output path's stem + "-2nd.rpp", where the stem drops
// the text from the last "." on unless that dot lies in a folder name or there is none.
std::string second_pass_output_path(const std::string& output_path);
