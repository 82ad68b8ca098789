// conversions.tsv: the conversions history as one line of 15 tab-separated fields per record,
// newest run first, no header, every line ending in a line feed.
#pragma once

#include <QList>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/conversion.h"

// Whether a record's project or report is on the disk: a plain file (links followed) at its
// path, not a folder or anything else that took the name since.
bool record_file_at(const QString& path);

// The file's text for the records, in their order.
std::string conversions_text(const std::vector<Conversion>& records);
// The same for records kept oldest first: the file still starts with the newest.
std::string conversions_text_oldest_first(const QList<Conversion>& records);

// Writes the file through a temporary file and a rename; false when it could not be written
// (the old file is then left whole).
bool write_conversions_file(const std::string& path, const std::vector<Conversion>& records);

struct LoadedConversions {
    std::vector<Conversion> records;  // in file order
    int maxRunId = 0;                 // the largest run id read, 0 for none
    std::string unusable;             // the lines that made no record, each with its line feed
    int unusableCount = 0;
};

// Reads the records of a text: lines of fewer than 11 fields, and lines that are not UTF-8,
// make no record and are handed back as they were; lines of 11 to 14 carry no problem fields.
// `exists` and `reportExists` are taken from the disk.
LoadedConversions parse_conversions_text(const std::string& text);

struct LoadedHistory {
    QList<Conversion> oldestFirst;  // the file's order turned round, as the history keeps it
    int maxRunId = 0;
    std::string unusable;
    int unusableCount = 0;
};

class ConversionLines;

// The same rules for the file taken as it is read, in blocks of any size, straight into the
// order the history keeps: nothing of the text is held but the line being read, and the
// records' texts share blocks of memory (a few thousand for a million records).
class ConversionsReader {
public:
    ConversionsReader();
    ~ConversionsReader();
    ConversionsReader(const ConversionsReader&) = delete;
    ConversionsReader& operator=(const ConversionsReader&) = delete;

    void take(const char* bytes, std::size_t n);
    // Drops what was taken: the read starts again from the file's first byte.
    void restart();
    // The records and the lines kept aside, the last line taken even without its line feed.
    LoadedHistory finish();

private:
    void line(const std::string& bytes);

    std::unique_ptr<ConversionLines> lines_;
    std::string partial_;  // the line being read
    LoadedHistory out_;    // in file order until finish
};

// The same for a whole text.
LoadedHistory parse_conversions_oldest_first(const std::string& text);

// A converted severity-1 record without a reason gets the first "needs a look" line of its
// report, walking from the last record back; at most `max_reads` reports are read.
void complete_summaries(std::vector<Conversion>& records, int max_reads = 300);
// The same for records kept oldest first (the walk is the same one: the oldest first).
void complete_summaries_oldest_first(QList<Conversion>& records, int max_reads = 300);

// Reads the file (false when it cannot be read), then completes the summaries.
bool read_conversions_file(const std::string& path, LoadedConversions& out);
