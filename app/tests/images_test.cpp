// Cursors, the application icon, the wash and the brand lockup.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QTemporaryDir>
#include <QWindow>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

#include "images/appicon_provider.h"
#include "images/cursors.h"
#include "images/lockup_provider.h"
#include "images/mark_steps.h"
#include "images/wash_provider.h"
#include "images/window_icon.h"
#include "support/qt_text.h"

// Readable failure messages.
void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << "x" << size.height(); }

namespace {

// ---------------------------------------------------------------------------------------------
// Helpers

enum class Px { Black, White, Clear };

Px classify(QRgb p) {
    if (qAlpha(p) < 20) return Px::Clear;
    return qRed(qUnpremultiply(p)) < 60 ? Px::Black : Px::White;
}

const char* name(Px p) { return p == Px::Black ? "black" : p == Px::White ? "white" : "clear"; }

// The depth of the application's override-cursor stack, left as it was found.
int cursorDepth() {
    QList<QCursor> seen;
    while (const QCursor* top = QGuiApplication::overrideCursor()) {
        seen.prepend(*top);
        QGuiApplication::restoreOverrideCursor();
    }
    for (const QCursor& c : seen) QGuiApplication::setOverrideCursor(c);
    return int(seen.size());
}

void clearCursorStack() {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A pixel, unpremultiplied, as "#rrggbb" with alpha 255 required for a solid hit.
QString solidColour(const QImage& image, int x, int y) {
    const QRgb p = qUnpremultiply(image.pixel(x, y));
    if (qAlpha(p) < 250) return QStringLiteral("alpha %1").arg(qAlpha(p));
    return QColor(p).name();
}

// ---------------------------------------------------------------------------------------------
// Pan cursor pictures

struct PanCase {
    int direction;
    int axes;
    struct Probe {
        int x, y;
        Px expected;
    };
    std::vector<Probe> probes;
};

TEST(PanCursorImage, ShapesForEveryKindOfCursor) {
    const std::vector<PanCase> cases = {
        // Resting: a white disc with a centre dot and arrowheads on the chosen axes only.
        {0, 1, {{16, 16, Px::Black}, {16, 23, Px::Black}, {16, 8, Px::Black}, {23, 16, Px::White},
                {8, 16, Px::White}, {1, 1, Px::Clear}}},
        {0, 2, {{16, 23, Px::White}, {16, 8, Px::White}, {23, 16, Px::Black}, {8, 16, Px::Black}}},
        {0, 3, {{16, 23, Px::Black}, {16, 8, Px::Black}, {23, 16, Px::Black}, {8, 16, Px::Black}}},
        // Pulling: one arrow toward the direction and a dot, nothing opposite.
        {1, 1, {{16, 16, Px::Black}, {16, 7, Px::Black}, {16, 24, Px::Clear}, {23, 16, Px::Clear}}},
        {2, 1, {{22, 9, Px::Black}, {9, 22, Px::Clear}}},
        {3, 1, {{24, 16, Px::Black}, {7, 16, Px::Clear}}},
        {5, 2, {{16, 24, Px::Black}, {16, 7, Px::Clear}}},
        {7, 3, {{7, 16, Px::Black}, {24, 16, Px::Clear}}},
        {8, 1, {{9, 9, Px::Black}, {22, 22, Px::Clear}}},
    };
    for (const PanCase& c : cases) {
        const QImage image = panCursorImage(c.direction, c.axes, 1.0);
        ASSERT_EQ(image.size(), QSize(32, 32));
        for (const auto& probe : c.probes) {
            const Px got = classify(image.pixel(probe.x, probe.y));
            EXPECT_EQ(got, probe.expected)
                << "direction " << c.direction << " axes " << c.axes << " at " << probe.x << ","
                << probe.y << ": " << name(got);
        }
    }
}

TEST(PanCursorImage, OutOfRangeValuesAndAxesOfArrows) {
    // Axes outside 1..3 count as 1, a direction above 8 as 0.
    EXPECT_EQ(panCursorImage(12, 3, 1.0), panCursorImage(0, 3, 1.0));
    EXPECT_EQ(panCursorImage(0, 7, 1.0), panCursorImage(0, 1, 1.0));
    EXPECT_NE(panCursorImage(0, 2, 1.0), panCursorImage(0, 1, 1.0));
    // Only the resting cursor depends on the axes.
    for (int direction = 1; direction <= 8; ++direction)
        EXPECT_EQ(panCursorImage(direction, 1, 1.0), panCursorImage(direction, 3, 1.0)) << direction;
}

TEST(PanCursorImage, ScalesWithTheDevicePixelRatio) {
    const QImage image = panCursorImage(0, 3, 1.5);
    EXPECT_EQ(image.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 1.5);
    EXPECT_EQ(classify(image.pixel(24, 24)), Px::Black);  // the centre dot is at the centre
    EXPECT_EQ(classify(image.pixel(24, 35)), Px::Black);  // the lower head, 7.5 logical below
    EXPECT_EQ(panCursorImage(0, 1, 1.25).size(), QSize(40, 40));
    EXPECT_EQ(panCursorImage(0, 1, 1.1).size(), QSize(35, 35));  // 35.2 truncated
}

// ---------------------------------------------------------------------------------------------
// The override-cursor stack

class CursorStack : public ::testing::Test {
protected:
    void SetUp() override {
        clearCursorStack();
        // Something of somebody else's below ours, which nothing of ours may pop.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    void TearDown() override { clearCursorStack(); }
    static Qt::CursorShape top() { return QGuiApplication::overrideCursor()->shape(); }
};

TEST_F(CursorStack, RestoringAPanCursorThatIsNotShowingPopsNothing) {
    OverrideCursors cursors;
    cursors.setPan(-1, 0);
    EXPECT_EQ(cursorDepth(), 1);
    EXPECT_EQ(top(), Qt::WaitCursor);
}

TEST_F(CursorStack, PanPushesOnceChangesAfterThatAndPopsOnce) {
    OverrideCursors cursors;
    cursors.setPan(0, 1);
    EXPECT_EQ(cursorDepth(), 2);
    cursors.setPan(3, 1);
    EXPECT_EQ(cursorDepth(), 2);
    const QCursor* shown = QGuiApplication::overrideCursor();
    EXPECT_EQ(shown->shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown->hotSpot(), QPoint(16, 16));
    EXPECT_EQ(shown->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              panCursorImage(3, 1, cursorPixelRatio()));
    // A direction past 8 with axes out of range is the axes-1 resting cursor.
    cursors.setPan(12, 9);
    EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().toImage().convertToFormat(
                  QImage::Format_ARGB32_Premultiplied),
              panCursorImage(0, 1, cursorPixelRatio()));
    cursors.setPan(-1, 0);
    EXPECT_EQ(cursorDepth(), 1);
    cursors.setPan(-1, 0);
    EXPECT_EQ(cursorDepth(), 1);
    EXPECT_FALSE(cursors.panShowing());
}

TEST_F(CursorStack, NestedCursorsEachPopOnlyTheirOwn) {
    OverrideCursors cursors;
    cursors.setGrab(true);
    cursors.setGrab(true);  // already on: no second push
    EXPECT_EQ(cursorDepth(), 2);
    EXPECT_EQ(top(), Qt::ClosedHandCursor);
    cursors.setScrollDrag(true);
    EXPECT_EQ(top(), Qt::ArrowCursor);
    cursors.setPan(0, 3);
    EXPECT_TRUE(cursors.setDragScrolling(true));
    EXPECT_EQ(cursorDepth(), 5);

    EXPECT_FALSE(cursors.setDragScrolling(true));  // unchanged: stack left alone
    EXPECT_EQ(cursorDepth(), 5);
    cursors.setScrollDrag(false);
    cursors.setScrollDrag(false);
    EXPECT_EQ(cursorDepth(), 4);
    cursors.setGrab(false);
    cursors.setGrab(false);
    EXPECT_EQ(cursorDepth(), 3);
    EXPECT_TRUE(cursors.setDragScrolling(false));
    EXPECT_FALSE(cursors.dragScrolling());
    EXPECT_EQ(cursorDepth(), 2);
    cursors.setPan(-1, 0);
    EXPECT_EQ(cursorDepth(), 1);
    EXPECT_EQ(top(), Qt::WaitCursor);
}

TEST_F(CursorStack, AnOwnerGoingAwayTakesItsCursorsWithIt) {
    {
        OverrideCursors cursors;
        cursors.setPan(2, 1);
        cursors.setGrab(true);
        EXPECT_EQ(cursorDepth(), 3);
    }
    EXPECT_EQ(cursorDepth(), 1);
    EXPECT_EQ(top(), Qt::WaitCursor);
}

TEST(CursorPos, FollowsThePointer) {
    QCursor::setPos(40, 30);
    EXPECT_EQ(OverrideCursors::pos(), QPointF(40, 30));
}

// ---------------------------------------------------------------------------------------------
// Dumping the pan cursors

TEST(PanCursorDump, WritesAllTwentySevenIntoANewNestedFolder) {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/a/b/pan");
    ASSERT_TRUE(dumpPanCursors(folder));
    QStringList expected;
    for (int axes = 1; axes <= 3; ++axes)
        for (int direction = 0; direction <= 8; ++direction)
            expected << QStringLiteral("pan_ax%1_%2.png").arg(axes).arg(direction);
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    const QImage resting(folder + QStringLiteral("/pan_ax3_0.png"));
    EXPECT_EQ(resting.size(), QSize(32, 32));
    EXPECT_EQ(classify(resting.pixel(23, 16)), Px::Black);
}

TEST(PanCursorDump, EnvironmentHookGivesTheExitCode) {
    QTemporaryDir tmp;
    qunsetenv("PTX_DUMP_PAN");
    EXPECT_FALSE(panDumpExitCode().has_value());

    const QString good = tmp.path() + QStringLiteral("/dump");
    qputenv("PTX_DUMP_PAN", good.toLocal8Bit());
    EXPECT_EQ(panDumpExitCode(), 0);
    EXPECT_EQ(QDir(good).entryList(QDir::Files).size(), 27);

    // A folder that cannot be made: its parent is a regular file (this holds for root too).
    QFile blocker(tmp.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("PTX_DUMP_PAN", (blocker.fileName() + QStringLiteral("/dump")).toLocal8Bit());
    EXPECT_EQ(panDumpExitCode(), 1);
    qunsetenv("PTX_DUMP_PAN");
}

// ---------------------------------------------------------------------------------------------
// Application icon

TEST(AppIcon, SizesAndVariants) {
    struct Case {
        const char* id;
        QSize requested;
        QSize expected;
        const char* theme;  // the variant's marker, checked where the image is the file itself
    };
    const std::vector<Case> cases = {
        {"icon", QSize(0, 0), QSize(256, 256), "dark"},
        {"icon", QSize(-1, -1), QSize(256, 256), "dark"},
        {"light", QSize(), QSize(256, 256), "light"},
        {"Light", QSize(), QSize(256, 256), "dark"},
        {"anything", QSize(), QSize(256, 256), "dark"},
        {"icon", QSize(48, 48), QSize(48, 48), nullptr},
        {"icon", QSize(2000, 2000), QSize(1024, 1024), nullptr},
        {"icon", QSize(300, 0), QSize(300, 300), nullptr},
        {"icon", QSize(64, 20), QSize(64, 20), nullptr},
        {"light", QSize(20, 5000), QSize(20, 1024), nullptr},
    };
    AppIconProvider provider;
    for (const Case& c : cases) {
        QSize size;
        const QImage image = provider.requestImage(QString::fromLatin1(c.id), &size, c.requested);
        EXPECT_EQ(image.size(), c.expected) << c.id << " " << c.requested.width();
        EXPECT_EQ(size, c.expected) << c.id;
        if (c.theme) {
            EXPECT_EQ(image.text(QStringLiteral("Theme")), QString::fromLatin1(c.theme)) << c.id;
        }
        // The tile fills the middle; the rounded corner leaves the outermost pixel clear.
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255) << c.id;
        EXPECT_LT(qAlpha(image.pixel(0, 0)), 40) << c.id;
    }
}

TEST(WindowIcon, LogoOrTheApplicationIcon) {
    QWindow main;
    main.setTitle(QStringLiteral("vantrel"));
    QWindow other;
    other.setTitle(QStringLiteral("vantrel settings"));

    setApplicationIcon(QImage());
    EXPECT_TRUE(QGuiApplication::windowIcon().availableSizes().contains(QSize(256, 256)));

    QImage logo(64, 64, QImage::Format_ARGB32);
    logo.fill(QColor(255, 0, 0));
    setApplicationIcon(logoFromVariant(QVariant::fromValue(logo)));
    const QImage shown = main.icon().pixmap(QSize(64, 64)).toImage();
    EXPECT_EQ(QColor(shown.pixel(32, 32)), QColor(255, 0, 0));
    EXPECT_EQ(QGuiApplication::windowIcon().availableSizes(), QList<QSize>{QSize(64, 64)});

    EXPECT_TRUE(logoFromVariant(QVariant(42)).isNull());
    setApplicationIcon(QImage());
}

// ---------------------------------------------------------------------------------------------
// Wash

TEST(Wash, SizesFromTheId) {
    struct Case {
        const char* id;
        QSize expected;  // empty: no image
    };
    const std::vector<Case> cases = {
        {"100/50/000000/ffffff/1", QSize(100, 50)},
        {"100/50/000000/ffffff", QSize()},  // four parts
        {"", QSize()},
        {"0/10/000000/ffffff/0", QSize(1, 10)},
        {"abc/10/000000/ffffff/0", QSize(1, 10)},
        {"9000/2/000000/ffffff/0", QSize(8000, 2)},
        {"-4/3/000000/ffffff/0", QSize(1, 3)},
        {"4294967297/3/000000/ffffff/0", QSize(1, 3)},  // past 32 bits
        {"10/10/000000/ffffff/1/more/parts", QSize(10, 10)},
        {"7/8////", QSize(7, 8)},  // empty colours and peak
    };
    WashImageProvider provider;
    for (const Case& c : cases) {
        QSize size(-5, -5);
        const QImage image = provider.requestImage(QString::fromLatin1(c.id), &size, QSize(3, 3));
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(image.isNull()) << c.id;
            EXPECT_EQ(size, QSize(-5, -5)) << c.id;
        } else {
            EXPECT_EQ(image.size(), c.expected) << c.id;
            EXPECT_EQ(size, c.expected) << c.id;
            EXPECT_FALSE(image.hasAlphaChannel()) << c.id;
        }
    }
}

TEST(Wash, TintAtTheTopFadingToTheGround) {
    WashImageProvider provider;
    const QImage image = provider.requestImage(QStringLiteral("100/50/000000/ffffff/1"), nullptr, {});
    ASSERT_EQ(image.size(), QSize(100, 50));
    for (int x = 0; x < 100; ++x) {
        const QRgb top = image.pixel(x, 0);
        EXPECT_GE(qRed(top), 254) << x;
        EXPECT_EQ(qRed(top), qGreen(top));
        EXPECT_EQ(qRed(top), qBlue(top));
        EXPECT_LE(qRed(image.pixel(x, 49)), 1) << x;
    }
    // Row means fall down the image (sigma = 50 x 0.62 x 0.26 = 8.06 rows).
    double previous = 256;
    for (int y = 0; y < 30; y += 3) {
        double sum = 0;
        for (int x = 0; x < 100; ++x) sum += qRed(image.pixel(x, y));
        const double mean = sum / 100;
        const double exact = 255 * std::exp(-0.5 * std::pow(y / (50 * 0.62 * 0.26), 2));
        EXPECT_NEAR(mean, exact, 0.6) << y;
        EXPECT_LT(mean, previous) << y;
        previous = mean;
    }
}

TEST(Wash, DitherIsTheSeededGenerator) {
    WashImageProvider provider;
    const QImage image = provider.requestImage(QStringLiteral("10/4/808080/ff0000/0"), nullptr, {});
    // The first pixels, worked out by hand from the seed 0x9e3779b9 and two generator steps
    // per pixel: d = 0.17, -0.37, -0.08, -0.14, 0.61, -0.74, 0.52, 0.47, 0.96, -0.14.
    const int expected[10] = {128, 128, 128, 128, 129, 127, 129, 128, 129, 128};
    for (int x = 0; x < 10; ++x) {
        const QRgb p = image.pixel(x, 0);
        EXPECT_EQ(qRed(p), expected[x]) << x;
        EXPECT_EQ(qGreen(p), expected[x]) << x;
        EXPECT_EQ(qBlue(p), expected[x]) << x;
    }
    // With peak 0 every pixel is the ground within one step.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_NEAR(qRed(image.pixel(x, y)), 128, 1);
    // An unreadable colour is black.
    const QImage black = provider.requestImage(QStringLiteral("10/4/zz/ffffff/0"), nullptr, {});
    for (int x = 0; x < 10; ++x) EXPECT_LE(qRed(black.pixel(x, 0)), 1);
}

TEST(Wash, NonFinitePeakCountsAsZero) {
    WashImageProvider provider;
    const QImage zero = provider.requestImage(QStringLiteral("8/8/808080/ffffff/0"), nullptr, {});
    for (const char* peak : {"nan", "inf", "-inf", "x"})
        EXPECT_EQ(provider.requestImage(QStringLiteral("8/8/808080/ffffff/") + QLatin1String(peak),
                                        nullptr, {}),
                  zero)
            << peak;
    // A huge peak saturates instead of overflowing.
    const QImage huge = provider.requestImage(QStringLiteral("8/8/808080/ffffff/1e300"), nullptr, {});
    EXPECT_EQ(qRed(huge.pixel(0, 0)), 255);
    EXPECT_EQ(qRed(provider.requestImage(QStringLiteral("8/8/808080/000000/1e300"), nullptr, {})
                       .pixel(0, 0)),
              0);
}

// ---------------------------------------------------------------------------------------------
// Lockup

constexpr double kAspect = 4707.3 / 1270;
constexpr double kTagRatio = 1780.0 / 1270;

TEST(Lockup, ProportionsFromTheViewBoxes) {
    EXPECT_NEAR(LockupImageProvider::aspect(), kAspect, 1e-12);
    EXPECT_NEAR(LockupImageProvider::tagRatio(), kTagRatio, 1e-12);
    struct Case {
        QString svg;
        double expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("<svg viewBox=\"0 0 10 20.5\">"), 20.5},
        {QStringLiteral("<svg viewBox=\" -1 -2.5 10 7\">"), 7},
        {QStringLiteral("<svg viewBox=\"0 0 10 0\">"), 1},
        {QStringLiteral("<svg width=\"10\">"), 1},
        {QString(600, QLatin1Char(' ')) + QStringLiteral("<svg viewBox=\"0 0 10 20\">"), 1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LockupImageProvider::viewH(c.svg), c.expected) << c.svg.trimmed().toStdString();
}

TEST(Lockup, SizesFromTheRequest) {
    struct Case {
        bool tagline;
        QSize requested;
        QSize expected;
    };
    const std::vector<Case> cases = {
        {false, QSize(), QSize(474, 128)},
        {false, QSize(0, 0), QSize(474, 128)},
        {false, QSize(948, 0), QSize(948, 256)},
        {false, QSize(0, 256), QSize(949, 256)},
        {false, QSize(300, 300), QSize(300, 300)},
        {false, QSize(9000, 0), QSize(8000, 2428)},  // the width is clamped after the height follows it
        {false, QSize(0, 5000), QSize(8000, 4000)},
        {true, QSize(), QSize(677, 256)},
        {true, QSize(500, 0), QSize(500, 256)},
        {true, QSize(0, 100), QSize(264, 100)},
        {true, QSize(0, 6000), QSize(8000, 5600)},
        {true, QSize(100, 6000), QSize(100, 5600)},
    };
    LockupImageProvider plain(false);
    LockupImageProvider tagged(true);
    for (const Case& c : cases) {
        QSize size;
        const QImage image = (c.tagline ? tagged : plain)
                                 .requestImage(c.tagline ? QStringLiteral("a3a3ab/e6e6ea")
                                                         : QStringLiteral("e6e6ea"),
                                               &size, c.requested);
        EXPECT_EQ(image.size(), c.expected) << c.tagline << " " << c.requested.width() << "x"
                                            << c.requested.height();
        EXPECT_EQ(size, c.expected);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

// Design units to pixels of an image of the plain lockup.
QPoint at(const QImage& image, double x, double y) {
    return QPoint(int(x * image.width() / 4707.3), int(y * image.height() / 1270.0));
}

struct Probe {
    double x, y;     // design units
    const char* is;  // "#rrggbb", or "clear"
};

void expectProbes(const QImage& image, const std::vector<Probe>& probes, const QString& id) {
    for (const Probe& probe : probes) {
        const QPoint p = at(image, probe.x, probe.y);
        if (QLatin1String(probe.is) == QLatin1String("clear"))
            EXPECT_EQ(qAlpha(image.pixel(p)), 0) << id.toStdString() << " at " << probe.x << "," << probe.y;
        else
            EXPECT_EQ(solidColour(image, p.x(), p.y()), QString::fromLatin1(probe.is))
                << id.toStdString() << " at " << probe.x << "," << probe.y;
    }
}

// Places in the artwork: two strokes of the snail (its shell and its foot), where an antenna
// would be looked for (the snail's antennae stand further right, so nothing is there), the
// first letter (v's right arm, under the tile below), the n, and empty places.
constexpr Probe kRing{181, 578, ""};
constexpr Probe kDot{519, 962, ""};
constexpr Probe kAntenna{575, 140, ""};
constexpr Probe kV{1600, 600, ""};
constexpr Probe kN{2400, 870, ""};
constexpr Probe kInTileOffArt{1250, 700, ""};
constexpr Probe kTileCorner{1226, 526, ""};

Probe with(Probe p, const char* is) {
    p.is = is;
    return p;
}

TEST(Lockup, ColoursAndTiles) {
    const char* tile = "/tile/204060/ff8000/1570/870/700/0.2";
    const auto id = [&](const char* ink, const char* rest) {
        return QString::fromLatin1(ink) + QLatin1String(tile) + QLatin1String(rest);
    };
    const std::vector<std::pair<QString, std::vector<Probe>>> cases = {
        {QStringLiteral("ff0000"),
         {with(kRing, "#ff0000"), with(kDot, "#ff0000"), with(kAntenna, "clear"), with(kN, "#ff0000"),
          {2290, 870, "clear"}, {139, 402, "clear"}, {2000, 100, "clear"}, with(kInTileOffArt, "clear")}},
        // Not a colour: the ink falls back.
        {QStringLiteral("nope"), {with(kN, "#e6e6ea"), with(kRing, "#e6e6ea")}},
        {QString(), {with(kN, "#e6e6ea")}},
        // A tile under the first letter; art inside it in its own colour; corners rounded.
        {id("ffffff", ""),
         {with(kInTileOffArt, "#204060"), with(kV, "#ff8000"), with(kN, "#ffffff"),
          with(kRing, "#ffffff"), with(kDot, "#ffffff"), with(kTileCorner, "clear")}},
        // Tile art in the ink's colour written another way.
        {id("ffffff", "").replace(QLatin1String("ff8000"), QLatin1String("FFFFFF")),
         {with(kV, "#ffffff"), with(kInTileOffArt, "#204060")}},
        // The mark's own colour; an antenna colour finds no stroke on its seed column in this
        // drawing and changes nothing.
        {id("ffffff", "/00ff00"),
         {with(kRing, "#00ff00"), with(kDot, "#00ff00"), with(kN, "#ffffff"), with(kV, "#ff8000")}},
        {id("ffffff", "/00ff00/0000ff"),
         {with(kRing, "#00ff00"), with(kDot, "#00ff00"), with(kAntenna, "clear"), with(kN, "#ffffff")}},
        // Empty or equal mark colour leaves the left part in the ink.
        {id("ffffff", "//0000ff"), {with(kRing, "#ffffff"), with(kDot, "#ffffff")}},
        {id("ffffff", "/FFFFFF/"), {with(kRing, "#ffffff"), with(kDot, "#ffffff")}},
        // The mark colour reaches the tile's centre: a small tile over the n, whose top bar
        // runs above the tile on both sides of the centre.
        {QStringLiteral("ffffff/tile/204060/ff8000/2500/870/300/0.2/00ff00"),
         {{2420, 620, "#00ff00"}, {2600, 620, "#ffffff"}, with(kN, "#ff8000"), with(kRing, "#00ff00")}},
        // Too few fields, or "tile" spelt otherwise: no tile.
        {QStringLiteral("ffffff/tile/204060/ff8000/1570/870/700"),
         {with(kInTileOffArt, "clear"), with(kV, "#ffffff")}},
        {id("ffffff", "").replace(QLatin1String("tile"), QLatin1String("Tile")),
         {with(kInTileOffArt, "clear"), with(kV, "#ffffff")}},
    };
    LockupImageProvider plain(false);
    for (const auto& [text, probes] : cases) {
        const QImage image = plain.requestImage(text, nullptr, QSize(0, 400));
        ASSERT_EQ(image.size(), QSize(1483, 400)) << text.toStdString();
        expectProbes(image, probes, text);
    }
}

// The crop looks frame the snail's head and the whole first letter: the letter ends at about
// x 1727.6 and stands from y 498.3 to 1038.9, right of it nothing until the next letter, and the
// snail fills the picture's left part.
TEST(Lockup, FirstLetterWhereTheCropsExpectIt) {
    const QImage image = LockupImageProvider::compose(QStringLiteral("ffffff"), nullptr, QSize(0, 1270));
    ASSERT_EQ(image.size(), QSize(4707, 1270));
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1170; x < 1800; ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(right, 1727.6, 3);
    EXPECT_NEAR(top, 498.3, 3);
    EXPECT_NEAR(bottom, 1038.9, 3);
    EXPECT_LE(left, 1172) << "the letter's left arm reaches back into the snail's part";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1740; x < 1830; ++x) ASSERT_LT(qAlpha(image.pixel(x, y)), 128) << x << "," << y;
    int snail = 0;
    for (int y = 80; y < 1180; y += 4)
        for (int x = 0; x < 900; x += 4) snail += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(snail, 2000);
}

TEST(Lockup, NumbersThatDoNotParseCountAsZero) {
    const auto image = [](const char* id) {
        return LockupImageProvider::compose(QString::fromLatin1(id), nullptr, QSize(0, 200));
    };
    EXPECT_EQ(image("ffffff/tile/204060/ff8000/x/y/z/w"), image("ffffff/tile/204060/ff8000/0/0/0/0"));
    EXPECT_EQ(image("ffffff/tile/204060/ff8000/1570/870/nan/0.2"),
              image("ffffff/tile/204060/ff8000/1570/870/0/0.2"));
    EXPECT_EQ(image("ffffff/tile/204060/ff8000/inf/870/700/0.2"),
              image("ffffff/tile/204060/ff8000/0/870/700/0.2"));
    EXPECT_NE(image("ffffff/tile/204060/ff8000/1570/870/700/0.2"), image("ffffff"));
}

TEST(Lockup, TaglineBelowTheLockup) {
    LockupImageProvider tagged(true);
    const QImage canvas = tagged.requestImage(QStringLiteral("ff0000/ffffff"), nullptr, QSize());
    ASSERT_EQ(canvas.size(), QSize(677, 256));
    // The lockup part is 183 pixels high, exactly the plain lockup at that size ...
    const QImage lockup = LockupImageProvider::compose(QStringLiteral("ffffff"), nullptr, QSize(677, 183));
    ASSERT_EQ(lockup.size(), QSize(677, 183));
    EXPECT_EQ(canvas.copy(0, 0, 677, 183), lockup);
    // ... then clear rows, then the tagline, in its own colour, at its place in the view box.
    for (int x = 0; x < 677; ++x) EXPECT_EQ(qAlpha(canvas.pixel(x, 190)), 0) << x;
    const auto tagPixel = [&](const QImage& image, double x, double y) {
        return solidColour(image, int(x * image.width() / 4707.3), int(y * image.height() / 1780.0));
    };
    EXPECT_EQ(tagPixel(canvas, 1198, 1510), QStringLiteral("#ff0000"));
    EXPECT_EQ(tagPixel(canvas, 2400, 870), QStringLiteral("#ffffff"));
    const QImage fallback = tagged.requestImage(QStringLiteral("nope/ffffff"), nullptr, QSize(0, 512));
    EXPECT_EQ(tagPixel(fallback, 1198, 1510), QStringLiteral("#a3a3ab"));
    // At the largest canvas (beyond the image reader's 128 MiB) the tagline is still drawn.
    const QImage largest = tagged.requestImage(QStringLiteral("ff0000/ffffff"), nullptr, QSize(0, 6000));
    ASSERT_EQ(largest.size(), QSize(8000, 5600));
    EXPECT_EQ(tagPixel(largest, 1198, 1510), QStringLiteral("#ff0000"));
    EXPECT_EQ(tagPixel(largest, 2400, 870), QStringLiteral("#ffffff"));
    // Without a lockup id the lockup is in its fallback ink.
    const QImage bare = tagged.requestImage(QStringLiteral("ff0000"), nullptr, QSize());
    EXPECT_EQ(tagPixel(bare, 2400, 870), QStringLiteral("#e6e6ea"));
}

TEST(Lockup, AntennaFloodFillStaysOnItsStroke) {
    // A scale of 0.1 puts the seed column at x 58 and the seed rows at 7..20.
    const auto picture = [] {
        QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (int y = 5; y <= 30; ++y)
            for (int x = 57; x <= 59; ++x) image.setPixel(x, y, qRgba(255, 0, 0, 255));
        image.setPixel(60, 15, qPremultiply(qRgba(255, 0, 0, 5)));  // faint edge beside it
        image.setPixel(70, 15, qPremultiply(qRgba(255, 0, 0, 5)));  // faint, far away
        for (int y = 10; y <= 15; ++y)
            for (int x = 80; x <= 85; ++x) image.setPixel(x, y, qRgba(255, 0, 0, 255));  // apart
        return image;
    };
    QImage mask(100, 40, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);

    QImage image = picture();
    LockupImageProvider::recolorAntenna(image, mask, 0.1, QColor(0, 0, 255));
    EXPECT_EQ(image.pixel(58, 5), qRgba(0, 0, 255, 255));
    EXPECT_EQ(image.pixel(57, 30), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qUnpremultiply(image.pixel(60, 15)), qRgba(0, 0, 255, 5));
    EXPECT_EQ(image.pixel(70, 15), picture().pixel(70, 15));
    EXPECT_EQ(image.pixel(82, 12), qRgba(255, 0, 0, 255));

    // Inside the tile nothing is a seed and nothing is recoloured.
    for (int y = 0; y < 40; ++y)
        for (int x = 50; x <= 65; ++x) mask.setPixel(x, y, qRgba(255, 255, 255, 255));
    image = picture();
    LockupImageProvider::recolorAntenna(image, mask, 0.1, QColor(0, 0, 255));
    EXPECT_EQ(image, picture());

    // Nothing opaque on the seed column: no effect.
    mask.fill(Qt::transparent);
    QImage elsewhere(100, 40, QImage::Format_ARGB32_Premultiplied);
    elsewhere.fill(Qt::transparent);
    for (int x = 0; x < 40; ++x) elsewhere.setPixel(x, 10, qRgba(255, 0, 0, 255));
    const QImage before = elsewhere;
    LockupImageProvider::recolorAntenna(elsewhere, mask, 0.1, QColor(0, 0, 255));
    EXPECT_EQ(elsewhere, before);
}

// ---------------------------------------------------------------------------------------------
// The mark's steps: whatever was asked before, a target gets the pixels of reducing the full
// bitmap (a fresh decode) to it.

QByteArray detailedPng(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    std::uint32_t state = 12345u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, int(state >> 24), int((state >> 16) & 0xff)));
        }
    return pngBytes(image);
}

