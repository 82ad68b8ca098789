// Collects what the converter says (everything written through `say`) for the life of the
// object, without letting it reach standard output; the previous sink comes back afterwards.
//
//   testsupport::ConsoleCapture console;
//   run_something();
//   EXPECT_EQ(console.text(), "  ...\n");
#pragma once
#include <string>

#include "util/console.h"

namespace testsupport {

class ConsoleCapture {
public:
    ConsoleCapture() : saved_sink_(current_sink), saved_capture_(console_capture) {
        current_sink = &quiet_;
        console_capture = &text_;
    }
    ~ConsoleCapture() {
        current_sink = saved_sink_;
        console_capture = saved_capture_;
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    struct QuietSink : PtxSink {
        int write(const char*) override { return 0; }
    };
    QuietSink quiet_;
    std::string text_;
    PtxSink* saved_sink_;
    std::string* saved_capture_;
};

}  // namespace testsupport
