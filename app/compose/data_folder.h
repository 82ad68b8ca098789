// The data folder, made ready before anything is read from it.
#pragma once

#include <QString>

namespace compose {

// An older version's folder moved in, its name's case corrected, the folder made, an old
// sesquin.cfg renamed. Its path.
QString settleDataFolder();

}  // namespace compose