TEST(MarkSteps, EveryTargetAsFromTheFullBitmapWhateverCameBefore) {
    const QByteArray png = detailedPng(203, 150);
    // Smaller, larger (fewer halvings than the kept step), the kept step itself, one halving
    // exactly, a larger size than the bitmap, one pixel, the bitmap's own size.
    const std::vector<QSize> targets = {{12, 9},  {150, 120}, {49, 37}, {49, 37}, {101, 75}, {3, 2},
                                        {260, 200}, {50, 38}, {1, 1}, {203, 150}, {25, 70}, {99, 80}};
    MarkSteps shared(png);
    shared.prefetch();
    for (const QSize& target : targets) {
        const QImage expected = MarkSteps(png).to(target);
        ASSERT_EQ(expected.size(), target);
        EXPECT_EQ(expected.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(shared.to(target) == expected) << target.width() << " x " << target.height();
    }
    // A prefetch after a reduction keeps the step it has.
    shared.prefetch();
    EXPECT_TRUE(shared.to(QSize(150, 120)) == MarkSteps(png).to(QSize(150, 120)));
}

TEST(MarkSteps, NothingDecodableGivesNull) {
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not an image"), detailedPng(8, 8).left(30)}) {
        MarkSteps steps(bytes);
        steps.prefetch();
        EXPECT_TRUE(steps.to(QSize(4, 4)).isNull());
        EXPECT_TRUE(steps.to(QSize(40, 40)).isNull());
    }
}

