// Catches what is handed to the desktop's URL handlers: set as the handler of a scheme
// (QDesktopServices::setUrlHandler with the slot "open"), it keeps the URLs in the order they
// came instead of opening them.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace vantrel_test {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace vantrel_test
