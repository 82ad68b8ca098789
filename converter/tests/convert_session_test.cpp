// The conversion routine's set-up and the session opening: every refusal with its exact console
// text, with and without a progress receiver, the diagnosis of an unreadable session with its
// problem record, and the damage scan.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "util/console.h"
#include "model/options.h"
#include "loader/ptf_format.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "phases/session_opening.h"
#include "support/console_capture.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::Bytes;
using testsupport::corpus_file;

namespace {

// The console texts, exactly as the desktop application expects them.
const char* const kNoSuchFile =
    "\n  No such file:\n    %s\n\n  If the name has spaces, put it in quotes:\n    sesquin \"My Song.ptx\"\n";
const char* const kNoSuchFileProgress =
    "\n  No such file:\n    %s\n\n  Not converted: the session file was not found. The file may have been moved, renamed or deleted, or its drive is not connected.\n";
const char* const kNotAFile =
    "\n  Could not read: %s\n  Reason: it is not a regular file (a pipe, a socket or a device), so it cannot be read as a session.\n";
const char* const kNotAFileSentence =
    "\n  Not converted: the session is not a regular file, so it cannot be read. Choose the session file itself.\n";
const char* const kOlder =
    "\n  Could not convert: %s\n  Reason: this is an OLDER Pro Tools session format (Pro Tools 5 - 9,\n          .pts or .ptf). This tool converts .ptx sessions (Pro Tools\n          10 and later) only. An older session is refused rather than\n          converted partly, because a partial mix would look finished.\n\n  To convert it: open the session in Pro Tools 10 or later, use\n  File > Save As to save it as a .ptx, and convert that file.\n";
const char* const kOlderSentence =
    "\n  Not converted: this is an older Pro Tools session format (.pts or .ptf). Save the session as a .ptx from Pro Tools 10 or later, then convert that file.\n";
const char* const kRate =
    "\n  Could not read: %s\n  Reason: this session is at %lld Hz, which is outside the range\n          this tool supports (44100 - 192000 Hz).\n\n  The file itself is fine -- it is the rate that is not handled.\n  Re-save the session from Pro Tools at a supported rate, or send\n  this text if you need %lld Hz supported.\n";
const char* const kRateSentence =
    "\n  Not converted: the session is at %lld Hz, outside the supported range (44100 - 192000 Hz).\n";
const char* const kEmpty =
    "\n  Could not read: %s\n  Reason: the file is EMPTY (0 bytes). There is no session in it\n          to convert. If the session folder has a \"Session File\n          Backups\" folder, the newest .ptx in it may convert.\n";
const char* const kEmptySentence =
    "\n  Not converted: the session file is empty (0 bytes), so there is no session to convert.\n";
const char* const kUnreadable = "\n  Could not read: %s\n  Reason: that session %s.  (code %d)\n";
// A reason that asks a question keeps its question mark and takes no full stop.
const char* const kUnreadableAsking = "\n  Could not read: %s\n  Reason: that session %s  (code %d)\n";
const char* const kOfferReport = "\n  vantrel will offer to send this as a problem report.\n";
const char* const kIncomplete =
    "  *** THIS SESSION FILE LOOKS INCOMPLETE ***\n      %llu byte(s) after the last complete block. The file was very\n      likely truncated in a copy or a sync. Tracks, clips and\n      automation may be MISSING from this conversion.\n      Re-copy the .ptx from the original and convert it again.\n";
const char* const kDamaged =
    "  *** THIS SESSION FILE IS DAMAGED ***\n      Its structure breaks at byte %llu, %.0f%% of the way in, as a bad\n      disk or a failed copy leaves it. Tracks, clips, mixer settings\n      and automation after that point may be MISSING or wrong in\n      this conversion. Convert a backup instead if you have one --\n      the newest .ptx in the session's \"Session File Backups\"\n      folder, or a copy from another drive.\n";

std::string fmt(const char* format, ...) {
    char buf[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// Keeps the console quiet while the tests run conversions in-process.
class NullSink : public PtxSink {
public:
    int write(const char*) override { return 0; }
};

class RecordingProgress : public vadodo::Progress {
public:
    std::vector<std::string> steps;
    int step(int done, int total, const char* label) override {
        steps.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + label);
        return 1;
    }
};

struct RunOutcome {
    int rc = -1;
    std::string console;
    std::vector<std::string> steps;
    std::string problem_kind, problem_detail;
};

// Real conversions write their project into a temporary folder, never beside the sample
// sessions.
const testsupport::TempDir& output_dir() {
    static testsupport::TempDir dir;
    return dir;
}

// The console text before the closing summary (which begins with the "Read:" line).
std::string before_summary(const std::string& console) {
    return console.substr(0, console.find("\n  Read:  "));
}

// The stage announcements without the writing stage's per-track steps.
std::vector<std::string> stages(const std::vector<std::string>& steps) {
    std::vector<std::string> out;
    for (const auto& step : steps)
        if (step.rfind("3/6 writing ", 0) != 0) out.push_back(step);
    return out;
}

RunOutcome convert(const std::string& path, bool with_progress, bool check_only = false,
                   ::Run* finished = nullptr) {
    NullSink sink;
    PtxSink* saved = current_sink;
    current_sink = &sink;
    ConvertOptions options;
    options.session_path = path;
    options.check_only = check_only;
    options.output_path = output_dir().file("out.rpp");
    options.overwrite = true;
    ApiResult result;
    RecordingProgress progress;
    RunOutcome out;
    ::Run run;
    out.rc = convert_session(options, &result, with_progress ? &progress : nullptr, &run);
    current_sink = saved;
    out.console = result.console_text;
    out.steps = progress.steps;
    out.problem_kind = run.problem.kind;
    out.problem_detail = run.problem.detail;
    if (finished) *finished = std::move(run);
    return out;
}

Bytes region_test() { return testsupport::read_file(corpus_file("RegionTest.ptx")); }

}  // namespace

TEST(SessionOpening, RefusalsPrintTheirExactTexts) {
    testsupport::TempDir dir;
    const std::string missing = dir.file("missing session.ptx");
    const std::string empty = dir.file("empty.ptx");
    const std::string rate = dir.file("rate.ptx");
    const std::string capital = dir.file("OLD.PTF");
    const std::string disguised = dir.file("disguised.ptx");
    ASSERT_TRUE(testsupport::write_file(empty, {}));
    Bytes raw = region_test();
    raw[1171] = 0x00;  // rate 32000 (0x7D00) in the clear part of the file
    raw[1172] = 0x7D;
    raw[1173] = 0x00;
    ASSERT_TRUE(testsupport::write_file(rate, raw));
    const Bytes old = testsupport::read_file(corpus_file("goodplaylists2.ptf"));
    ASSERT_TRUE(testsupport::write_file(capital, old));
    ASSERT_TRUE(testsupport::write_file(disguised, old));  // older by its header bytes
    const std::string fifo = dir.file("Pipe.ptx");  // opening it would wait for a writer
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        std::string text;      // without a progress receiver
        std::string progress;  // with one
    };
    const std::string pts = corpus_file("Fa_16_48.pts");
    const std::string ptf = corpus_file("goodplaylists2.ptf");
    const std::vector<Case> cases = {
        {missing, fmt(kNoSuchFile, missing.c_str()), fmt(kNoSuchFileProgress, missing.c_str())},
        {dir.path(), fmt(kNoSuchFile, dir.path().c_str()), fmt(kNoSuchFileProgress, dir.path().c_str())},
        {pts, fmt(kOlder, pts.c_str()), fmt(kOlder, pts.c_str()) + kOlderSentence},
        {ptf, fmt(kOlder, ptf.c_str()), fmt(kOlder, ptf.c_str()) + kOlderSentence},
        {capital, fmt(kOlder, capital.c_str()), fmt(kOlder, capital.c_str()) + kOlderSentence},
        {disguised, fmt(kOlder, disguised.c_str()), fmt(kOlder, disguised.c_str()) + kOlderSentence},
        {rate, fmt(kRate, rate.c_str(), 32000LL, 32000LL),
         fmt(kRate, rate.c_str(), 32000LL, 32000LL) + fmt(kRateSentence, 32000LL)},
        {empty, fmt(kEmpty, empty.c_str()), fmt(kEmpty, empty.c_str()) + kEmptySentence},
        {fifo, fmt(kNotAFile, fifo.c_str()), fmt(kNotAFile, fifo.c_str()) + kNotAFileSentence},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RunOutcome plain = convert(c.path, false);
        EXPECT_EQ(plain.rc, 1);
        EXPECT_EQ(plain.console, c.text);
        EXPECT_TRUE(plain.problem_kind.empty());
        RunOutcome with = convert(c.path, true);
        EXPECT_EQ(with.rc, 1);
        EXPECT_EQ(with.console, c.progress);
        EXPECT_EQ(with.steps, (std::vector<std::string>{"0/6 reading"}));
        EXPECT_TRUE(with.problem_kind.empty());
    }
}

