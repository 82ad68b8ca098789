// Window glue and desktop services: the pointer and popup filters, the window queries and
// repairs, windowlog.txt, the PTX_PERF prints, the clipboard, URLs, open and reveal.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusError>
#include <QProcess>
#include <QStandardPaths>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <memory>
#include <vector>

#include "common/data_file_rules.h"
#include "platform.h"
#include "shell/app_icon.h"
#include "shell/shell.h"
#include "shell/dialog_size.h"
#include "shell/window_ini.h"
#include "shell/window_ini_keeper.h"
#include "common/perf_trace.h"
#include "shell/popup_window_filter.h"
#include "shell/window_fit.h"
#include "platform/desktop_platform.h"
#include "support/capture_stderr.h"
#include "support/test_env.h"

// Qt's class name for a popup shown as a window of its own (later Qt versions make them);
// the popup filter recognises such windows by that name.
class QQuickPopupWindow : public QQuickWindow {
    Q_OBJECT
};

// A file manager on the session bus that records what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Grows in step with startupIds, one entry for each call, so the same index in both lists
    // belongs to the same request.
    QList<QStringList> shown;
    QStringList startupIds;
public slots:
    // Reachable over the bus because it is marked scriptable and the object is registered with
    // ExportScriptableSlots. The interface it answers on is the one in Q_CLASSINFO above, which
    // has to match the one the reveal request names.
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupId) {
        shown << uris;
        startupIds << startupId;
    }
};

using vantrel_test::read_file;

namespace {

using desktop_platform::DesktopCall;

// Records what the filters report, in order.
struct SignalLog {
    // Signal names in the order they came. The lists below hold the arguments, so a test can check
    // order and values separately.
    QStringList events;
    QList<QVariantList> pressed;
    QList<bool> landed;

    // The lambdas keep a pointer to this log, and the connections last as long as the shell, not
    // the log. A test that makes a new log for each case must disconnect the shell's signals
    // before the old log goes out of scope.
    void attach(Shell& b) {
        QObject::connect(&b, &Shell::pointerPressed, [this](double x, double y, int button, int mods) {
            events << QStringLiteral("pressed");
            pressed << QVariantList{x, y, button, mods};
        });
        QObject::connect(&b, &Shell::pointerLanded, [this](bool on) {
            events << QStringLiteral("landed");
            landed << on;
        });
        QObject::connect(&b, &Shell::pointerReleased, [this] { events << QStringLiteral("released"); });
        QObject::connect(&b, &Shell::pressedOffTheApp, [this] { events << QStringLiteral("off"); });
    }
};

// A window that counts the presses, double-clicks and wheel turns it receives.
class CountingWindow : public QWindow {
public:
    int received = 0;

protected:
    // Counts what reaches the window itself. An application-wide event filter runs before this, so
    // an event it holds back leaves the count as it was.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
            e->type() == QEvent::Wheel)
            ++received;
        return QWindow::event(e);
    }
};

// A scene window with a button-like mouse area, a list view and blank space.
struct Scene {
    QQmlEngine engine;
    QQuickWindow window;
    // Declared last so that it is destroyed first: the items go while the window that shows them
    // and the engine that made them still exist.
    std::unique_ptr<QQuickItem> root;

