/*
 * Answers with fixed strings; nothing is asked of the system.
 */
#include "platform/platform_names.h"

namespace platform_names {

QString update_platform() { return QStringLiteral("windows-x64"); }

QString usage_os() { return QStringLiteral("windows"); }

}  // namespace platform_names
