/*
 * Turns FX chain text back into values a test can compare. The text is split into lines and
 * scanned once, each entry consuming its lines up to WAK; the decoded state can then go to the
 * ReaEQ or ReaComp decoder. Those check the layout first and read numbers with memcpy, which needs
 * no alignment but takes the machine's byte order.
 */
#include "support/fx_block_reader.h"

#include <cstring>
#include <sstream>

#include "support/project_checker.h"
#include "util/base64.h"

namespace testsupport {

namespace {

// Strips spaces only, not tabs; a line of nothing but spaces becomes empty.
std::string trimmed_left(const std::string& line) {
    const size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : line.substr(at);
}

bool begins(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

uint32_t u32_at(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    // All four bytes must fit: offset 1 of a 4-byte string gives 0, which looks the same as a
    // stored 0.
    if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

double f64_at(const std::string& bytes, size_t offset) {
    double v = 0;
    if (offset + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 8);
    return v;
}

std::vector<FxEntry> read_fx_entries(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    std::vector<FxEntry> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string first = trimmed_left(lines[i]);
        if (!begins(first, "BYPASS ")) continue;
        FxEntry e;
        e.bypassed = begins(first, "BYPASS 1");
        size_t j = i + 1;
        if (j < lines.size()) {
            const std::string open = trimmed_left(lines[j]);
            e.open = project_tokens(open);
            if (!e.open.empty() && e.open[0].size() > 1) e.kind = e.open[0].substr(1);
            e.open.erase(e.open.begin());
            ++j;
        }
        // Lines inside the entry's block up to its ">".
        std::vector<std::string> inner;
        for (; j < lines.size() && trimmed_left(lines[j]) != ">"; ++j)
            inner.push_back(trimmed_left(lines[j]));
        if (e.kind == "JS") {
            if (!inner.empty()) e.sliders = inner[0];
        } else if (!inner.empty()) {
            e.header = base64_decode(inner.front());
            // Stops before the last line, which is the program record. Four lines give one header,
            // two state lines and the program; two lines leave the state empty. Each line is
            // decoded by itself and the bytes are joined.
            for (size_t k = 1; k + 1 < inner.size(); ++k) e.state += base64_decode(inner[k]);
            if (inner.size() > 1) e.program = inner.back();
        }
        // The lines after ">" up to WAK.
        for (++j; j < lines.size(); ++j) {
            const std::string l = trimmed_left(lines[j]);
            if (begins(l, "PRESETNAME ")) {
                const std::vector<std::string> t = project_tokens(l);
                if (t.size() > 1) e.preset = t[1];
            } else if (begins(l, "FXID ")) {
                e.fxid = l.substr(5);
            } else if (begins(l, "WAK ")) {
                break;
            }
        }
        // `j` stands on the WAK line here, so both ends count: BYPASS at index 10 and WAK at 16
        // make 7 lines.
        e.lines = static_cast<int>(j - i + 1);
        out.push_back(e);
        // The loop's own increment then moves past WAK, so no line inside this entry is taken for
        // the start of another.
        i = j;
    }
    return out;
}

std::vector<ReaEqBandView> reaeq_bands(const std::string& state, bool* ok) {
    std::vector<ReaEqBandView> bands;
    bool good = state.size() >= 8 && u32_at(state, 0) == 33;
    const uint32_t count = good ? u32_at(state, 4) : 0;
    size_t at = 8;
    for (uint32_t b = 0; good && b < count; ++b) {
        // A band takes 4 + 4 + 3 * 8 + 1 = 33 bytes after the 8-byte head, so two bands need 74.
        // The count comes from the data, and this test stops a count larger than the state can
        // hold; bands already read are still returned.
        if (at + 33 > state.size()) {
            good = false;
            break;
        }
        ReaEqBandView v;
        v.type = u32_at(state, at);
        v.enabled = u32_at(state, at + 4);
        std::memcpy(&v.freq, state.data() + at + 8, 8);
        std::memcpy(&v.gain_ratio, state.data() + at + 16, 8);
        std::memcpy(&v.bandwidth, state.data() + at + 24, 8);
        // A closing byte other than 1 clears `good`, which ends the loop after this band has been
        // added.
        if (state[at + 32] != 1) good = false;
        bands.push_back(v);
        at += 33;
    }
    if (ok) *ok = good;
    return bands;
}

std::vector<float> reacomp_words(const std::string& state) {
    std::vector<float> words;
    // The size must match exactly: 8 bytes of markers and 21 words of 4 bytes, 92 in all. A longer
    // state is refused as well as a shorter one.
    if (state.size() != 8 + 21 * 4 || u32_at(state, 0) != 0xDEADBEEFu ||
        u32_at(state, 4) != 0xDEADF00Du)
        return words;
    for (size_t i = 0; i < 21; ++i) {
        float f;
        std::memcpy(&f, state.data() + 8 + 4 * i, 4);
        words.push_back(f);
    }
    return words;
}

}  // namespace testsupport
