// Following a converter's output for the project it says it wrote (the last "Wrote:" line) and
// the folder it refused to write through (the last "Refused: the folder" line), whichever
// channel they come on and however the output is split into reads.
#pragma once

#include <QByteArray>
#include <QString>

// A line longer than this cannot be a "Wrote:" line: it is passed over, keeping no more of it
// than that, and the lines after it are read as ever.
inline constexpr qsizetype kMaxWroteLine = 65536;

class WroteLine {
public:
    // Takes the next bytes of `channel` (0 standard output, 1 standard error); `final` when
    // the channel has ended (a last line without its line feed counts then).
    void feed(int channel, const QByteArray& bytes, bool final);
    // The path the last "Wrote:" line named; empty when none did.
    const QString& wrote() const { return wrote_; }
    // The folder the last refusal line named (a link, or another user's when `refusedForeign`);
    // empty when none did.
    const QString& refused() const { return refused_; }
    bool refusedForeign() const { return refusedForeign_; }
    void clear();

private:
    void line(const QByteArray& text);

    QString wrote_;
    QString refused_;
    bool refusedForeign_ = false;
    QByteArray lines_[2];  // each channel's line not ended yet
};
