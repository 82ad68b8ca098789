// The converter's plug-in tables beside the program: learned plug-ins and parameter names.
// This build reads none of them: every loader returns 0.
#pragma once
#include <string>

// Rows read from sesquin-plugins.txt beside the program; 0 when it does not open.
int load_learned_plugins(const std::string& program_path);
// Parameter rows taken from one parameter table; 0 when it does not open or yields none.
int load_param_table(const std::string& path);
// Derives the parameter lookup maps from the tables loaded; called once after the last table.
void rebuild_param_maps();
