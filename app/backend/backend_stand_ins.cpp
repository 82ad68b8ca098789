// Members of concerns that are not built yet (the background checks, undo and the library
// view), in their simplest working form so the queue can call them. Each moves to its
// own concern's file when that concern is filled, and leaves this file.
#include "backend/backend.h"

void Backend::takeBackUndo() {}

const std::vector<vadodo::SessionEntry>& Backend::libraryView() const { return libraryViewStandIn_; }

std::vector<std::string> Backend::headerAncestors(const std::string&) const { return {}; }