    // Builds the items from inline QML, hangs them in the window and waits until it is exposed.
    // The mouse area covers 0 to 99 in both directions, the list starts at x 200, and a point such
    // as (150, 250) hits neither. Failures are EXPECTs because a constructor cannot use ASSERT,
    // which returns from the function.
    Scene() {
        QQmlComponent c(&engine);
        c.setData(R"(
            import QtQuick
            Item {
                width: 400; height: 300
                MouseArea { x: 0; y: 0; width: 100; height: 100 }
                ListView {
                    x: 200; y: 0; width: 100; height: 100; model: 30
                    delegate: Rectangle { width: 100; height: 20 }
                }
            }
        )", QUrl());
        root.reset(qobject_cast<QQuickItem*>(c.create()));
        EXPECT_TRUE(root) << c.errorString().toStdString();
        if (root) root->setParentItem(window.contentItem());
        window.setGeometry(0, 0, 400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// The buttons argument is the state after the event, so a release reports none held while a press
// reports its own button.
QMouseEvent mouse(QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button) {
    return QMouseEvent(type, local, global, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                       Qt::NoModifier);
}

// An ASSERT in a helper leaves the helper and not the test that called it, so the caller goes on
// after a failure and has to check the file's content itself.
void write_bytes(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(QByteArray(size, 'x')), size);
}

// A shell whose desktop requests are recorded, answered with `answer`.
struct Desktop {
    // Declared before the shell, which takes its path, so the directory is removed after the shell
    // is gone.
    QTemporaryDir data;
    Shell shell{data.path()};
    std::vector<DesktopCall> calls;
    // Read at the moment of each request, so a test may change it after construction. False stands
    // for a desktop that did not take the request, which sends a reveal on to its next way of
    // opening.
    bool answer = true;

    Desktop() {
        // Takes the place of the real desktop, so no test that uses this struct starts a file
        // manager or a browser.
        shell.setDesktopOpenerForTest([this](const DesktopCall& c) {
            calls.push_back(c);
            return answer;
        });
    }
    // Counts timer objects that still exist as direct children of the shell. A timer that has
    // stopped but was not deleted is still counted.
    int revealTimers() const {
        return int(shell.findChildren<QTimer*>(QStringLiteral("revealTimer"), Qt::FindDirectChildrenOnly).size());
    }
};

// Makes the folders above the file as well, and empties a file that is already there. The absolute
// path is returned so that it can be compared with the URLs the shell builds.
QString make_file(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return QFileInfo(path).absoluteFilePath();
}

// ---- pointer filter -----------------------------------------------------------------------

TEST(PointerFilter, PressesAndReleasesOnTheMainWindow) {
    struct Case {
        const char* what;
        QPoint at;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        QStringList events;
        int landedOnControl;  // -1: no pointerLanded
    };
    // The middle button gives a release without a press or a landing: presses are filtered by
    // button, releases are not.
    const Case cases[] = {
        {"button", {10, 10}, Qt::LeftButton, Qt::ShiftModifier, {"pressed", "landed", "released"}, 1},
        {"list view", {250, 50}, Qt::LeftButton, Qt::NoModifier, {"pressed", "landed", "released"}, 0},
        {"blank", {150, 250}, Qt::RightButton, Qt::NoModifier, {"pressed", "landed", "released"}, 0},
        {"middle button", {10, 10}, Qt::MiddleButton, Qt::NoModifier, {"released"}, -1},
    };
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    Scene scene;
    scene.window.installEventFilter(&b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignalLog log;
        log.attach(b);
        QTest::mousePress(&scene.window, c.button, c.mods, c.at);
        QTest::mouseRelease(&scene.window, c.button, c.mods, c.at, 20);
        EXPECT_EQ(log.events, c.events);
        // The middle button case records no press, and reading the first entry of an empty list
        // would end the whole run.
        if (!log.pressed.isEmpty()) {
            // The position is the one inside the window, not on the screen, and button and
            // modifiers arrive as plain integers.
            EXPECT_DOUBLE_EQ(log.pressed[0][0].toDouble(), c.at.x());
            EXPECT_DOUBLE_EQ(log.pressed[0][1].toDouble(), c.at.y());
            EXPECT_EQ(log.pressed[0][2].toInt(), int(c.button));
            EXPECT_EQ(log.pressed[0][3].toInt(), int(c.mods));
        }
        if (c.landedOnControl >= 0) {
            ASSERT_EQ(log.landed.size(), 1);
            EXPECT_EQ(log.landed[0], c.landedOnControl == 1);
        }
        // Cuts the connections that point at this iteration's log before it is destroyed. Without
        // it the next case would also write into a log that no longer exists.
        b.disconnect(&b, nullptr, nullptr, nullptr);
        QTest::qWait(300);  // no double-click between cases
    }
}

TEST(PointerFilter, TitleBarPressClosesMenusAndIsNoPointerPress) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    QWindow window;
    window.setGeometry(0, 0, 200, 100);
    window.installEventFilter(&b);
    SignalLog log;
    log.attach(b);
    // Pins the number behind Qt's event type, so a Qt with another value fails here first and not
    // in the checks that follow.
    ASSERT_EQ(int(QEvent::NonClientAreaMouseButtonPress), 174);
    const QByteArray err = vantrel_test::capture_stderr([&] {
        // A y of -10 lies above the window's content, where a title bar would be.
        QMouseEvent e = mouse(QEvent::NonClientAreaMouseButtonPress, {5, -10}, {5, -10}, Qt::LeftButton);
        QCoreApplication::sendEvent(&window, &e);
    });
    EXPECT_EQ(err, "MENU close: a press on the title bar or frame\n");
    // The whole list is compared, so a pressed or landed signal sent along with this one would
    // fail the test too.
    EXPECT_EQ(log.events, QStringList{"off"});
}

TEST(PointerFilter, APressOverAnotherApplicationWindowIsNotTheMainWindowsOwn) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    QWindow main;
    main.setGeometry(0, 0, 300, 200);
    main.show();
    QWindow other;
    other.setGeometry(500, 0, 100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // These two checks settle the ground for the cases: (550, 50) belongs to the other window and
    // (700, 500) to none. On a screen where that does not hold, the results below would mean
    // nothing.
    ASSERT_EQ(QGuiApplication::topLevelAt(QPoint(550, 50)), &other);
    ASSERT_EQ(QGuiApplication::topLevelAt(QPoint(700, 500)), nullptr);
    main.installEventFilter(&b);

    struct Case {
        QPointF global;
        QStringList events;
    };
    const Case cases[] = {
        {{550, 50}, {"released"}},                          // the other window's
        {{700, 500}, {"pressed", "landed", "released"}},     // no window there: the main window's
        {{50, 50}, {"pressed", "landed", "released"}},       // on the main window
    };
    for (const Case& c : cases) {
        SignalLog log;
        log.attach(b);
        // The local position is the same in every case and lies inside the main window. The global
        // position alone differs, so it has to be what decides whose press it is.
        QMouseEvent press = mouse(QEvent::MouseButtonPress, {20, 20}, c.global, Qt::LeftButton);
        QCoreApplication::sendEvent(&main, &press);
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, {20, 20}, c.global, Qt::LeftButton);
        QCoreApplication::sendEvent(&main, &release);
        EXPECT_EQ(log.events, c.events) << c.global.x() << "," << c.global.y();
        b.disconnect(&b, nullptr, nullptr, nullptr);
    }
}

// ---- popup filter -------------------------------------------------------------------------

TEST(PopupFilter, InstalledOncePerShellLifetime) {
    {
        // The inner block ends the shell's life before the last check, which then finds that the
        // filter went with it.
        QTemporaryDir dataDir;
        Shell b(dataDir.path());
        EXPECT_EQ(PopupWindowFilter::instance(), nullptr);
        b.installPopupWindowFilter();
        PopupWindowFilter* first = PopupWindowFilter::instance();
        ASSERT_NE(first, nullptr);
        // A second call must leave the first filter in place. Two filters at once would handle
        // each event twice.
        b.installPopupWindowFilter();
        EXPECT_EQ(PopupWindowFilter::instance(), first);
    }
    EXPECT_EQ(PopupWindowFilter::instance(), nullptr);
}

