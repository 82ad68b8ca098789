#include "common/session_look.h"

#include <QPromise>

#include <system_error>
#include <thread>
#include <utility>

#include "platform.h"

SessionLook look_at_session(const std::string& path) {
    SessionLook look;
    look.there = vadodo::file_exists(path);
    if (!look.there) return look;
    look.regular = vadodo::is_regular_file(path);
    look.stamped = vadodo::file_stat(path, look.size, look.mtime);
    if (!look.stamped) look.size = look.mtime = -1;
    return look;
}

QFuture<SessionLook> look_later(std::function<SessionLook()> look) {
    QPromise<SessionLook> promise;
    QFuture<SessionLook> future = promise.future();
    promise.start();
    auto answer = [look = std::move(look)](QPromise<SessionLook>& told) {
        told.addResult(look());
        told.finish();
    };
    try {
        std::thread([answer, promise = std::move(promise)]() mutable { answer(promise); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the promise went with the lambda that was never run.
        QPromise<SessionLook> here;
        future = here.future();
        here.start();
        answer(here);
    }
    return future;
}
