// The names this build goes by where the system matters: the platform key of update
// manifests and the system named in the usage summary. One implementation per system
// (platform_names_<system>.cpp).
#pragma once

#include <QString>

namespace platform_names {

// The platform key an update manifest names for this build ("linux-x64", "windows-x64").
QString update_platform();

// The system named in the usage summary ("linux", "windows").
QString usage_os();

}  // namespace platform_names
