/*
 * Defines both constants; the header's extern gives them external linkage.
 */
#include "util/version.h"

const char* const kSesquinVersion = "1.0.2";
const int kSesquinBuild = 308;
