/*
 * Feeds sample sessions to a local PTFFormat and returns copies of its bytes, which therefore
 * outlive the loader.
 */
#include "support/corpus_sessions.h"

#include <gtest/gtest.h>

#include "loader/ptf_format.h"
#include "support/test_paths.h"

namespace testsupport {

Bytes loaded_corpus_bytes(const std::string& name, std::vector<AudioFileEntry>* files) {
    PTFFormat ptf;
    if (ptf.load(corpus_file(name), 48000) != 0 || !ptf.bytes()) return {};
    // Entries are appended, so what the caller's vector already held stays; a failed load adds
    // nothing.
    if (files)
        for (const PTFFormat::AudioFile& f : ptf.audio_files()) files->push_back({f.name, f.index});
    return Bytes(ptf.bytes(), ptf.bytes() + ptf.length());
}

Bytes decrypted_corpus_bytes(const std::string& name) {
    PTFFormat f;
    if (f.unxor(corpus_file(name)) != 0 || f.length() == 0) return {};
    return Bytes(f.bytes(), f.bytes() + f.length());
}

Bytes expect_decrypted_corpus(const std::string& name) {
    PTFFormat ptf;
    // A session that decrypts to nothing still passes here, as long as `unxor` returns 0.
    EXPECT_EQ(ptf.unxor(corpus_file(name)), 0) << name;
    return Bytes(ptf.bytes(), ptf.bytes() + ptf.length());
}

}  // namespace testsupport
