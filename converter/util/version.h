// The converter's version and build number, as `--version` prints them.
#pragma once

extern const char* const kSesquinVersion;  // "1.0.2"
extern const int kSesquinBuild;            // 308
