// One record of the conversions history: a converted session or one that failed with a
// problem, as the conversions list shows it and conversions.tsv keeps it.
#pragma once

#include <QString>

struct Conversion {
    QString name;            // the project name the queue gave the row
    QString source;          // the session file
    QString output;          // the written project, "/" separators; empty when not converted
    QString folder;          // the folder holding the project
    QString report;          // the report file; empty when none
    QString when;            // "yyyy-MM-dd HH:mm", local time
    QString summary;         // the list's line; a reason may follow after U+001F
    bool ok = true;          // a project was written
    bool exists = false;     // the project is on disk (computed, never stored)
    bool reportExists = false;  // the report is on disk (computed, never stored)
    int runId = 0;           // the run that made it
    int severity = 0;        // 0 clean, 1 needs a look, 2 not converted
    bool unread = true;
    QString problem;         // "kind: text" found on the application's side; empty when none
    QString detail;          // the stage the converter had reached when the problem came
    QString problemSent;     // "yyyy-MM-dd" a problem report was prepared; empty for never
    QString problemId;       // the id the problem is reported under
};
// Texts, flags and numbers only: a record moves as its bytes, so the history's list grows and
// makes room for a record without moving the others one by one.
Q_DECLARE_TYPEINFO(Conversion, Q_RELOCATABLE_TYPE);

// The identity of a record: its project path lower-cased, or, for a record without one,
// its problem id, time, name, source and run joined by U+0001.
QString conversionKey(const Conversion& c);
