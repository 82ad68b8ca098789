#include "readers/tempo_readers.h"

#include <cmath>
#include <cstring>

#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/marker_walk.h"

namespace {

// A tempo record: u32 20, a flag word, then at +14 the u64 10^12 (the position of tick 0),
// the tempo as f64 at +24 and its beat length as u64 at +32.
const uint8_t kTempoPattern[24] = {0x14, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10,
                                   0xA5, 0xD4, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x01};

double f64_at(const uint8_t* bytes, uint64_t pos) {
    const uint64_t bits = le64(bytes + pos);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The session tempo of the record at `o` in quarter notes a minute, or 0 when the record
// does not hold an accepted tempo.
double pattern_tempo(const uint8_t* bytes, uint64_t length, uint64_t o) {
    if (!fits(length, o + 24, 16)) return 0.0;
    return tempo_in_quarter_notes(f64_at(bytes, o + 24), le64(bytes + o + 32));
}

double search_pattern(const uint8_t* bytes, uint64_t length, size_t compared) {
    for (uint64_t o = 0; o + 32 <= length; ++o) {
        // Straight to the next byte that can start the pattern (positions up to length - 32).
        const void* m =
            std::memchr(bytes + o, kTempoPattern[0], static_cast<size_t>(length - 31 - o));
        if (!m) break;
        o = static_cast<uint64_t>(static_cast<const uint8_t*>(m) - bytes);
        if (std::memcmp(bytes + o, kTempoPattern, compared) != 0) continue;
        const double qpm = pattern_tempo(bytes, length, o);
        if (qpm > 0.0) return qpm;
    }
    return 0.0;
}

}  // namespace

double tempo_in_quarter_notes(double stored_bpm, uint64_t beat_ticks) {
    if (beat_ticks < kMinBeatTicks || beat_ticks > kMaxBeatTicks) return 0.0;
    if (!std::isfinite(stored_bpm)) return 0.0;
    const double qpm = stored_bpm * static_cast<double>(beat_ticks) / kTicksPerQuarter;
    if (!(qpm > 0.0) || qpm > kMaxTempoQpm) return 0.0;
    return qpm;
}

uint64_t stored_position_at(const uint8_t* bytes, uint64_t length, uint64_t pos) {
    if (!fits(length, pos, 8)) return 0;
    return le64(bytes + pos) & 0x00FFFFFFFFFFFFFFULL;
}

uint64_t full_position_at(const uint8_t* bytes, uint64_t length, uint64_t pos) {
    if (fits(length, pos, 8)) return stored_position_at(bytes, length, pos);
    return n5_at(bytes, length, pos);
}

double find_session_tempo(const uint8_t* bytes, uint64_t length) {
    if (length <= 31) return kDefaultBpm;
    double qpm = search_pattern(bytes, length, sizeof kTempoPattern);
    if (qpm > 0.0) return qpm;
    qpm = search_pattern(bytes, length, 20);
    if (qpm > 0.0) return qpm;
    return kDefaultBpm;
}

double read_session_tempo(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          double tempo_option, TempoMap& map) {
    const double session_tempo =
        tempo_option > 0.0 ? tempo_option : find_session_tempo(bytes, length);
    map.clear();
    read_tempo_events(bytes, length, memo, map);
    if (map.size() == 1) map.clear();
    return session_tempo;
}

void read_tempo_events(const uint8_t* bytes, uint64_t length, SessionMemo* memo, TempoMap& out) {
    if (length < 88) return;
    // Blocks are also looked for inside blocks, so crafted nesting could make the entry walks
    // add up to far more than the session's size; real sessions stay far below this budget.
    uint64_t budget = 2 * length + 65536;
    TempoMap list;
    const uint64_t scan_end = length - 87;  // positions p with p + 88 <= length
    TypedMarks marks(bytes, length, memo, 0x2028, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        const uint32_t size = le32(bytes + p + 3);
        if (size == 0) continue;
        const uint64_t end = p + 7 + static_cast<uint64_t>(size);
        if (end > length) continue;
        if (std::memcmp(bytes + p + 9, "Tempo", 5) != 0) continue;

        // Entries every 61 bytes from P+53: the position at +5 (P+58), the tempo at +15
        // (P+68) and the beat length at +23 (P+76), all of which must lie in the block.
        list.clear();
        for (uint64_t k = 0;; ++k) {
            const uint64_t base = p + 61 * k;
            if (base + 84 > end) break;
            if (budget == 0) return;
            --budget;
            const uint64_t stored = stored_position_at(bytes, length, base + 58);
            const double qpm =
                tempo_in_quarter_notes(f64_at(bytes, base + 68), le64(bytes + base + 76));
            if (qpm <= 0.0 || stored < kStoredTickZero) break;
            const double tick = static_cast<double>(stored - kStoredTickZero);
            if (!list.empty() && tick < list.back().tick) break;
            list.push_back({tick, qpm});
        }
        if (list.size() > out.size()) out = list;
    }
}

void read_meter_events(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<MeterEvent>& out) {
    if (length < 32) return;
    const uint64_t scan_end = length - 31;  // positions p with p + 32 <= length
    TypedMarks marks(bytes, length, memo, 0x2029, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        const uint32_t size = le32(bytes + p + 3);
        if (size == 0) continue;
        const uint64_t end = p + 7 + static_cast<uint64_t>(size);
        if (end > length) continue;
        if (std::memcmp(bytes + p + 9, "Meter", 5) != 0) continue;
        const uint32_t count = le32(bytes + p + 20);
        if (count > 4096) continue;
        if (static_cast<uint64_t>(size) + 7 < 36ULL * count + 24) continue;

        // The block holds all entries: P+23+36c <= P+7+size, so every read below lies in it.
        out.clear();
        for (uint32_t k = 0; k < count; ++k) {
            const uint64_t e = p + 23 + 36ULL * k;
            const StoredTick pos = stored_tick_position(stored_position_at(bytes, length, e + 1));
            MeterEvent ev;
            ev.position = static_cast<double>(pos.ticks);
            ev.bar = u32_at(bytes, length, e + 9);
            ev.numerator = u32_at(bytes, length, e + 13);
            ev.denominator = u32_at(bytes, length, e + 17);
            ev.extra = u16_at(bytes, length, e + 23);
            if (ev.numerator < 1 || ev.numerator > 99 || ev.denominator < 1 ||
                ev.denominator > 64) {
                out.clear();
                return;
            }
            out.push_back(ev);
        }
        return;
    }
}
