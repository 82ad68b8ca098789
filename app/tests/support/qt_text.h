// QString in test failure messages, and the short steps between QString and std::string the
// backend tests use.
#pragma once

#include <QString>

#include <ostream>
#include <string>

// Readable failure messages: a QString printed as its text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vantrel_test {

inline std::string u(const QString& s) { return s.toStdString(); }
inline QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace vantrel_test