// ---------------------------------------------------------------------------------------------
// Every provider: the same id gives the same bytes, also when requests run in parallel (the
// engine's image-loading thread may ask at the same time as the interface thread).

TEST(ImageProviders, SameIdSameBytesAlsoInParallel) {
    AppIconProvider icon;
    WashImageProvider wash;
    LockupImageProvider plain(false);
    LockupImageProvider tagged(true);
    struct Request {
        QQuickImageProvider* provider;
        QString id;
        QSize size;
    };
    const std::vector<Request> requests = {
        {&icon, QStringLiteral("icon"), QSize(48, 48)},
        {&icon, QStringLiteral("light"), QSize(300, 300)},
        {&wash, QStringLiteral("64/48/1b1d22/3d6a61/0.08"), QSize()},
        {&plain, QStringLiteral("e6e6ea/tile/204060/ffffff/1570/870/700/0.2/9aa0a6/ffb000"), QSize(0, 160)},
        {&tagged, QStringLiteral("a3a3ab/e6e6ea"), QSize(0, 200)},
    };
    std::vector<QByteArray> serial;
    for (const Request& r : requests) {
        const QByteArray first = pngBytes(r.provider->requestImage(r.id, nullptr, r.size));
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(pngBytes(r.provider->requestImage(r.id, nullptr, r.size)), first) << r.id.toStdString();
        serial.push_back(first);
    }
    std::vector<std::vector<QByteArray>> results(4);
    std::vector<std::thread> threads;
    for (auto& out : results)
        threads.emplace_back([&requests, &out] {
            for (const Request& r : requests) out.push_back(pngBytes(r.provider->requestImage(r.id, nullptr, r.size)));
        });
    for (auto& t : threads) t.join();
    for (const auto& out : results) EXPECT_EQ(out, serial);
}

}  // namespace
