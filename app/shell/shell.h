// The window glue: the presses and releases the main window reports, the detached popups'
// filter and the watch on the user's input, the native window and its screen, the window log,
// pointer shapes and the window icon, the desktop services (clipboard, URLs, opening and
// showing files, REAPER), the file pickers' readiness and the desktop's light or dark setting.
// It keeps no document: what it holds lives as long as the window.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QWindow>

#include <functional>

#include "images/cursors.h"
#include "shell/colour_scheme.h"

class QEvent;
namespace desktop_platform {
struct DesktopCall;
}

class Shell : public QObject {
    Q_OBJECT
public:
    // `dataDir` is the data folder the window log is kept in.
    explicit Shell(QString dataDir, QObject* parent = nullptr);
    ~Shell() override;

    // What the command line asked of the start: "--settings-open" opens the settings window
    // with the main window, "--reopen-app-settings" opens the app settings once the window is
    // up (a restarted copy); the second is taken once.
    void setStartSettingsOpen(bool on) { startSettingsOpen_ = on; }
    bool startSettingsOpen() const { return startSettingsOpen_; }
    void setReopenAppSettings(bool on) { reopenAppSettings_ = on; }
    bool takeReopenAppSettings();
    // Starts a copy of this program that opens the app settings again ("--reopen-app-settings"),
    // `save` first: only when it answers that everything is saved. When the copy started,
    // `stop` ends the work under way and this process quits (a loop that does not stop is
    // ended after a few ticks). False when nothing was started: not all saved, or the copy did
    // not start.
    bool startRestartedCopy(const std::function<bool()>& save, const std::function<void()>& stop);

    // The text size the program started with (QT_SCALE_FACTOR as a percentage, 100 without).
    int textScaleNow() const { return textScaleNow_; }
    bool uiDark() const { return uiDark_; }
    void setUiDark(bool on);
    bool devTools() const { return devToolsForTest_; }
    bool dragScrolling() const;
    void setDragScrolling(bool on);
    // The desktop's light or dark setting, which the "system" look follows.
    ColourScheme& colourScheme() const { return *colourScheme_; }
    static double lockupAspect();
    static double lockupTagRatio();

    // The main window: its presses and releases are reported (install it as the window's
    // event filter), its native handle kept for raising it and for notifications.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void setNativeWindow(quintptr handle) { nativeWindow_ = handle; }
    quintptr nativeWindow() const { return nativeWindow_; }
    void raiseWindow();
    void installPopupWindowFilter();
    // Starts the reports of the user's key presses, clicks and wheel turns (userInput).
    void watchUserInput();
    void perfMark(const QString& mark, double ms);

    // Screens and windows.
    QVariantMap fitRect(QObject* window) const;
    QVariantMap screenArea(QObject* window) const;
    bool textScaleFits(QObject* window, int scale) const;
    void setWindowBackdrop(QObject* window, const QColor& colour);
    // One line appended to windowlog.txt of the data folder.
    void windowNote(const QString& line);
    QString windowState(QObject* window, QObject* over) const;
    bool windowShown(QObject* window) const;
    void windowForceShow(QObject* window);

    // Pointer shapes and the window icon.
    static QPointF cursorPos();
    void setPanCursor(int dir, int axes);
    void setGrabCursor(bool on);
    void setScrollDragCursor(bool on);
    static bool dumpPanCursors(const QString& folder);
    void setLogoIcon(const QVariant& image);

    // Desktop services.
    void copyText(const QString& text);
    QString clipboardText() const;
    // Each hands its request to the desktop and answers whether something took it; a path the
    // desktop would not open is told by openRefused (a URL's caller says what it needs to).
    bool openUrl(const QString& url);
    bool openUrl(const QUrl& url);
    bool openPath(const QString& path);
    // Opens a project in REAPER; "" when it went, else what the user is told.
    QString openInReaper(const QString& project);
    void revealPath(const QString& path);
    static QString localPath(const QUrl& url);
    static QString fileUrl(const QString& path);
    // Whether Qt's file and folder dialogs (and the dialog that takes several files) can be
    // shown here; when not, pickerRefused says why. Found once, at the first ask.
    bool pickerReady();
    bool filesPickerReady();
    // A folder picker closed on Open without a folder (Wine's dialog does so for a path typed
    // into its name field): nothing is chosen, and pickerGaveNoFolder tells the window.
    void reportEmptyPick() { emit pickerGaveNoFolder(); }
    // Qt Widgets' dialogs are drawn in these colours from now on.
    static void setDialogColours(const QVariantMap& roles);

    using DesktopOpener = std::function<bool(const desktop_platform::DesktopCall&)>;
    // Test hook: every desktop request (a URL to open, a file manager call, a program to
    // start) goes to `opener` instead of the system; it answers whether the request was taken.
    void setDesktopOpenerForTest(DesktopOpener opener) { desktopOpener_ = std::move(opener); }
    // Test hook: turns the developer tools on or off before the interface reads devTools.
    void setDevToolsForTest(bool on) { devToolsForTest_ = on; }
    using CopyStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
    // Test hook: the restarted copy is started by `starter` instead of the system; it answers
    // whether the copy started.
    void setRestartStarterForTest(CopyStarter starter) { restartStarter_ = std::move(starter); }

signals:
    void pointerPressed(double x, double y, int button, int modifiers);
    void pointerReleased();
    void pointerLanded(bool onControl);
    void popupWindowPressedOutside(QWindow* window);
    void pressedOffTheApp();
    // A key press, click or wheel turn reached one of the application's windows.
    void userInput();
    void uiDarkChanged();
    void dragScrollingChanged();
    // A file or folder picker was not opened: `why` in the QML engine's words.
    void pickerRefused(const QString& why);
    void pickerGaveNoFolder();
    // A file or folder the desktop would not open or show (no file manager or program took
    // it): `path` with native separators.
    void openRefused(const QString& path);

private:
    bool runDesktopCall(const desktop_platform::DesktopCall& call);
    void followReveal(const QList<quintptr>& before);

    QString dataDir_;
    bool startSettingsOpen_ = false;
    bool reopenAppSettings_ = false;
    int textScaleNow_ = 100;
    bool uiDark_ = true;
    ColourScheme* colourScheme_ = nullptr;
    bool devToolsForTest_ = false;
    quintptr nativeWindow_ = 0;
    OverrideCursors cursors_;
    QImage logoIcon_;
    DesktopOpener desktopOpener_;
    CopyStarter restartStarter_;
};
