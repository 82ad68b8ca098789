// Writes a copy of a session with bytes added at the end of its decrypted bytes, encrypted again:
//   pad_session <session.ptx> <out.ptx> <MiB> [byte, default 0x5A]
// For measuring the converter's time and memory on long runs of one byte.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "loader/ptf_format.h"
#include "support/session_builder.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: pad_session <session.ptx> <out.ptx> <MiB> [byte]\n");
        return 2;
    }
    PTFFormat session;
    if (session.unxor(argv[1]) != 0 || session.length() == 0) {
        std::fprintf(stderr, "pad_session: %s could not be decrypted\n", argv[1]);
        return 1;
    }
    testsupport::Bytes plain(session.bytes(), session.bytes() + session.length());
    const unsigned long mib = std::strtoul(argv[3], nullptr, 10);
    const unsigned long byte = argc > 4 ? std::strtoul(argv[4], nullptr, 0) : 0x5A;
    plain.resize(plain.size() + (mib << 20), static_cast<uint8_t>(byte));
    if (!testsupport::write_file(argv[2], testsupport::encrypt_session(plain))) {
        std::fprintf(stderr, "pad_session: %s could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