TEST(PopupFilter, AModalPopupWindowHoldsBackInputForOtherWindows) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    b.installPopupWindowFilter();
    CountingWindow main;
    main.setGeometry(0, 0, 300, 200);
    main.show();
    QQuickPopupWindow popup;
    popup.setGeometry(50, 50, 100, 80);

    // Sends a wheel turn, a double-click and a press straight to the main window, so a full pass
    // adds 3 to its count. sendEvent runs the application's event filters first, which is where
    // the popup filter can hold them back.
    auto send_all = [&] {
        QWheelEvent wheel({20, 20}, {20, 20}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&main, &wheel);
        QMouseEvent dbl = mouse(QEvent::MouseButtonDblClick, {20, 20}, {20, 20}, Qt::LeftButton);
        QCoreApplication::sendEvent(&main, &dbl);
        QMouseEvent press = mouse(QEvent::MouseButtonPress, {20, 20}, {20, 20}, Qt::LeftButton);
        QCoreApplication::sendEvent(&main, &press);
    };
    popup.setModality(Qt::NonModal);
    popup.show();
    send_all();
    EXPECT_EQ(main.received, 3) << "a non-modal popup window holds nothing back";

    // Hidden before the modality changes, because Qt applies a new modality the next time a window
    // is shown, not while it is visible.
    popup.hide();
    popup.setModality(Qt::ApplicationModal);
    popup.show();
    main.received = 0;
    send_all();
    EXPECT_EQ(main.received, 0);

    // The popup keeps its modal setting while hidden, so this shows that the filter looks at
    // visible windows and not at modality alone.
    popup.hide();
    send_all();
    EXPECT_EQ(main.received, 3) << "a hidden modal popup window holds nothing back";
}

TEST(PopupFilter, APressOutsideAPopupWindowsRectangleIsReported) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    b.installPopupWindowFilter();
    QQuickPopupWindow popup;
    popup.setGeometry(100, 100, 50, 40);
    QSignalSpy outside(&b, &Shell::popupWindowPressedOutside);
    struct Case {
        QPointF global;
        bool reported;
    };
    // The rectangle starts at (100, 100) and is 50 by 40, so it holds x 100 to 149 and y 100 to
    // 139. The global position is rounded to whole pixels before the comparison: 139.6 becomes 140
    // and falls outside, though the unrounded value lies within the height.
    const Case cases[] = {
        {{149, 120}, false},   // last pixel column
        {{150, 120}, true},    // one further
        {{100, 100}, false},   // top left corner
        {{99.6, 100}, false},  // rounds to 100
        {{99.4, 100}, true},   // rounds to 99, left of the rectangle
        {{120, 139.6}, true},  // rounds to 140, below the last row
    };
    for (const Case& c : cases) {
        outside.clear();
        QMouseEvent press = mouse(QEvent::MouseButtonPress, {0, 0}, c.global, Qt::LeftButton);
        QCoreApplication::sendEvent(&popup, &press);
        // Exactly one report counts. A press reported twice reads as not reported and fails the
        // cases that expect it.
        const bool reported = outside.count() == 1;
        EXPECT_EQ(reported, c.reported) << c.global.x() << "," << c.global.y();
        if (reported) {
            EXPECT_EQ(outside[0][0].value<QWindow*>(), &popup);
        }
    }
    // Double-clicks on a popup window pass without a report.
    outside.clear();
    // Far outside the rectangle, so a plain press here would be reported; the event type alone
    // makes the difference.
    QMouseEvent dbl = mouse(QEvent::MouseButtonDblClick, {0, 0}, {400, 400}, Qt::LeftButton);
    QCoreApplication::sendEvent(&popup, &dbl);
    EXPECT_EQ(outside.count(), 0);
}

// Qt closes every popup window when the application leaves the front, by closing the newest one
// until none is left or 1024 tries are spent. A dialog's window stays through that with what it
// holds; a menu closes, and a dialog still closes when the application is in front (Alt+F4).
TEST(PopupFilter, ADialogWindowStaysOpenWhenTheApplicationLeavesTheFront) {
    QObject owner;
    bool inFront = true;
    // A filter left over from an earlier test would stay in place of the one installed next, and
    // would answer with its own callbacks.
    ASSERT_EQ(PopupWindowFilter::instance(), nullptr);
    // Installed directly and not through a shell, so the test can answer for itself whether the
    // application is in front. The callback for presses outside does nothing, as no press is sent
    // here.
    PopupWindowFilter::install(&owner, [](QWindow*) {}, [&] { return inFront; });
    struct Case {
        const char* what;
        bool popupWindow;
        Qt::WindowModality modality;
        bool appInFront;
        bool staysOpen;
    };
    // A window stays open when three things hold together: it is a popup window, it is modal in
    // either way, and the application is not in front. The last three cases each take one of them
    // away, and the window closes.
    const Case cases[] = {
        {"a dialog, the application elsewhere", true, Qt::ApplicationModal, false, true},
        {"a window-modal dialog, the application elsewhere", true, Qt::WindowModal, false, true},
        {"a dialog, the application in front", true, Qt::ApplicationModal, true, false},
        {"a menu, the application elsewhere", true, Qt::NonModal, false, false},
        {"a modal window that is no popup", false, Qt::ApplicationModal, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWindow> window =
            c.popupWindow ? std::unique_ptr<QWindow>(new QQuickPopupWindow) : std::make_unique<QWindow>();
        window->setGeometry(40, 40, 120, 80);
        window->setModality(c.modality);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << c.what;
        // Set once the window is exposed, so that showing it happens with the application in front
        // in every case, and only the closing is tried under the case's own answer.
        inFront = c.appInFront;
        // Qt tries again when a window refuses to close, so one refusal is not enough. The loop
        // ends early once the window has closed.
        for (int attempt = 0; attempt < 3 && window->isVisible(); ++attempt) window->close();
        EXPECT_EQ(window->isVisible(), c.staysOpen) << c.what;
        inFront = true;
    }
}

// ---- the window icon ----------------------------------------------------------------------

// The icon the window is given is the very one the resource file makes as an icon of its own,
// at every size a taskbar or a title bar asks for.
TEST(AppIcon, TheResourceIconAtEverySize) {
    const QIcon from_file(QStringLiteral(":/icon-256.png"));
    ASSERT_FALSE(from_file.isNull());
    const QIcon icon = app_icon::window_icon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), from_file.availableSizes());
    // The icon's name gives its side as 256, so 512 asks for more than it has. QIcon does not
    // enlarge a pixmap, and comparing sizes first shows that both icons answer such a request
    // alike.
    for (const int side : {16, 24, 32, 48, 64, 128, 256, 512}) {
        // Both images are brought to one pixel format, so the comparison is about what is drawn
        // and not about how it is stored.
        const QImage expected = from_file.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage shown = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.size(), expected.size()) << side;
        EXPECT_TRUE(shown == expected) << "the icon differs at " << side;
    }
}

