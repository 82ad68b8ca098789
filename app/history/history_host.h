// What the history owner asks of whoever makes it: the data files' rules for reading and
// writing conversions.tsv, and whether a session is still queued. Kept apart from history.h so
// a host sees only this.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/data_file_writer.h"

struct HistoryHost {
    virtual ~HistoryHost() = default;
    // conversions.tsv under the data files' rules: read in blocks as it comes (false when
    // missing or unusable; `restart` says that what was given so far does not count), the lines
    // it could not use kept, written now or beside the interface.
    using Block = std::function<void(const char* bytes, std::size_t n)>;
    virtual bool readHistoryBlocks(const Block& each, const std::function<void()>& restart) = 0;
    virtual void keepHistoryLines(std::string lines, int count) = 0;
    virtual bool writeHistoryText(const std::string& text) = 0;
    virtual void writeHistoryTextSoon(DataFileWriter::Text text) = 0;
    // True when a save asked now is taken over by the host (made at the end of a batch).
    virtual bool historySaveHeld() = 0;
    // Whether the session (UTF-8 path) is a queued row now.
    virtual bool sessionQueued(const std::string& sessionPath) const = 0;
};
