// Bus names: the names of the session's buses, found among its length-prefixed texts.
//
// A bus shows up as a text of 3 to 40 bytes. A stereo bus also stores its legs as the name
// followed by ".L" and ".R"; a numbered pair such as "Bus 1-2" is a bus when both of its
// halves ("Bus 1", "Bus 2") are stored too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Appends the bus names found, in ascending byte order.
void read_bus_names(const uint8_t* bytes, uint64_t length, std::vector<std::string>& out);

// Splits a numbered bus pair label "Bus <digits>-<digits>" into "Bus <first>" and
// "Bus <second>". False, with the outputs untouched, for any other label.
bool split_bus_pair_label(const std::string& label, std::string& first, std::string& second);
