/*
 * Checks that a test runs in a home folder of its own and that the assembled application reports
 * its version.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "support/test_env.h"

TEST(ShellSmoke, EachTestHasItsOwnHome) {
    const QString home = vantrel_test::home();
    EXPECT_TRUE(QDir(home).exists());
    EXPECT_EQ(QDir::homePath(), home);
    vantrel_test::WholeApp backend;
    EXPECT_EQ(backend.appVersion(), QStringLiteral("1.0.2"));
}
