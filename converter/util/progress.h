// The progress receiver a conversion reports its stages to, and its console form for the
// desktop application (lines on standard error).
#pragma once

namespace vadodo {
class Progress {
public:
    virtual int step(int done, int total, const char* label) = 0;
    virtual ~Progress() = default;
};
}  // namespace vadodo

// Prints "progress %d/%d %s\n" on standard error and flushes it at once.
class StderrProgress : public vadodo::Progress {
public:
    int step(int done, int total, const char* label) override;
};