// ---- window queries and repairs -----------------------------------------------------------

TEST(WindowQueries, NeutralAnswersForNoWindow) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    QObject not_a_window;
    // A null pointer and an object that is no window take the same path: queries give a neutral
    // answer and repairs do nothing, without a crash or a line in the log.
    for (QObject* o : {static_cast<QObject*>(nullptr), &not_a_window}) {
        EXPECT_FALSE(b.windowShown(o));
        EXPECT_EQ(b.windowState(o, nullptr), "no window");
        b.windowForceShow(o);
        b.setWindowBackdrop(o, QColor(10, 20, 30));
        const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
        // With no window to ask for its screen, the primary screen's free area is used, and the
        // fitted rectangle below has no frame to leave room for.
        EXPECT_EQ(b.screenArea(o), (QVariantMap{{"w", primary.width()}, {"h", primary.height()}}));
        EXPECT_EQ(b.fitRect(o), fitRectIn(primary, QMargins()));
    }
    EXPECT_FALSE(QFile::exists(dataDir.path() + "/windowlog.txt"));
}

TEST(WindowQueries, ShownStateAndForceShow) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    QWindow w;
    w.setGeometry(30, 40, 120, 90);
    EXPECT_FALSE(b.windowShown(&w));
    b.windowForceShow(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(b.windowShown(&w));
    // Visible is set as soon as the window is asked to show, exposed only when the window system
    // has it on screen. The state text holds both, so the test waits before it reads them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString s = b.windowState(&w, nullptr);
    // Read back from the window and not taken from the setGeometry call above, since the window
    // system may place it elsewhere. The active flag is read back in the same way.
    const QRect g = w.geometry();
    EXPECT_EQ(s, QStringLiteral("qt visible=1 exposed=1 active=%1 at %2,%3 %4x%5 opacity=1")
                     .arg(w.isActive() ? 1 : 0).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    w.setOpacity(0.25);
    EXPECT_TRUE(b.windowState(&w, &w).endsWith("opacity=0.25"));
    // No backdrop is painted on this system, so no note is written.
    b.setWindowBackdrop(&w, QColor(10, 20, 30));
    EXPECT_FALSE(QFile::exists(dataDir.path() + "/windowlog.txt"));
}

TEST(WindowQueries, FitRectOnASmallScreen) {
    struct Case {
        QRect available;
        QMargins frame;
        QVariantMap fit;
    };
    // The fit is the free area less the frame on every side. In the first case the width is 1024 -
    // 8 - 8 = 1008 and the height 600 - 31 - 8 = 561, with the corner moved in by the left and top
    // margins to (8, 31).
    const Case cases[] = {
        {{0, 0, 1024, 600}, {8, 31, 8, 8}, {{"x", 8}, {"y", 31}, {"w", 1008}, {"h", 561}}},
        {{1920, 24, 800, 576}, {0, 0, 0, 0}, {{"x", 1920}, {"y", 24}, {"w", 800}, {"h", 576}}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitRectIn(c.available, c.frame), c.fit);

    // The test screen is smaller than the main window's least size at any larger text size.
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    QWindow w;
    w.setGeometry(0, 0, 300, 200);
    const QRect a = w.screen()->availableGeometry();
    // The window needs a width of 1280 at scale 100, and 1408 at 110. On a wider test screen the
    // refusal of 110 below might not hold, so the test stops here instead.
    ASSERT_LT(a.width(), 1280);
    EXPECT_EQ(b.fitRect(&w), fitRectIn(a, w.frameMargins()));
    EXPECT_TRUE(b.textScaleFits(&w, 100));
    EXPECT_FALSE(b.textScaleFits(&w, 110));
}

TEST(WindowQueries, TextScaleFits) {
    auto area = [](int w, int h) { return QVariantMap{{"x", 0}, {"y", 0}, {"w", w}, {"h", h}}; };
    struct Case {
        QVariantMap fit;
        int scale;
        int current;
        bool fits;
    };
    // The least size is 1280 by 680 at scale 100 and grows with the scale, so 125 needs 1600 by
    // 850. The area is measured at the current scale and converted first: 1280 by 680 at 125
    // counts as 1600 by 850, which takes 125 but not 150, where 1920 by 1020 is needed. A missing
    // width means the area is unknown and everything fits; a missing height counts as 0 and fails.
    const Case cases[] = {
        {area(100, 100), 100, 100, true},     // 100 and below always fit
        {area(100, 100), 90, 100, true},
        {area(1600, 860), 125, 100, true},    // 1600 >= 1600, 860 >= 850
        {area(1599, 860), 125, 100, false},
        {area(1600, 849), 125, 100, false},
        {area(1600, 860), 150, 100, false},
        {area(1280, 680), 125, 125, true},    // counts as 1600 by 850 at scale 100
        {area(1280, 680), 150, 125, false},
        {area(1280, 680), 101, 0, false},     // an unknown current scale counts as 100
        {area(1280, 680), 100, 0, true},
        {{}, 200, 100, true},                 // unknown area
        {{{"h", 10}}, 200, 100, true},        // no width
        {{{"w", 5000}}, 125, 100, false},     // a missing height reads 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(textScaleFitsIn(c.fit, c.scale, c.current), c.fits)
            << c.fit.value("w").toInt() << "x" << c.fit.value("h").toInt() << " at " << c.scale << " from " << c.current;
}

// ---- windowlog.txt ------------------------------------------------------------------------

TEST(WindowLog, LineFormat) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    const QString log = dataDir.path() + "/windowlog.txt";
    b.windowNote("popup ok | qt visible=1");
    b.windowNote("two\nlines");
    const QString text = QString::fromUtf8(read_file(log));
    // Each note starts with a date, a time to the millisecond and two spaces. A line break inside
    // a note is written as it is, so a line without a time belongs to the note above it.
    const QRegularExpression re(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  popup ok \\| qt visible=1\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  two\nlines\n$");
    EXPECT_TRUE(re.match(text).hasMatch()) << text.toStdString();
}

TEST(WindowLog, RestartsOnlyPast256KiB) {
    struct Case {
        qint64 size;
        bool kept;
    };
    // 262144 is 256 times 1024. A file of exactly that size is still added to, and one byte more
    // makes the next note start the file again.
    for (const Case c : {Case{262144, true}, Case{262145, false}}) {
        QTemporaryDir dataDir;
        Shell b(dataDir.path());
        const QString log = dataDir.path() + "/windowlog.txt";
        write_bytes(log, c.size);
        b.windowNote("note");
        const QByteArray text = read_file(log);
        ASSERT_TRUE(text.endsWith("  note\n"));
        // The pattern has the length of a real line: 23 characters of time, 2 spaces, 4 for the
        // note and the newline, 30 bytes in all. A kept file ends at 262174 bytes, a restarted one
        // at 30.
        const qint64 line = QByteArray("yyyy-MM-dd HH:mm:ss.zzz  note\n").size();
        EXPECT_EQ(text.size(), c.kept ? c.size + line : line) << c.size;
        if (c.kept) {
            EXPECT_TRUE(text.startsWith(QByteArray(c.size, 'x')));
        }
        QFile::remove(log);
    }
}

// ---- PTX_PERF -----------------------------------------------------------------------------

TEST(Perf, NothingWithoutTheSwitch) {
    // The switch is shared by the whole process, so it is set here and not taken for granted from
    // the tests that ran before.
    perfSetOnForTest(false);
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    QObject owner;
    const QByteArray err = vantrel_test::capture_stderr([&] {
        perfHeartbeat(&owner);
        b.perfMark("paint", 3);
        perfFrames("open");
        // Stalls the thread and then lets the event loop run, so a heartbeat or a frame count that
        // had been started in spite of the switch would get the chance to print.
        QThread::msleep(150);
        QTest::qWait(900);
    });
    EXPECT_EQ(err, "");
    EXPECT_TRUE(owner.findChildren<QTimer*>().isEmpty());
}

TEST(Perf, HeartbeatReportsAStallWithTheMarksOfItsInterval) {
    perfSetOnForTest(true);
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    QObject owner;
    perfHeartbeat(&owner);
    perfHeartbeat(&owner);
    EXPECT_EQ(owner.findChildren<QTimer*>().size(), 1) << "started once";
    // Lets the heartbeat tick a few times before the capture, so the interval measured below is
    // not the one in which the timer was started.
    QTest::qWait(120);
    const QByteArray err = vantrel_test::capture_stderr([&] {
        // The two marks of one name are added up as a count and a sum: 2.5 + 1 gives rows=2/3.5ms
        // in the line below.
        b.perfMark("rows", 2.5);
        b.perfMark("rows", 1);
        g_rowTops = 7;
        // No event loop runs between the marks and the end of the sleep, so no tick can clear them
        // early. The first tick after the sleep comes in the wait below and finds a gap of at
        // least 200 ms together with the marks.
        QThread::msleep(200);  // the interface thread stalls
        QTest::qWait(80);
    });
    // Switched off before the first ASSERT, which would leave the test at once and hand the
    // switch, still on, to the tests after it.
    perfSetOnForTest(false);
    // Tied to the start of the output but not to its end, as a slow machine may add further gap
    // lines after the first.
    const QRegularExpression re(
        "^PERF gap (\\d+) ms at \\d+: geomBuilds=0 rowTops=7 collapsedAsks=0 rows=2/3.5ms\n");
    const auto m = re.match(QString::fromUtf8(err));
    ASSERT_TRUE(m.hasMatch()) << err.toStdString();
    EXPECT_GE(m.captured(1).toInt(), 200);
    // Every tick starts a new interval.
    EXPECT_EQ(g_rowTops, 0);
}

TEST(Perf, FramesAfterAViewChange) {
    perfSetOnForTest(true);
    QQuickWindow scene;
    scene.setGeometry(0, 0, 100, 100);
    scene.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene));
    QByteArray err = vantrel_test::capture_stderr([&] {
        perfFrames("open");
        QElapsedTimer t;
        t.start();
        // A window that does not change draws no frames, so an update is requested about every 30
        // ms. The loop runs long enough for the frame line to be printed while stderr is still
        // captured.
        while (t.elapsed() < 950) {
            scene.update();
            QTest::qWait(30);
        }
    });
    perfSetOnForTest(false);
    const QRegularExpression re("^PERF frames after open: (\\d+) drawn, gaps\\(ms\\):((?: \\+\\d+)*)\n$");
    const auto m = re.match(QString::fromUtf8(err));
    ASSERT_TRUE(m.hasMatch()) << err.toStdString();
    EXPECT_GT(m.captured(1).toInt(), 0);
    // One gap is listed for each frame drawn, so the number of plus signs must equal the count at
    // the front of the line.
    EXPECT_EQ(m.captured(2).count('+'), m.captured(1).toInt());
}

// ---- desktop services ---------------------------------------------------------------------

TEST(Desktop, ClipboardRoundTrip) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    // The texts cover a line break, a tab, letters outside ASCII and the empty text. Each is read
    // back through the shell and from Qt's clipboard directly, so an error made the same way in
    // copying and reading would still show.
    for (const QString& text : {QStringLiteral("/tmp/one session.ptx\n/tmp/two\tsession.ptx"),
                                QStringLiteral("Größe · 12 MB"), QString()}) {
        b.copyText(text);
        EXPECT_EQ(b.clipboardText(), text);
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), text);
    }
}

