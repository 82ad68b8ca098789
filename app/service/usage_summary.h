// The summary part of a usage post: the converter's own usage file, or the minimal stand-in for
// a run that crashed or hung without leaving one.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vantrel {

// The largest usage file that is sent.
constexpr qint64 kUsageFileLimit = 65536;

// The converter's summary: true with `summary` set when `bytes` (at most kUsageFileLimit of
// them) hold a JSON object.
bool read_usage_file(const QByteArray& bytes, QJsonObject* summary);

// {"schema","converter","build","result"} from the converter's "--version" output.
QJsonObject minimal_usage_summary(const QString& version_output, const QString& end_reason);

}  // namespace vantrel
