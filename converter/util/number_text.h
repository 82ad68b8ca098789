// Number text for the project file, exactly as printf writes it in the C locale ("%.*f",
// "%.*g", "%d"), made with std::to_chars: the same characters, without printf's cost, which
// dominates writing a project of tens of thousands of items.
#pragma once

#include <string>

// Appends `value` as "%.<decimals>f" would.
void append_fixed(std::string& out, double value, int decimals);

// Appends `value` as "%.<digits>g" would ("%g" is six digits).
void append_general(std::string& out, double value, int digits = 6);

// Appends `value` as "%d" / "%lld" would.
void append_int(std::string& out, long long value);

// As append_general, with a shortcut for the whole numbers that "%.<digits>g" writes as plain
// digits (fade shapes, zero offsets): those skip the float formatter.
void append_general_whole(std::string& out, double value, int digits = 6);
