// Built sessions that carry the mixer side a user's session has, for whole conversions: a track
// with a chain of inserts of every kind the converter handles, and the REAPER plug-in caches
// that make some of them installed.
//
//   const testsupport::TempDir dir;
//   ConvertOptions o;
//   o.session_path = testsupport::write_insert_chain_session(dir);
//   o.vstini_path = testsupport::write_plugin_caches(dir);
#pragma once
#include <string>
#include <vector>

#include "support/session_builder.h"
#include "support/test_paths.h"

namespace testsupport {

// One insert of the built chain: its plug-in code, what it is, and whether it was bypassed or
// inactive in Pro Tools.
struct ChainInsert {
    const char* code;
    const char* what;
    bool bypassed = false;
    bool inactive = false;
};

// The inserts of the "Chain" track, in chain order: a VST2 and a VST3 plug-in carried with their
// stored state, a CLAP one (state kept in the session, CLAP layout not known), an AAX-only one,
// one known but not installed, a bypassed VST2, one whose state cannot be read, and an inactive
// VST2 last.
const std::vector<ChainInsert>& chain_inserts();

// An insert block (0x1038) of a strip of `channels` channels holding one plug-in chunk of `code`
// with `data`.
BlockNode plugin_insert_node(const std::string& code, const std::string& data,
                             uint8_t channels = 1);

// Writes "Chain.ptx" into `dir`: tracks "Chain" (with chain_inserts() on its strip) and "Dry"
// (a strip with no inserts), one clip each. Returns the session's path.
std::string write_insert_chain_session(const TempDir& dir);

// Writes REAPER's VST cache ("reaper-vstplugins64.ini") listing the VST2 and VST3 builds of the
// chain (not the one left uninstalled) and the CLAP cache beside it; returns the VST cache's path.
std::string write_plugin_caches(const TempDir& dir);

// The stored state the carried plug-ins of the chain hold.
extern const char* const kChainState;

}  // namespace testsupport
