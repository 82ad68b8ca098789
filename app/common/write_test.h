// Whether a folder can be written, and a test of it asked of a worker for a bounded time: a
// folder on a share that stopped answering holds the worker, never the window.
#pragma once

#include <QString>

#include <functional>
#include <optional>

// Whether a file and a folder can be made in `folder`. Both are made under fresh names, so a
// leftover of a test cut short, a link planted there or a test of the same folder on another
// thread at that moment is never in the way, and both are removed again. Reads and writes the
// disk only, so it may run on any thread.
bool folder_writable(const QString& folder);

// Whether a file can be made in `folder` (under a fresh name, never opening a file that is
// there, and removed again). May run on any thread.
bool folder_takes_file(const QString& folder);

// How long the window's thread waits for a write test before it goes on without the answer.
constexpr int kWriteTestWaitMs = 500;

// `test` (which touches nothing but the disk) run on a thread of its own, and its answer waited
// for at most `waitMs`. Nothing when it has not answered by then: it goes on alone, and its
// answer is dropped.
std::optional<bool> answer_within(std::function<bool()> test, int waitMs);
