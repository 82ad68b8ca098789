// Runs a function with standard error redirected to a file and gives back what was written.
#pragma once

#include <QByteArray>

#include <functional>

namespace vantrel_test {

QByteArray capture_stderr(const std::function<void()>& run);

}  // namespace vantrel_test
