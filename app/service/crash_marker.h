// The running marker (running.json): what the application was doing, read back after a run
// that did not end in order.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel {

// "converting" over "scanning" over "idle".
QString activity_word(bool converting, bool scanning);

// The marker's content: {"during":"<word>"} in compact form, no line end.
QByteArray marker_content(const QString& word);

// The word a marker holds; "unknown" for anything but the three activity words (another text,
// no or a non-text "during", content that is not a JSON object).
QString marker_word(const QByteArray& content);

// "while converting", "while scanning the library", "with nothing running", or
// "doing something not recorded".
QString crash_phrase(const QString& word);

}  // namespace vantrel
