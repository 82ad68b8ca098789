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
