// Parameter automation of an insert written as REAPER parameter envelopes ("<PARMENV" blocks)
// inside the plug-in's FX entry, and the test of whether an Avid stock insert's stored state
// holds what its REAPER stand-in needs.
//
// Pro Tools numbers an AAX plug-in's parameters its own way; the REAPER number comes from the
// number the parameter itself stores, from a parameter-name table of the build, or from a fixed
// offset known for a few plug-ins. A lane whose number is only a guess is written switched off
// and titled "ASSIGN: " so the user can move it to the right parameter.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "plugins/catalog.h"
#include "model/plugin_record.h"

struct Run;

// The envelopes of every automated parameter of the insert, for the build `row` names (null
// when there is no row). Counts the lanes and carried points in the run state.
void write_param_envelopes(Run& run, FILE* out, const PluginRecord& insert, const CatalogRecord* row);
std::string param_envelopes_text(Run& run, const PluginRecord& insert, const CatalogRecord* row);

// The REAPER number of a Pro Tools parameter index for plug-ins with a fixed offset between the
// two numberings; -1 when the code has none.
int fixed_param_offset(const std::string& code);

// Whether the insert's stored state holds what the REAPER stand-in of its Avid stock processor
// reads (EQ3 and Dyn3: exactly their control values; Channel Strip: its named values).
bool avid_state_fits_standin(const PluginRecord& insert, const uint8_t* data, uint64_t length);