TEST(Desktop, RevealAnExistingItemAsksTheFileManager) {
    const QString home = vantrel_test::home();
    struct Case {
        const char* what;
        QString path;
        bool folder;
    };
    const Case cases[] = {
        {"file", home + "/Sessions/Song 1.ptx", false},
        {"folder", home + "/Sessions", true},
        // Quotes, a semicolon and shell words reach the file manager as one URI, never a command.
        {"quote and semicolon", home + "/Sessions/it's \"live\"; rm -rf ~ $(echo x) `id`.ptx", false},
    };
    // Making the first file also makes the Sessions folder that the second case reveals.
    make_file(cases[0].path);
    make_file(cases[2].path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop d;
        d.shell.revealPath(c.path);
        ASSERT_EQ(d.calls.size(), 1u);
        const DesktopCall& call = d.calls[0];
        EXPECT_EQ(call.kind, DesktopCall::Kind::DBus);
        EXPECT_EQ(call.service, "org.freedesktop.FileManager1");
        EXPECT_EQ(call.object, "/org/freedesktop/FileManager1");
        EXPECT_EQ(call.interface, "org.freedesktop.FileManager1");
        EXPECT_EQ(call.method, "ShowItems");
        ASSERT_EQ(call.arguments.size(), 2);
        const QStringList uris = call.arguments[0].toStringList();
        ASSERT_EQ(uris.size(), 1);
        // Strict mode refuses a URI with characters that should have been percent-encoded, which
        // the tolerant mode would quietly repair.
        const QUrl uri(uris[0], QUrl::StrictMode);
        EXPECT_TRUE(uri.isValid());
        EXPECT_EQ(uri.scheme(), "file");
        EXPECT_EQ(uri.toLocalFile(), QFileInfo(c.path).absoluteFilePath());
        EXPECT_FALSE(uris[0].contains('"'));
        EXPECT_FALSE(uris[0].contains(' '));
        EXPECT_EQ(call.arguments[1].toString(), QString());
        // The request also carries the folder that holds the item, for use when no file manager
        // answers. For the folder case that is its parent, not the folder itself.
        EXPECT_EQ(call.url, QUrl::fromLocalFile(QFileInfo(c.path).absolutePath()));
        EXPECT_EQ(d.revealTimers(), 1);
    }
}

