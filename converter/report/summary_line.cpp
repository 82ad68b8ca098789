/*
 * Formats the six counts as one line of key=number tokens, adding " problem=1" only when a problem
 * was recorded.
 */
#include "report/summary_line.h"

#include <cstdio>

std::string format_summary_line(const SummaryCounts& c) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "summary tracks=%d clips=%d notes=%d fx=%d written=%d needs_look=%d%s",
                  c.tracks, c.clips, c.notes, c.fx, c.written, c.needs_look,
                  c.problem ? " problem=1" : "");
    return buf;
}
