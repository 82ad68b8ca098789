// The release notes built into the application: a small line grammar, newest version first.
#pragma once

#include <QString>
#include <QVariantList>

namespace vantrel {

// One map per "## " version line, in text order: "version" and "groups", each group a map with
// "items" (texts) and, for groups that began with a "### " line, "name". "//" lines are
// comments; a line that is none of these continues the current group's last item.
QVariantList parse_release_notes(const QString& text);

}  // namespace vantrel
