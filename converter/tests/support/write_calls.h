// The write calls a test's process has made, for tests of how many writes a file takes.
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// The write calls this process has made so far, all its threads together (the system's own
// count); -1 where the system does not keep it.
inline long long write_calls_so_far() {
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value)
        if (key == "syscw:") return value;
    return -1;
}

}  // namespace testsupport
