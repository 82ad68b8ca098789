// Writes a copy of a session with bytes added at the end of its decrypted bytes, encrypted again:
//   pad_session <session.ptx> <out.ptx> <size> [bytes, default 5A]
// <size> in MiB, or in KiB with a K after it ("20K"); <bytes> in hex ("5A5A0000"), repeated.
// For measuring the converter's time and memory on long runs of one byte.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader/ptf_format.h"
#include "support/session_builder.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: pad_session <session.ptx> <out.ptx> <MiB | KiB K> [hex bytes]\n");
        return 2;
    }
    PTFFormat session;
    if (session.unxor(argv[1]) != 0 || session.length() == 0) {
        std::fprintf(stderr, "pad_session: %s could not be decrypted\n", argv[1]);
        return 1;
    }
    testsupport::Bytes plain(session.bytes(), session.bytes() + session.length());
    char* unit = nullptr;
    const unsigned long count = std::strtoul(argv[3], &unit, 10);
    const unsigned long bytes = unit && (*unit == 'K' || *unit == 'k') ? count << 10 : count << 20;
    const std::string hex = argc > 4 ? argv[4] : "5A";
    std::vector<uint8_t> pattern;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        pattern.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    if (pattern.empty()) pattern.push_back(0x5A);
    for (unsigned long i = 0; i < bytes; ++i) plain.push_back(pattern[i % pattern.size()]);
    if (!testsupport::write_file(argv[2], testsupport::encrypt_session(plain))) {
        std::fprintf(stderr, "pad_session: %s could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
