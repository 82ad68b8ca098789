#include "util/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "util/project_text.h"

PtxSink* current_sink = nullptr;
vadodo::Progress* current_progress = nullptr;
std::string* console_capture = nullptr;
std::string* report_buffer = nullptr;
bool pause_on_exit = pause_on_exit_default();

int StdoutSink::write(const char* text) { return std::fputs(text, stdout); }

int StderrProgress::step(int done, int total, const char* label) {
    std::fprintf(stderr, "progress %d/%d %s\n", done, total, label ? label : "");
    std::fflush(stderr);
    return 1;
}

namespace {

constexpr size_t kStackSize = 4096;
constexpr size_t kHeapLimit = 16u * 1024u * 1024u;

// Formats into `stack`; when the text does not fit, formats again into a heap buffer of the
// needed size (kept in `heap` for the caller to free). Texts longer than 16 MiB keep the stack
// buffer's first 4,095 bytes; a failed allocation gives an empty text.
const char* format_text(char* stack, char*& heap, const char* format, va_list args) {
    va_list first;
    va_copy(first, args);
    int n = std::vsnprintf(stack, kStackSize, format, first);
    va_end(first);
    stack[kStackSize - 1] = '\0';
    if (n > 0 && static_cast<size_t>(n) < kStackSize) return stack;
    if (n == 0) {
        stack[0] = '\0';
        return stack;
    }
    size_t size = n > 0 ? static_cast<size_t>(n) + 1 : kStackSize * 2;
    for (;;) {
        if (size > kHeapLimit) {
            if (n < 0) stack[0] = '\0';
            return stack;
        }
        std::free(heap);
        heap = static_cast<char*>(std::malloc(size));
        if (!heap) return "";
        va_list again;
        va_copy(again, args);
        int m = std::vsnprintf(heap, size, format, again);
        va_end(again);
        if (m >= 0 && static_cast<size_t>(m) < size) return heap;
        size = (m > 0 && static_cast<size_t>(m) >= size) ? static_cast<size_t>(m) + 1 : size * 2;
    }
}

// The text as the console and the report may hold it: valid UTF-8 with no control character
// but line feeds and tabs (names from the session may hold escape sequences or stray bytes).
// `clean` receives the cleaned copy when one is needed.
const char* readable(const char* text, std::string& clean) {
    if (is_project_text(text, "\n\t")) return text;
    clean = to_project_text(text, "\n\t");
    return clean.c_str();
}

}  // namespace

void say(const char* format, ...) {
    char stack[kStackSize];
    char* heap = nullptr;
    va_list args;
    va_start(args, format);
    std::string clean;
    const char* text = readable(format_text(stack, heap, format, args), clean);
    va_end(args);
    if (console_capture) console_capture->append(text);
    if (current_sink) current_sink->write(text);
    else std::fputs(text, stdout);
    std::free(heap);
}

void report_append(const char* format, ...) {
    if (!report_buffer) return;
    char stack[kStackSize];
    char* heap = nullptr;
    va_list args;
    va_start(args, format);
    std::string clean;
    const char* text = readable(format_text(stack, heap, format, args), clean);
    va_end(args);
    report_buffer->append(text);
    std::free(heap);
}

void report_append_text(const std::string& text) {
    if (!report_buffer) return;
    std::string clean;
    report_buffer->append(readable(text.c_str(), clean));
}

void pause_exit() {
    say("\n  Press Enter to close.\n");
    std::fflush(stdout);
    std::getchar();
}

void notify_progress(int stage, const char* label) {
    if (current_progress) current_progress->step(stage, 6, label);
}

void notify_writing_track(unsigned long index, unsigned long count) {
    if (!current_progress) return;
    char label[64];
    std::snprintf(label, sizeof label, "%.24s %lu/%lu", "writing", index, count);
    current_progress->step(3, 6, label);
}
