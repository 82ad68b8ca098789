// Mail addresses for the user's mail program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace vantrel {

// The UTF-8 bytes of `text` with every byte outside A-Z, a-z, 0-9, "-", ".", "_" and "~" written
// as "%" and two upper-case hexadecimal digits.
QByteArray percent_encode(const QString& text);

// "mailto:" + the recipient + "?subject=" + the encoded subject, then "&body=" + the encoded
// body when there is one, read in strict mode: a recipient that strict parsing refuses gives
// an invalid address. No length limit: callers cut long bodies first.
QUrl mailto_url(const QString& to, const QString& subject, const QString& body);

}  // namespace vantrel
