#include "common/write_test.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform.h"

bool folder_writable(const QString& folder) {
    if (!folder_takes_file(folder)) return false;
    QDir dir(folder);
    const QString sub = QStringLiteral(".vantrel-write-test-dir-") + QString::fromStdString(vadodo::fresh_token());
    if (!dir.mkdir(sub)) return false;
    dir.rmdir(sub);
    return true;
}

bool folder_takes_file(const QString& folder) {
    QFile probe(QDir(folder).filePath(QStringLiteral(".vantrel-write-test-") +
                                      QString::fromStdString(vadodo::fresh_token())));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    probe.close();
    probe.remove();
    return true;
}

std::optional<bool> answer_within(std::function<bool()> test, int waitMs) {
    // Shared with the worker, which may outlive this wait.
    struct Answer {
        std::mutex lock;
        std::condition_variable told;
        std::optional<bool> value;
    };
    auto answer = std::make_shared<Answer>();
    // A thread of its own, let go: a test that never answers holds neither the pool the other
    // workers share nor the program's end, which waits for the pool's threads.
    std::thread([answer, test = std::move(test)] {
        const bool ok = test();
        const std::lock_guard<std::mutex> hold(answer->lock);
        answer->value = ok;
        answer->told.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(answer->lock);
    answer->told.wait_for(hold, std::chrono::milliseconds(waitMs), [&] { return answer->value.has_value(); });
    return answer->value;
}
