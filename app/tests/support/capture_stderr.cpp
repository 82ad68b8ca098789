/*
 * Swaps descriptor 2 for a temporary file during the call, then reads back what landed there.
 */
#include "support/capture_stderr.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace vantrel_test {

QByteArray capture_stderr(const std::function<void()>& run) {
    QTemporaryFile file;
    if (!file.open()) {
        run();
        return {};
    }
    // Text buffered earlier must reach the real stderr first.
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

}  // namespace vantrel_test