TEST(SessionOpening, UnreadableSessionIsDiagnosedAndRecordedAsAProblem) {
    testsupport::TempDir dir;
    const std::string noise = dir.file("noise.ptx");
    const std::string unmarked = dir.file("unmarked.ptx");
    const std::string unparsed = dir.file("unparsed.ptx");
    Bytes random(5000);
    for (size_t k = 0; k < random.size(); ++k) random[k] = static_cast<uint8_t>(k * 7 + 3);
    ASSERT_TRUE(testsupport::write_file(noise, random));
    Bytes raw = region_test();
    raw[0] = 0;
    raw[1] = 'X';  // no header marker: -2
    ASSERT_TRUE(testsupport::write_file(unmarked, raw));
    raw = region_test();
    raw[1167] = 0xFF;  // the rate block's content type: -4, rate 0
    raw[1168] = 0xFF;
    ASSERT_TRUE(testsupport::write_file(unparsed, raw));

    const char* decrypt_reason = "could not be decrypted - is this really a Pro Tools session file?";
    const char* parse_reason = "was decrypted but the contents could not be parsed";
    struct Case {
        std::string path;
        int code;
        const char* reason;
        std::string diagnosis;
    };
    const std::vector<Case> cases = {
        {noise, -1, decrypt_reason, "  Decryption: FAILED\n"},
        {unmarked, -2, "has no readable version marker",
         "  Decryption: OK (40720 bytes)\n  Version byte: 0\n"},
        {unparsed, -4, parse_reason, "  Decryption: OK (40720 bytes)\n  Version byte: 12\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const bool asks = std::string(c.reason).back() == '?';
        const std::string head = fmt(asks ? kUnreadableAsking : kUnreadable, c.path.c_str(), c.reason, c.code);
        RunOutcome plain = convert(c.path, false);
        EXPECT_EQ(plain.rc, 1);
        ASSERT_EQ(plain.console.rfind(head + c.diagnosis, 0), 0u) << plain.console;
        EXPECT_NE(plain.console.find("\n  Please send this text and the .ptx file to "), std::string::npos);
        EXPECT_EQ(plain.console.back(), '\n');
        EXPECT_EQ(plain.problem_kind, "unreadable");
        EXPECT_EQ(plain.problem_detail, fmt("the session %s (code %d)", c.reason, c.code));

        RunOutcome with = convert(c.path, true);
        EXPECT_EQ(with.rc, 1);
        EXPECT_EQ(with.console.rfind(head + c.diagnosis, 0), 0u);
        const std::string offer = kOfferReport;
        ASSERT_GE(with.console.size(), offer.size());
        EXPECT_EQ(with.console.substr(with.console.size() - offer.size()), offer);
        EXPECT_EQ(with.console.find("Not converted: "), std::string::npos);
        EXPECT_EQ(with.problem_kind, "unreadable");
    }
}

TEST(SessionOpening, SessionsThatOpenGoThroughEveryStage) {
    ::Run run;
    testsupport::TempDir dir;
    // Version 13 is refused at first, then loaded with unknown versions allowed by the run's
    // loader.
    Bytes raw = region_test();
    raw[0x3A] = 11;
    const std::string v13 = dir.file("v13.ptx");
    ASSERT_TRUE(testsupport::write_file(v13, raw));

    for (const std::string& path : {corpus_file("RegionTest.ptx"), corpus_file("TestPTX.ptx"),
                                    corpus_file("MetadataFields.ptx"), v13}) {
        SCOPED_TRACE(path);
        RunOutcome with = convert(path, true, false, &run);
        EXPECT_EQ(with.rc, 0);
        EXPECT_EQ(stages(with.steps),
                  (std::vector<std::string>{"0/6 reading", "1/6 clips", "2/6 tracks",
                                            "3/6 writing", "4/6 media", "5/6 report"}));
        EXPECT_EQ(before_summary(with.console), "");
        EXPECT_NE(with.console.find("\n  Wrote: " + output_dir().file("out.rpp") + "\n"),
                  std::string::npos);
        EXPECT_TRUE(with.problem_kind.empty());
    }
    EXPECT_EQ(run.session_rate, 44100.0);  // the last session's own rate
}

TEST(SessionOpening, DamageLineAndWarnings) {
    testsupport::TempDir dir;
    const Bytes raw = region_test();
    // Cut short: the file ends inside a block, 134 bytes after the last block that is whole.
    Bytes cut(raw.begin(), raw.begin() + 19000);
    const std::string truncated = dir.file("truncated.ptx");
    ASSERT_TRUE(testsupport::write_file(truncated, cut));
    // The audio-file list's marker destroyed: the chain of blocks breaks there.
    Bytes broken = raw;
    broken[1461] = 0;
    const std::string damaged = dir.file("damaged.ptx");
    ASSERT_TRUE(testsupport::write_file(damaged, broken));

    RunOutcome intact = convert(corpus_file("RegionTest.ptx"), false, true);
    EXPECT_EQ(intact.rc, 0);
    EXPECT_EQ(before_summary(intact.console), "damage none\n");
    EXPECT_EQ(before_summary(convert(corpus_file("RegionTest.ptx"), false, false).console), "");

    PTFFormat p;
    ASSERT_EQ(p.load(truncated, 48000), 0);
    const DamageVerdict v = scan_session_damage(p.bytes(), p.length(), nullptr);
    ASSERT_EQ(v.kind, DamageVerdict::incomplete);
    ASSERT_EQ(v.trailing, 134u);
    RunOutcome cut_check = convert(truncated, false, true);
    EXPECT_EQ(cut_check.rc, 0);
    EXPECT_EQ(before_summary(cut_check.console),
              "damage incomplete\n" + fmt(kIncomplete, (unsigned long long)v.trailing));
    EXPECT_EQ(before_summary(convert(truncated, false, false).console),
              fmt(kIncomplete, (unsigned long long)v.trailing));

    RunOutcome broken_check = convert(damaged, false, true);
    EXPECT_EQ(broken_check.rc, 0);
    EXPECT_EQ(before_summary(broken_check.console),
              "damage damaged\n" + fmt(kDamaged, 1461ULL, 100.0 * 1461 / 40720));
    EXPECT_NE(broken_check.console.find("breaks at byte 1461, 4% of the way in"), std::string::npos);
}

TEST(SessionOpening, HeaderAndSizeAreCheckedBeforeTheFileIsRead) {
    // Sparse files: a file of zeros and a real session padded, both past the size cap. Neither
    // is read whole (the zeros are not a session, the padded one is too large to be one).
    testsupport::TempDir dir;
    const std::string zeros = dir.file("zeros.ptx");
    const std::string padded = dir.file("padded.ptx");
    ASSERT_TRUE(testsupport::write_file(padded, region_test()));
    ASSERT_TRUE(testsupport::write_file(zeros, Bytes{}));
    const uint64_t past_cap = PTFFormat::kMaxSessionBytes + 1;
    std::filesystem::resize_file(zeros, uint64_t{2} << 30);
    std::filesystem::resize_file(padded, past_cap);

    PTFFormat p;
    EXPECT_EQ(p.load(zeros, 48000), PTFFormat::kNotDecrypted);
    EXPECT_EQ(p.length(), 0u);
    EXPECT_EQ(p.load(padded, 48000), PTFFormat::kTooLarge);
    EXPECT_EQ(p.length(), 0u);
    EXPECT_EQ(p.unxor(padded), PTFFormat::kNotDecrypted);

    const RunOutcome not_session = convert(zeros, false);
    EXPECT_EQ(not_session.rc, 1);
    EXPECT_NE(not_session.console.find("could not be decrypted - is this really a Pro Tools "
                                       "session file?  (code -1)\n  Decryption: FAILED\n"),
              std::string::npos)
        << not_session.console;

    for (const bool with_progress : {false, true}) {
        const RunOutcome large = convert(padded, with_progress);
        EXPECT_EQ(large.rc, 1);
        std::string expected = "\n  Could not read: " + padded + "\n  Reason: the file is " +
                               std::to_string(past_cap) +
                               " bytes, larger than any Pro Tools session.\n          This tool "
                               "reads session files of up to 1 GiB (1073741824 bytes).\n";
        if (with_progress)
            expected += "\n  Not converted: the file is " + std::to_string(past_cap) +
                        " bytes, larger than any Pro Tools session (up to 1 GiB is read).\n";
        EXPECT_EQ(large.console, expected);
        EXPECT_EQ(large.problem_kind, "");
    }
}

TEST(SessionOpening, BytesAfterTheLastBlockAreTrailingData) {
    testsupport::TempDir dir;
    Bytes raw = region_test();
    const size_t whole = raw.size();
    raw.resize(whole + 5000, 0);  // as a copy that pre-allocates and stops short leaves it
    const std::string padded = dir.file("padded.ptx");
    ASSERT_TRUE(testsupport::write_file(padded, raw));
    const std::string plain = dir.file("plain.ptx");
    ASSERT_TRUE(testsupport::write_file(plain, region_test()));

    PTFFormat p;
    ASSERT_EQ(p.load(padded, 48000), 0);
    const DamageVerdict v = scan_session_damage(p.bytes(), p.length(), nullptr);
    EXPECT_EQ(v.kind, DamageVerdict::trailing_data);
    EXPECT_EQ(v.trailing, 5000u);

    const RunOutcome check = convert(padded, false, true);
    EXPECT_EQ(check.rc, 0);
    EXPECT_EQ(before_summary(check.console),
              "damage none\n  note: 5000 byte(s) of trailing data follow the session's last "
              "block. They\n      belong to no block and are left out; the session itself is "
              "whole.\n");
    // The project is the one of the session without the padding.
    ASSERT_EQ(convert(padded, false).rc, 0);
    const std::string from_padded = testsupport::read_text(output_dir().file("out.rpp"));
    ASSERT_EQ(convert(plain, false).rc, 0);
    EXPECT_EQ(from_padded, testsupport::read_text(output_dir().file("out.rpp")));
}

TEST(SessionDamage, ScanOfSmallBuffers) {
    // Too short to scan, no header at all, and a chain that tiles its buffer.
    const Bytes tiny(9, 0x5A);
    EXPECT_EQ(scan_session_damage(tiny.data(), tiny.size(), nullptr).kind, DamageVerdict::none);
    const Bytes zeros(64, 0);
    EXPECT_EQ(scan_session_damage(zeros.data(), zeros.size(), nullptr).kind, DamageVerdict::none);
    Bytes chain = testsupport::encode_block(testsupport::block(0x1000, Bytes(5, 1)));
    const Bytes second = testsupport::encode_block(testsupport::block(0x1001, Bytes(3, 1)));
    chain.insert(chain.end(), second.begin(), second.end());
    EXPECT_EQ(scan_session_damage(chain.data(), chain.size(), nullptr).kind, DamageVerdict::none);
    // A gap of one byte between the two blocks breaks the chain there.
    Bytes gap = testsupport::encode_block(testsupport::block(0x1000, Bytes(5, 1)));
    gap.push_back(0);
    gap.insert(gap.end(), second.begin(), second.end());
    const DamageVerdict v = scan_session_damage(gap.data(), gap.size(), nullptr);
    EXPECT_EQ(v.kind, DamageVerdict::damaged);
    EXPECT_EQ(v.at, 14u);
    // A header whose size runs past the end does not count: what follows the last complete
    // block is reported.
    Bytes tail = chain;
    tail.insert(tail.end(), {0x5A, 0, 0, 0x40, 0, 0, 0, 0, 0, 0});
    const DamageVerdict t = scan_session_damage(tail.data(), tail.size(), nullptr);
    EXPECT_EQ(t.kind, DamageVerdict::incomplete);
    EXPECT_EQ(t.trailing, 10u);
    // Zeros after a whole chain are trailing data; a block header among them that runs past the
    // end makes the file one cut short.
    Bytes zeros_after = chain;
    zeros_after.resize(chain.size() + 12, 0);
    const DamageVerdict z = scan_session_damage(zeros_after.data(), zeros_after.size(), nullptr);
    EXPECT_EQ(z.kind, DamageVerdict::trailing_data);
    EXPECT_EQ(z.trailing, 12u);
    Bytes cut_after_zeros = zeros_after;
    cut_after_zeros.insert(cut_after_zeros.end(), {0x5A, 0, 0, 0x40, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(scan_session_damage(cut_after_zeros.data(), cut_after_zeros.size(), nullptr).kind,
              DamageVerdict::incomplete);
    // A header cut short, 1 to 6 bytes of it (the marker, the block type, the length field),
    // is a block cut short, not trailing data.
    const Bytes next = testsupport::encode_block(testsupport::block(0x1002, Bytes(40, 1)));
    for (size_t k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        Bytes cut = chain;
        cut.insert(cut.end(), next.begin(), next.begin() + static_cast<std::ptrdiff_t>(k));
        const DamageVerdict c = scan_session_damage(cut.data(), cut.size(), nullptr);
        EXPECT_EQ(c.kind, DamageVerdict::incomplete);
        EXPECT_EQ(c.trailing, k);
    }
    // A cut inside a block, right where one of its inner blocks ends.
    const Bytes inner = testsupport::encode_block(testsupport::block(0x1003, Bytes(5, 1)));
    const Bytes outer = testsupport::encode_block(
        testsupport::block(0x1004, Bytes(2, 1), {testsupport::block(0x1003, Bytes(5, 1))}, Bytes(9, 1)));
    Bytes inside = chain;
    inside.insert(inside.end(), outer.begin(),
                  outer.begin() + static_cast<std::ptrdiff_t>(11 + inner.size()));
    const DamageVerdict in = scan_session_damage(inside.data(), inside.size(), nullptr);
    EXPECT_EQ(in.kind, DamageVerdict::incomplete);
    EXPECT_EQ(in.trailing, 11 + inner.size());
}

TEST(SessionDamage, ASessionEndingWithoutItsBlockIndexIsIncomplete) {
    ::Run run;
    // A built session ends with its block index, as Pro Tools writes it; without it, the
    // session was cut right at a block's end. The warning says so in its own words.
    const Bytes whole = testsupport::session_with({});
    EXPECT_EQ(scan_session_damage(whole.data(), whole.size(), nullptr).kind, DamageVerdict::none);
    const Bytes cut(whole.begin(), whole.end() - 11);  // the index is the last 11 bytes
    const DamageVerdict v = scan_session_damage(cut.data(), cut.size(), nullptr);
    EXPECT_EQ(v.kind, DamageVerdict::incomplete);
    EXPECT_EQ(v.trailing, 0u);
    Bytes padded = cut;
    padded.resize(cut.size() + 100, 0);
    EXPECT_EQ(scan_session_damage(padded.data(), padded.size(), nullptr).kind,
              DamageVerdict::incomplete);
    testsupport::ConsoleCapture capture;
    report_session_damage(run, v, cut.size(), true);
    EXPECT_EQ(capture.text(),
              "damage incomplete\n  *** THIS SESSION FILE LOOKS INCOMPLETE ***\n      It ends after a "
              "whole block, but without the index that\n      closes every session. The file was "
              "very likely truncated\n      in a copy or a sync. Tracks, clips and automation may "
              "be\n      MISSING from this conversion.\n      Re-copy the .ptx from the original "
              "and convert it again.\n");
}

TEST(ConvertSession, EmptyPathAndResultReset) {
    NullSink sink;
    PtxSink* saved = current_sink;
    current_sink = &sink;
    ApiResult result;
    result.ok = true;
    result.report_text = "from an earlier run";
    result.count_1 = 7;
    ConvertOptions options;
    const int rc = convert_session(options, &result, nullptr);
    current_sink = saved;
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(result.console_text, "sesquin: drag a .ptx file onto this program.\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.report_text, "");
    EXPECT_EQ(result.count_1, 0);
    EXPECT_EQ(console_capture, nullptr);
    EXPECT_EQ(current_progress, nullptr);
}

TEST(ConvertSession, AudioFolderAndMediaRoot) {
    ::Run run;
    struct Case {
        std::string session;
        bool given;
        std::string audio_dir;
        std::string want_audio, want_root;
    };
    // A relative audio folder is made absolute from the current folder, so the project's FILE
    // lines resolve wherever the project is written.
    const std::string cwd = std::filesystem::current_path().string();
    const std::vector<Case> cases = {
        {"/music/Song/Song.ptx", false, "ignored", "/music/Song/Audio Files", "/music/Song"},
        {"Song.ptx", false, "", cwd + "/Audio Files", cwd},
        {"/music/Song/Song.ptx", true, "/media/takes//", "/media/takes", "/media"},
        {"/music/Song/Song.ptx", true, "takes\\", cwd + "/takes", cwd},
        {"/music/Song/Song.ptx", true, "/", "/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session + " " + c.audio_dir);
        NullSink sink;
        PtxSink* saved = current_sink;
        current_sink = &sink;
        ConvertOptions options;
        options.session_path = c.session;  // does not exist: refused after the set-up
        options.audio_dir_given = c.given;
        options.audio_dir = c.audio_dir;
        EXPECT_EQ(convert_session(options, nullptr, nullptr, &run), 1);
        current_sink = saved;
        EXPECT_EQ(run.media.audio_dir, c.want_audio);
        EXPECT_EQ(run.media.media_root, c.want_root);
        EXPECT_EQ(run.session_path, c.session);
    }
}
