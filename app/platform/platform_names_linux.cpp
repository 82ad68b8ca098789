/*
 * Answers with fixed strings; nothing is asked of the system.
 */
#include "platform/platform_names.h"

namespace platform_names {

QString update_platform() { return QStringLiteral("linux-x64"); }

QString usage_os() { return QStringLiteral("linux"); }

}  // namespace platform_names
