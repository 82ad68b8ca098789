// Console output: every text a person reads goes through `say` into the current sink (and, while
// a conversion runs, into its capture string); the report text is built with `report_append`.
#pragma once
#include <string>

#include "util/progress.h"

#if defined(__GNUC__) || defined(__clang__)
#define SESQUIN_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define SESQUIN_PRINTF(fmt, args)
#endif

class PtxSink {
public:
    virtual int write(const char* text) = 0;
    virtual ~PtxSink() = default;
};

// Writes to standard output with fputs.
class StdoutSink : public PtxSink {
public:
    int write(const char* text) override;
};

// Process-wide pointers; none owns what it points to.
extern PtxSink* current_sink;                  // where say writes; stdout when null
extern vadodo::Progress* current_progress;     // the running conversion's receiver, or null
extern std::string* console_capture;           // say also appends here while set
extern std::string* report_buffer;             // report_append appends here while set

// Hold the console window open at the end (--pause / --no-pause; the system default at start).
extern bool pause_on_exit;

// printf-style; short texts are formatted on the stack, longer ones once more on the heap.
// The text is made valid UTF-8 with no control character but line feed and tab first
// (util/project_text.h), as the project's text is.
void say(const char* format, ...) SESQUIN_PRINTF(1, 2);
// printf-style into report_buffer, cleaned as say's text is; does nothing, not even
// formatting, when it is not set.
void report_append(const char* format, ...) SESQUIN_PRINTF(1, 2);
// report_append("%s", text.c_str()), without the formatting: `text` as it is (up to a NUL),
// cleaned as say's text is.
void report_append_text(const std::string& text);

// "\n  Press Enter to close.\n", then waits for one character on standard input.
void pause_exit();

// Tells the current progress receiver that `stage` (of 6) begins; nothing without a receiver.
void notify_progress(int stage, const char* label);
// The writing stage's per-track step: label "writing i/n" on a stage-3 call.
void notify_writing_track(unsigned long index, unsigned long count);
