// The GROUP_FLAGS line of a track block: the track's group and VCA memberships as REAPER's
// group masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The most characters put_group_flags writes.
constexpr size_t kGroupFlagsRoom = 16 + 22 * 11;

// Writes "    GROUP_FLAGS" with REAPER's slots up to the last one in use: volume lead and
// follow (slots 0 and 1) from `volume`, mute (4, 5), solo (6, 7), automation mode (12, 13),
// VCA lead (20) and VCA follow (21). Nothing when every mask is 0.
void write_group_flags(std::FILE* out, uint32_t volume, uint32_t vca_lead, uint32_t vca_follow,
                       uint32_t mute, uint32_t solo, uint32_t automode);
// The same line (with its line feed) written at `at`, which has kGroupFlagsRoom characters of
// room; returns its end (`at` itself when every mask is 0).
char* put_group_flags(char* at, uint32_t volume, uint32_t vca_lead, uint32_t vca_follow,
                      uint32_t mute, uint32_t solo, uint32_t automode);
