// Which entry of REAPER's plug-in scan cache (the run's reaper_plugin_list) is the installed
// build of a Pro Tools insert, known by its 8-character AAX code (maker code, product code) and
// its catalogue display name; the VST2 build that goes with a catalogue row naming a VST3
// build; and a cache file name put back into the spelling of the product name.
//
// The matcher reads the cache list and the run's prefer_vst3 setting; it changes neither.
#pragma once
#include <string>

#include "plugins/catalog.h"

struct Run;

// The rule texts a match is decided by, in the order the rules are tried.
extern const char* const kRuleIzotope;            // "iZotope code rule"
extern const char* const kRuleIzotopeVst2;        // "iZotope code rule (VST2)"
extern const char* const kRulePreferVst3Compat;   // "VST3 compat id (--prefer-vst3)"
extern const char* const kRulePreferVst3Stem;     // "VST3 by filename stem (--prefer-vst3)"
extern const char* const kRuleVst2Id;             // "VST2 id"
extern const char* const kRuleVst3Compat;         // "VST3 compat id"
extern const char* const kRuleClassIdEnds;        // "VST3 class id ends in the AAX code"
extern const char* const kRuleClassIdHoldsBoth;   // "VST3 class id holds both AAX codes"
extern const char* const kRuleName;               // "name"
extern const char* const kRuleNamePartial;        // "name (partial)"

// The index in reaper_plugin_list of the first entry the first accepting rule finds, with that
// rule's text in `rule`; -1 when no rule accepts an entry (`rule` is then left unchanged).
// `name` is the catalogue display name, or null when the plug-in has no catalogue row; a name
// without letters or digits counts as none.
int match_installed_plugin(Run& run, const std::string& code, const char* name, const char*& rule);
int match_installed_plugin(Run& run, const std::string& code, const char* name);

// The index of the VST2 build that goes with a catalogue row whose ident names a VST3 build
// (and that carries no state prefix or suffix), or -1. 12-character keys are refused.
int find_vst2_build(Run& run, const std::string& key, const CatalogRecord& row);

// A cache file name with each '_' that stands where the short name has neither a letter nor a
// digit put back to that character ("Pro-Q_3.vst3", "Pro-Q 3" -> "Pro-Q 3.vst3"); unchanged
// when it has no extension or its base is not as long as the short name.
std::string restore_file_name(const std::string& file, const std::string& short_name);
