// The converter's plug-in tables beside the program, which a user can edit: learned plug-ins
// (sesquin-plugins.txt, written by learn mode), and parameter-name tables (sesquin-params.tsv,
// sesquin-params-local.tsv or the --params files) that name each parameter of a REAPER build
// by number.
#pragma once

#include "model/plugin_rows.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Run;

// One line of sesquin-plugins.txt that conversions take, with its line number in the file.
struct LearnedLine {
    int number = 0;  // from 1
    LearnedPluginRow row;
    LearnedPins pins;
};

// The lines of the learned-plug-in table at `path` that conversions take, in table order.
// Skipped: blank lines, lines that begin with '#', and lines with fewer than four fields, a
// first field shorter than 8 characters or an empty fourth field. False when it does not open.
bool read_learned_lines(const std::string& path, std::vector<LearnedLine>& lines);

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
