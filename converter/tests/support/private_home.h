// Every test program runs in a private temporary home: before the first test, HOME and APPDATA
// point at a fresh temporary folder (which is also made the current folder), so REAPER's
// plug-in caches of the machine the tests run on are never read and every machine gives the
// same results. Restored and removed after the last test.
//
// Conversions run inside a test program look for the plug-in tables and caches beside the
// program too; give them private_program_path() as their program path (argv[0]) to keep that
// folder private as well.
#pragma once
#include <string>

namespace testsupport {

// The private home of this test program ("" before the first test starts).
const std::string& private_home();
// A program path inside the private home ("<home>/program/sesquin"; the folder exists, empty).
std::string private_program_path();

}  // namespace testsupport
