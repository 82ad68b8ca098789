// The program's version as the user and the vendor's service see it.
#pragma once

#include <QString>

inline QString app_version() { return QStringLiteral("1.0.2"); }