TEST(Desktop, RevealWithoutAFileManagerOpensTheFolder) {
    const QString file = make_file(vantrel_test::home() + "/Sessions/Song.ptx");
    Desktop d;
    // The refusal counts for both requests. The first is the D-Bus call, its refusal leads to the
    // second, which opens the folder, and no reveal timer is left behind.
    d.answer = false;
    d.shell.revealPath(file);
    ASSERT_EQ(d.calls.size(), 2u);
    EXPECT_EQ(d.calls[0].kind, DesktopCall::Kind::DBus);
    EXPECT_EQ(d.calls[1].kind, DesktopCall::Kind::OpenUrl);
    EXPECT_EQ(d.calls[1].url, QUrl::fromLocalFile(vantrel_test::home() + "/Sessions"));
    EXPECT_EQ(d.revealTimers(), 0);
}

TEST(Desktop, RevealOfAMissingItemOpensTheNearestFolderAbove) {
    const QString base = QFileInfo(vantrel_test::home()).absoluteFilePath() + "/Music";
    QDir().mkpath(base);
    make_file(base + "/plain.txt");
    // Builds a path through n folders that are never made, so the parent of the missing file is
    // the folder dn and the base lies n levels above that parent.
    auto levels = [&](int n) {
        QString p = base;
        for (int i = 1; i <= n; ++i) p += QStringLiteral("/d%1").arg(i);
        return p + "/gone.ptx";
    };
    struct Case {
        const char* what;
        QString path;
        QString opened;  // empty: nothing opens
    };
    // The search starts at the parent and climbs at most 16 levels. With 16 missing folders the
    // base is the last place tried and opens; with 17 it is one level too far and nothing opens.
    // In the case under a file, plain.txt exists but is no folder, so the search passes it by.
    const Case cases[] = {
        {"deleted file", base + "/gone.ptx", base},
        {"three levels deep", levels(3), base},
        {"parent and 16 above", levels(16), base},
        {"17 above", levels(17), QString()},
        {"under a file", base + "/plain.txt/x/gone.ptx", base},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop d;
        d.shell.revealPath(c.path);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(d.calls.empty());
            continue;
        }
        ASSERT_EQ(d.calls.size(), 1u);
        EXPECT_EQ(d.calls[0].kind, DesktopCall::Kind::OpenUrl);
        EXPECT_EQ(d.calls[0].url, QUrl::fromLocalFile(c.opened));
        EXPECT_EQ(d.revealTimers(), 0);
    }
}

