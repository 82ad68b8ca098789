// What deleting one conversion may take from the disk: only what that conversion made. Its
// project file and its report (each only when it is the plain file the run writes under that
// name), its media folder (the "<name>-Media" folder beside the project, holding nothing but
// media), and its project's own folder whole only when it holds nothing else.
#pragma once

#include <QString>
#include <QStringList>

#include "common/conversion.h"

struct DeleteTargets {
    // The project's own folder, taken whole; empty when only single items go.
    QString folder;
    // Otherwise what goes, in order: the project file, its report, its media folder.
    QStringList items;
    // The report the run moved into a report folder of the row's own: it goes with the
    // project, whether the project's folder goes whole or not.
    QString reportApart;
    // Why the project's folder stays: it holds a Pro Tools session, or it is not a folder of
    // the project's own (it holds other things, or it is not named for the project).
    bool keptForSession = false;
    bool keptNotOwn = false;
    // The media folder holds the only copy left of the session's audio, so it stays.
    bool lastCopy = false;
    // The record names no REAPER project: nothing on disk is touched for it.
    bool noProject = false;
};

// Pure apart from reading the disk; nothing is changed.
DeleteTargets delete_targets(const Conversion& c);

// The media patterns that count as a session's audio or video.
const QStringList& media_patterns();
