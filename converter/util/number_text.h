// Number text for the project file, exactly as printf writes it in the C locale ("%.*f",
// "%.*g", "%d"), made with std::to_chars: the same characters, without printf's cost, which
// dominates writing a project of tens of thousands of items.
#pragma once

#include <cstddef>
#include <string>

// The most characters put_fixed and put_general write: any double in fixed notation with up to
// 17 decimals (309 integer digits, sign, point), with room to spare.
constexpr size_t kNumberRoom = 352;

// Appends `value` as "%.<decimals>f" would.
void append_fixed(std::string& out, double value, int decimals);

// Appends `value` as "%.<digits>g" would ("%g" is six digits).
void append_general(std::string& out, double value, int digits = 6);

// Appends `value` as "%d" / "%lld" would.
void append_int(std::string& out, long long value);

// As append_general, with a shortcut for the whole numbers that "%.<digits>g" writes as plain
// digits (fade shapes, zero offsets): those skip the float formatter.
void append_general_whole(std::string& out, double value, int digits = 6);

// The same texts written at `at`, which has kNumberRoom characters of room, for up to 17
// decimals or digits; each returns the end of what it wrote. They let a caller build a line in
// its own buffer without a string append per number.
char* put_fixed(char* at, double value, int decimals);
char* put_general(char* at, double value, int digits = 6);
char* put_int(char* at, long long value);
char* put_general_whole(char* at, double value, int digits = 6);
