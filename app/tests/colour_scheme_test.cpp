// The desktop's light or dark setting that the "system" look follows: the look each setting
// the platform reports gives, what the owner announces, and the facade's property over it.
// The desktop's own setting cannot be changed by a test: the owner's seam stands in for it.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "shell/colour_scheme.h"
#include "shell/shell.h"
#include "support/whole_app.h"

namespace {

// Whether this Qt publishes the desktop's setting (6.5 and later); Qt 6.4 keeps the dark look.
constexpr bool kPublished = QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);
using Desktop = ColourScheme::Desktop;

}  // namespace

TEST(ColourScheme, EachDesktopSettingGivesItsLook) {
    struct Case {
        const char* name;
        Desktop desktop;
        bool dark;
    };
    const Case cases[] = {
        {"light", Desktop::Light, !kPublished},
        {"dark", Desktop::Dark, true},
        {"unknown counts as dark", Desktop::Unknown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourScheme scheme;
        scheme.setDesktopForTest(c.desktop);
        EXPECT_EQ(scheme.dark(), c.dark);
    }
}

TEST(ColourScheme, AnnouncesOnlyAChangeOfLook) {
    ColourScheme scheme;
    scheme.setDesktopForTest(Desktop::Dark);
    QSignalSpy changed(&scheme, &ColourScheme::darkChanged);
    scheme.setDesktopForTest(Desktop::Unknown);
    EXPECT_EQ(changed.count(), 0);
    scheme.setDesktopForTest(Desktop::Light);
    EXPECT_EQ(changed.count(), kPublished ? 1 : 0);
    scheme.setDesktopForTest(Desktop::Light);
    EXPECT_EQ(changed.count(), kPublished ? 1 : 0);
    scheme.setDesktopForTest(Desktop::Unknown);
    EXPECT_EQ(changed.count(), kPublished ? 2 : 0);
    EXPECT_TRUE(scheme.dark());
}

TEST(ColourScheme, TheFacadeReadsAndAnnouncesTheShellsSetting) {
    vantrel_test::WholeApp b;
    b.shell().colourScheme().setDesktopForTest(Desktop::Dark);
    QSignalSpy changed(&b, &Backend::desktopDarkChanged);
    EXPECT_TRUE(b.property("desktopDark").toBool());
    b.shell().colourScheme().setDesktopForTest(Desktop::Light);
    EXPECT_EQ(b.property("desktopDark").toBool(), !kPublished);
    EXPECT_EQ(changed.count(), kPublished ? 1 : 0);
}
