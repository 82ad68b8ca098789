// The converter's own reason for a session it did not convert, read from what it printed.
#pragma once

#include <QString>

#include <string>

// What the converter says when it asks for a problem report about a session.
extern const char* const kReportNote;
// What a session path that holds no file (a folder stands there) is told as.
extern const char* const kSessionNotAFile;

struct FailureReason {
    QString text;                // the reason as the row shows it; empty when none was found
    bool asksForReport = false;  // the converter asked for this session to be sent
};

// The reason in `console` (everything the converter printed on its console, lines of any
// ending) given its failure line (vadodo::read_converter_output). A failure line that only
// asks for a problem report gives way to the converter's "Reason:" line before it.
FailureReason failure_reason(const std::string& console, const std::string& failure_line);

// A row's message when its project folder cannot be written; `folder` is the folder's name.
QString writeProtectedMessage(const QString& folder);
// The folder named by such a message; empty for any other text.
QString writeProtectedFolder(const QString& message);
