// The shared main of vantrel's GoogleTest binaries: an offscreen QApplication for the whole
// binary, and for every test its own HOME, TMPDIR and XDG_RUNTIME_DIR inside a fresh
// temporary folder, removed when the test ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include "support/test_env.h"

namespace {

class PrivateHomes : public ::testing::EmptyTestEventListener {
public:
    explicit PrivateHomes(QString base) : base_(std::move(base)) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        dir_ = std::make_unique<QTemporaryDir>(base_ + QStringLiteral("/vantrel-test-XXXXXX"));
        vantrel_test::set_private_home(dir_->path());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        vantrel_test::set_private_home(base_home_);
        dir_.reset();
    }
    void set_base_home(const QString& home) { base_home_ = home; }

private:
    QString base_;
    QString base_home_;
    std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    // No test reaches the desktop's session bus (a file manager, a notification service).
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::testing::InitGoogleTest(&argc, argv);

    // Everything the binary makes lives under one folder of its own, so no test sees the
    // user's real home, settings or runtime folder.
    QTemporaryDir root;
    const QString base = root.path();
    vantrel_test::set_private_home(base);
    QApplication app(argc, argv);

    auto* homes = new PrivateHomes(base);
    homes->set_base_home(base);
    ::testing::UnitTest::GetInstance()->listeners().Append(homes);
    return RUN_ALL_TESTS();
}
