// The converter's plug-in tables beside the program, which a user can edit: learned plug-ins
// (sesquin-plugins.txt, written by learn mode), and parameter-name tables (sesquin-params.tsv,
// sesquin-params-local.tsv or the --params files) that name each parameter of a REAPER build
// by number.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Run;

// One line of sesquin-plugins.txt: the REAPER build that stands for one AAX code.
struct LearnedPluginRow {
    std::string code;          // the AAX code: the first 8 characters of the first field
    std::string display_name;  // the second field, or the code when that is empty
    std::string fx_name;       // the second field unchanged (REAPER's FX name)
    std::string file_name;     // the third field
    std::string ident;         // the fourth field (REAPER's plug-in ident)
    std::string preset_text;   // the eighth field; empty when the line has fewer
};

// The three numbers of a learned line: input pins, output pins, tail word.
struct LearnedPins {
    int32_t pins_in = 2;
    int32_t pins_out = 2;
    int32_t tail_word = 0;
};

// Build text (REAPER FX name) -> parameter number -> parameter name.
using ParamNameMap = std::map<std::string, std::map<int, std::string>>;
// Build text -> variant text -> parameter number -> parameter name.
using ParamVariantMap = std::map<std::string, std::map<std::string, std::map<int, std::string>>>;

// Reads sesquin-plugins.txt beside the program into the run's learned rows, their pins and
// their catalogue rows; returns the number of lines accepted (0 when the file does not open).
int load_learned_plugins(Run& run, const std::string& program_path);
// Reads one parameter table into the run's two parameter maps; returns the rows stored.
int load_param_table(Run& run, const std::string& path);
// For every build with two or more variants, keeps in param_names only the numbers that all
// its variants name alike (with the first variant's names).
void rebuild_param_maps(Run& run);

// The reading phase's table step: the learned plug-ins and the parameter tables (the --params
// files, or the two default tables beside the program when none was given) with their console
// lines, then rebuild_param_maps.
void load_plugin_tables(Run& run, const std::string& program_path,
                        const std::vector<std::string>& param_files);