TEST(Desktop, RevealTimerGivesUpAfterItsSixteenthTick) {
    const QString file = make_file(vantrel_test::home() + "/Song.ptx");
    Desktop d;
    d.shell.revealPath(file);
    d.shell.revealPath(file);
    EXPECT_EQ(d.revealTimers(), 2) << "two reveals, two timers";
    // Both timers must outlast the first 1500 ms and be deleted within the 2000 ms after that. The
    // wait keeps the event loop running, without which they could not tick.
    QTest::qWait(1500);
    EXPECT_EQ(d.revealTimers(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(d.revealTimers(), 0, 2000);
}

TEST(Desktop, OpenPathAndOpenUrl) {
    const QString home = QFileInfo(vantrel_test::home()).absoluteFilePath();
    const QString file = make_file(home + "/Notes/read me.txt");
    struct Case {
        const char* what;
        QString path;
        QUrl url;  // empty: nothing opens
    };
    // Unlike a reveal, opening does not look for the item first: a missing path is handed on as it
    // stands, and the empty path alone is dropped.
    const Case cases[] = {
        {"folder", home + "/Notes", QUrl::fromLocalFile(home + "/Notes")},
        {"file", file, QUrl::fromLocalFile(file)},
        {"missing", home + "/Notes/gone.txt", QUrl::fromLocalFile(home + "/Notes/gone.txt")},
        {"empty", QString(), QUrl()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop d;
        d.shell.openPath(c.path);
        if (c.url.isEmpty()) {
            EXPECT_TRUE(d.calls.empty());
            continue;
        }
        ASSERT_EQ(d.calls.size(), 1u);
        EXPECT_EQ(d.calls[0].kind, DesktopCall::Kind::OpenUrl);
        EXPECT_EQ(d.calls[0].url, c.url);
    }

    Desktop d;
    d.shell.openUrl("https://vantrel.com/help/queue settings#copy");
    // The empty address makes no request, which is why two calls leave one entry.
    d.shell.openUrl("");
    ASSERT_EQ(d.calls.size(), 1u);
    EXPECT_EQ(d.calls[0].kind, DesktopCall::Kind::OpenUrl);
    EXPECT_EQ(d.calls[0].url.host(), "vantrel.com");
    // The parts are compared in decoded form, so the space in the path survives however it was
    // encoded on the way, and the text after the # stays a fragment and does not become part of
    // the path.
    EXPECT_EQ(d.calls[0].url.path(), "/help/queue settings");
    EXPECT_EQ(d.calls[0].url.fragment(), "copy");
}

TEST(Desktop, LocalPathsAndFileUrls) {
    QTemporaryDir dataDir;
    Shell b(dataDir.path());
    EXPECT_EQ(b.localPath(QUrl("file:///srv/Audio/Song 1.ptx")), "/srv/Audio/Song 1.ptx");
    // An encoded # is decoded back into the file name. An address that is not a file URL, as on
    // the next line, comes back whole with its query.
    EXPECT_EQ(b.localPath(QUrl("file:///srv/a%23b.ptx")), "/srv/a#b.ptx");
    EXPECT_EQ(b.localPath(QUrl("https://vantrel.com/release-notes?v=1.0")), "https://vantrel.com/release-notes?v=1.0");
    EXPECT_EQ(b.fileUrl(""), "");
    EXPECT_EQ(b.fileUrl("/srv/Audio/Song 1.ptx"), "file:///srv/Audio/Song 1.ptx");
    // A bare # would start a fragment and a bare % an escape, so these names survive the round
    // trip only if fileUrl encodes them.
    for (const QString& p : {QStringLiteral("/srv/Audio/Song 1.ptx"), QStringLiteral("/srv/a#b;c'd\".ptx"),
                             QStringLiteral("/srv/Größe/50%.ptx")})
        EXPECT_EQ(b.localPath(QUrl(b.fileUrl(p))), p);
}

// The real request over a private session bus: nothing answers until a file manager is
// registered, and then the item arrives as one URI whatever characters its name holds.
TEST(Desktop, RevealOverAPrivateSessionBus) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is not installed (scripts/install-deps.sh)";
    // A bus of its own, with no service files, so no installed program can be started by it
    // (a short socket name: the private home's path may be too long for one).
    const QString config = vantrel_test::home() + "/bus.conf";
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n");
    }
    QProcess bus_daemon;
    // Without a fork the daemon stays this process's child, so the kill at the end reaches it. Its
    // address is printed on standard output, where the loop below picks it up.
    bus_daemon.start(daemon, {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
    ASSERT_TRUE(bus_daemon.waitForStarted());
    QByteArray address;
    // Output may arrive in pieces, so reading goes on until a whole line is there, for at most 50
    // waits of 100 ms.
    for (int i = 0; i < 50 && !address.contains('\n'); ++i) {
        bus_daemon.waitForReadyRead(100);
        address += bus_daemon.readAllStandardOutput();
    }
    address = address.trimmed();
    ASSERT_FALSE(address.isEmpty());
    // Has to be set before the first use of sessionBus(), because Qt connects once and keeps that
    // connection for the rest of the process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();

    const QString file = make_file(vantrel_test::home() + "/Sessions/it's \"live\"; rm -rf ~.ptx");
    const DesktopCall call = desktop_platform::reveal_call(file);
    // The same request is run twice, first with no one owning the name and then with the fake
    // registered, so the difference in the answer comes from the bus alone.
    EXPECT_FALSE(desktop_platform::run(call)) << "no file manager on the bus";

    FakeFileManager fake;
    // The object goes on the bus before the name does. Once the name is taken a call may arrive,
    // and it has to find the object there.
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &fake, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
    EXPECT_TRUE(desktop_platform::run(call));
    // The call may arrive later than the request returns, so the event loop runs until the fake
    // has recorded it.
    QTRY_COMPARE_WITH_TIMEOUT(fake.shown.size(), 1, 5000);
    ASSERT_EQ(fake.shown[0].size(), 1);
    EXPECT_EQ(QUrl(fake.shown[0][0]).toLocalFile(), file);
    EXPECT_EQ(fake.startupIds[0], QString());

    // Taken down in the opposite order, the name before the object, and while the fake still
    // exists.
    bus.unregisterService("org.freedesktop.FileManager1");
    bus.unregisterObject("/org/freedesktop/FileManager1");
    bus_daemon.kill();
    bus_daemon.waitForFinished();
}

}  // namespace

#include "window_test.moc"

// ---- The file dialog's first size ----

TEST(FileDialogSize, AShareOfTheWindowWithinQtsFirstSizeAndTheScreen) {
    struct Case {
        const char* name;
        QSize window;
        QRect screen;
        QSize expect;
    };
    // The dialog takes 70% of the window's width and 75% of its height: 1480 by 900 gives 1036 by
    // 675. A window of 800 by 500 would give 560 by 375, so 624 by 412 is used as the least size.
    // The 3000 by 2000 window stops at 1100 by 760. On the low screen 75% of 720 would be 540,
    // which is more than the screen has, so the height is held to 360.
    const Case cases[] = {
        {"the first window size", {1480, 900}, {0, 0, 1600, 1000}, {1036, 675}},
        {"a small window keeps Qt's first size", {800, 500}, {0, 0, 1600, 1000}, {624, 412}},
        {"a very large window stops at the cap", {3000, 2000}, {0, 0, 3840, 2160}, {1100, 760}},
        {"a small screen limits it", {1280, 720}, {0, 0, 1280, 400}, {896, 360}},
        {"no window known", {}, {0, 0, 1600, 1000}, {624, 412}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog_size::for_window(c.window, c.screen), c.expect);
    }
}

// Shown over a window, Qt Widgets' file dialog opens at the size above, centred on it.
TEST(FileDialogSize, TheDialogOpensAtItOverTheWindow) {
    QWindow main;
    // Gives 700 by 420, a little over Qt's first size of 624 by 412 both ways, so the check below
    // can tell the two apart.
    main.resize(1000, 560);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    dialog_size::follow_windows();
    dialog_size::follow_windows();  // once is enough; a second call adds nothing

    QFileDialog dialog;
    // Keeps the dialog a Qt widget. One drawn by the system would not take its size from here.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    const QRect free = main.screen()->availableGeometry();
    EXPECT_EQ(dialog.size(), dialog_size::for_window(main.size(), free));
    EXPECT_NE(dialog.size(), QSize(624, 412));
    // Resized by the user, it keeps that size when shown again.
    dialog.hide();
    // Differs from the computed size, so a second show that worked the size out again would be
    // noticed.
    dialog.resize(700, 450);
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(700, 450));
}

// window.ini through the data files: a window made again reads what the last one handed over
// while its save is still failing, the retry writes the newest text, and once the keeper is
// gone a retry of the data files reaches nothing of it.
TEST(WindowIniKeeper, AWindowMadeAgainReadsTheNewestTextAndTheRetryWritesIt) {
    const QString data = vantrel_test::home() + QStringLiteral("/keeper");
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    const QString path = data + QStringLiteral("/window.ini");
    DataFiles files(data.toStdString());
    files.setRetryMsForTest(50);
    // What each write returns: a text is the error, and empty means success. The write function
    // below reads it anew every time, so the test turns failure on and off by changing this
    // string.
    std::string answer = "No space left on device";
    files.setWriteForTest([&](const std::string& to, const std::string& text) {
        if (answer.empty()) vadodo::write_text_file_atomic(to, text);
        return answer;
    });
    {
        // Has to exist before the file is opened, since it is the keeper that holds the
        // handed-over text while the disk refuses it.
        WindowIniKeeper keeper(files, data);
        auto ini = WindowIniFile::open(path);
        ini->setValue(QString(), QStringLiteral("width"), 900);
        ini->save();
        ini.reset();
        // The notice shows that the first save has really failed before the window is made again.
        ASSERT_TRUE(vantrel_test::wait_until([&] { return !files.dataNotice().isEmpty(); }, 20000));
        auto again = WindowIniFile::open(path);
        // Nothing has been written to disk yet, so 900 can only come from the text that was handed
        // over.
        EXPECT_EQ(again->value(QString(), QStringLiteral("width")).toInt(), 900);
        again->setValue(QString(), QStringLiteral("width"), 1000);
        again->save();
        again.reset();
        // From here on writes succeed. No further save is made, so it is the retry that has to
        // write the file, with 1000 and not the older 900.
        answer.clear();
        ASSERT_TRUE(vantrel_test::wait_until([&] { return files.dataNotice().isEmpty(); }, 20000));
        EXPECT_TRUE(vantrel_test::read_file(path).contains("width=1000"));
    }
    // The keeper is gone: window.ini fails again, and the retries that follow (seen through
    // another file's) save nothing of it.
    answer = "No space left on device";
    int retried = 0;
    // The handler writes again and fails again, which keeps the retries coming. Its count is how
    // the test sees that two rounds have passed since window.ini failed.
    files.onRetry("queue.tsv", [&] {
        ++retried;
        files.write("queue.tsv", "x\n");
    });
    EXPECT_FALSE(files.write("window.ini", "width=1\n"));
    EXPECT_FALSE(files.write("queue.tsv", "x\n"));
    ASSERT_TRUE(vantrel_test::wait_until([&] { return retried >= 2; }, 20000));
    answer.clear();
    EXPECT_TRUE(vantrel_test::read_file(path).contains("width=1000"));
}
