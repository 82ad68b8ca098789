// The sample sessions as the block readers see them: their decrypted bytes.
//
//   const testsupport::Bytes s = testsupport::decrypted_corpus_bytes("TestPTX.ptx");
//   ASSERT_FALSE(s.empty());
//   read_something(s.data(), s.size(), ...);
#pragma once
#include <string>
#include <vector>

#include "readers/region_lists.h"
#include "support/session_builder.h"

namespace testsupport {

// The decrypted bytes of a sample session after a full load at 48000 Hz; empty when the session
// does not load. `files`, when given, receives the session's audio files (name and index).
Bytes loaded_corpus_bytes(const std::string& name, std::vector<AudioFileEntry>* files = nullptr);

// The decrypted bytes of a sample session, without reading its lists; empty when it cannot be
// decrypted or decrypts to nothing.
Bytes decrypted_corpus_bytes(const std::string& name);

// The decrypted bytes of a sample session; a test failure (naming the session) when it cannot
// be decrypted.
Bytes expect_decrypted_corpus(const std::string& name);

}  // namespace testsupport
