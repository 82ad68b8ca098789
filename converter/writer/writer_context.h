// What the project writer keeps while it writes one project: the plug-in counts the FX chain
// writer fills and the session facts the blocks share.
#pragma once

#include <set>
#include <string>

#include "plugins/fx_chain.h"
#include "model/plugin_rows.h"

struct FolderLayout;
struct RoutingFacts;
struct SessionModel;

struct WriterContext {
    InsertsByStrip inserts;            // inserts by strip name (none decoded yet: empty)
    CountByKey plugin_instances;
    CountByKey plugins_no_state;
    CountByKey plugins_unrecognized;
    CountByKey plugins_offline_named;
    std::string master_name;           // the master strip's name, the master FX chain's key
    int master_inserts_written = 0;
    // The session model the blocks read (mixer strips, output tracks); null in a bare writer.
    const SessionModel* model = nullptr;
    // Routing and folders, prepared before the first track block; null: no routing, no folders.
    const RoutingFacts* routing = nullptr;
    const FolderLayout* folders = nullptr;
    std::set<std::string> receives_written;  // destinations whose receives a track block wrote
};
