// The verdicts of the queue's rows: the state, note and stamp the checks and the runs give
// a row. A verdict changes no output name, destination or tick, so it leaves the revision;
// it is shown and announced once, and a call that changes nothing does none of it.
#include "queue/session_queue.h"

namespace {

bool holds_verdict(std::int32_t state) {
    return state == std::int32_t(vadodo::RowState::ready) || state == std::int32_t(vadodo::RowState::attention);
}

bool needs_look(std::int32_t state) { return state == std::int32_t(vadodo::RowState::attention); }

}  // namespace

SessionQueue::Verdict SessionQueue::verdictOf(int row) const {
    if (!inQueue(row)) return {};
    const vadodo::QueueRow& r = doc_.rows[std::size_t(row)];
    return {vadodo::RowState(r.state), r.note, r.session_size, r.session_mtime};
}

void SessionQueue::setVerdicts(const std::vector<RowVerdict>& verdicts, bool save) {
    bool any = false, kept = false, tallies = false;
    model_.holdRows();
    for (const RowVerdict& v : verdicts) {
        if (!inQueue(v.row)) continue;
        vadodo::QueueRow& r = doc_.rows[std::size_t(v.row)];
        const std::int32_t state = std::int32_t(v.verdict.state);
        if (r.state == state && r.note == v.verdict.note && r.session_size == v.verdict.sessionSize &&
            r.session_mtime == v.verdict.sessionMtime)
            continue;
        // What queue.tsv keeps of the row: its verdict and stamp, nothing of any other state.
        kept = kept || holds_verdict(r.state) || holds_verdict(state);
        tallies = tallies || needs_look(r.state) != needs_look(state);
        r.state = state;
        r.note = v.verdict.note;
        r.session_size = v.verdict.sessionSize;
        r.session_mtime = v.verdict.sessionMtime;
        model_.verdictChanged(v.row);
        any = true;
    }
    model_.releaseRows();
    if (any) tell(save && kept ? Told::saved : Told::shownOnly, !tallies);
}

// The row's state (and note, when cleared) set in place; false when it had them already.
bool SessionQueue::putRowState(int row, std::int32_t state, bool clearNote, bool& kept, bool& tallies) {
    if (!inQueue(row)) return false;
    vadodo::QueueRow& r = doc_.rows[std::size_t(row)];
    if (r.state == state && (!clearNote || r.note.empty())) return false;
    kept = kept || holds_verdict(r.state) || holds_verdict(state);
    tallies = tallies || needs_look(r.state) != needs_look(state);
    r.state = state;
    if (clearNote) r.note.clear();
    model_.verdictChanged(row);
    return true;
}

void SessionQueue::setRowStates(const std::vector<int>& rows, vadodo::RowState state, bool clearNote, bool save) {
    bool any = false, kept = false, tallies = false;
    model_.holdRows();
    for (int row : rows) any = putRowState(row, std::int32_t(state), clearNote, kept, tallies) || any;
    model_.releaseRows();
    if (any) tell(save && kept ? Told::saved : Told::shownOnly, !tallies);
}

void SessionQueue::setRowState(int row, vadodo::RowState state, bool clearNote, bool save) {
    bool kept = false, tallies = false;
    if (putRowState(row, std::int32_t(state), clearNote, kept, tallies))
        tell(save && kept ? Told::saved : Told::shownOnly, !tallies);
}

void SessionQueue::setVerdict(int row, const Verdict& verdict) { setVerdicts({{row, verdict}}); }

void SessionQueue::setRowNote(int row, const std::string& note) {
    if (!inQueue(row)) return;
    Verdict v = verdictOf(row);
    v.note = note;
    setVerdict(row, v);
}
