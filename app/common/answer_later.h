// Work that touches nothing but the disk (a look at a file, a walk of a folder), run on a thread
// of its own and let go: a file on a share that stopped answering holds that thread, never the
// window, and neither the pool the other workers share nor the program's end (which waits for
// the pool's threads).
#pragma once

#include <QFuture>
#include <QPromise>

#include <functional>
#include <system_error>
#include <thread>
#include <utility>

// `work` run on a thread of its own; its answer comes through the future (to a QFutureWatcher
// on the window's thread). Where no thread can be had, it is done here.
template <typename T>
QFuture<T> answer_later(std::function<T()> work) {
    auto answer = [work = std::move(work)](QPromise<T>& told) {
        told.addResult(work());
        told.finish();
    };
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    try {
        std::thread([answer, promise = std::move(promise)]() mutable { answer(promise); }).detach();
        return future;
    } catch (const std::system_error&) {
    }
    // The promise went with the thread that was never started; this one is answered here.
    QPromise<T> here;
    future = here.future();
    here.start();
    answer(here);
    return future;
}
