// The window glue, pointer shapes and desktop services.
#include "shell/shell.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>

#include "common/perf_trace.h"
#include "common/safe_file.h"
#include "images/lockup_provider.h"
#include "images/window_icon.h"
#include "platform.h"
#include "platform/desktop_platform.h"
#include "platform/shell_platform.h"
#include "platform/window_platform.h"
#include "shell/dialog_palette.h"
#include "shell/dialog_size.h"
#include "shell/input_watch.h"
#include "shell/picker_check.h"
#include "shell/pointer_point.h"
#include "shell/popup_window_filter.h"
#include "shell/window_fit.h"

using desktop_platform::DesktopCall;

namespace {

// The text size in percent that this process runs with: QT_SCALE_FACTOR times 100, rounded
// half away from zero; 0 for a value that is not a number; 100 without the variable.
int scale_percent_from_env() {
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return 100;
    bool ok = false;
    const double f = qEnvironmentVariable("QT_SCALE_FACTOR").trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(f)) return 0;
    return static_cast<int>(std::round(f * 100.0));
}
}  // namespace

Shell::Shell(QString dataDir, QObject* parent) : QObject(parent), dataDir_(std::move(dataDir)) {
    textScaleNow_ = scale_percent_from_env();
    colourScheme_ = new ColourScheme(this);
    // Menus close when another program comes to the front.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive) return;
            std::fputs("MENU close: the app is no longer in front\n", stderr);
            std::fflush(stderr);
            emit pressedOffTheApp();
        });
    }
}

Shell::~Shell() = default;

bool Shell::takeReopenAppSettings() {
    const bool was = reopenAppSettings_;
    reopenAppSettings_ = false;
    return was;
}

namespace {

// Ticks of the restart watchdog, for the whole process.
int g_restart_ticks = 0;

// Ends a quitting process whose event loop does not stop: modal windows are closed and the
// loop is asked to end again on every tick; the sixth tick ends the process.
void restart_watchdog_tick() {
    if (++g_restart_ticks > 5) {
        std::fputs("RESTART the event loop did not stop; ending the process\n", stderr);
        std::fflush(stderr);
        std::_Exit(0);
    }
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->modality() != Qt::NonModal) w->close();
    QCoreApplication::exit(0);
}

}  // namespace

bool Shell::startRestartedCopy(const std::function<bool()>& save, const std::function<void()>& stop) {
    // A copy started over files that were not saved would start without what they hold.
    if (!save()) {
        std::fputs("RESTART not started: not everything was saved\n", stderr);
        std::fflush(stderr);
        return false;
    }
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments{QStringLiteral("--reopen-app-settings")};
    const bool started = restartStarter_ ? restartStarter_(program, arguments)
                                         : QProcess::startDetached(program, arguments);
    std::fprintf(stderr, "RESTART new copy %s\n", started ? "started" : "did NOT start");
    std::fflush(stderr);
    if (!started) return false;
    stop();
    QCoreApplication* app = QCoreApplication::instance();
    QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
    auto* watchdog = new QTimer(app);
    watchdog->setInterval(250);
    QObject::connect(watchdog, &QTimer::timeout, app, restart_watchdog_tick);
    watchdog->start();
    return true;
}

void Shell::setUiDark(bool on) {
    if (on == uiDark_) return;
    uiDark_ = on;
    emit uiDarkChanged();
}

void Shell::raiseWindow() { shell_platform::raise_window(nativeWindow_); }

namespace {

QWindow* as_window(QObject* o) { return qobject_cast<QWindow*>(o); }

// The window's own screen, else the primary screen; none when there is no screen at all.
QScreen* screen_of(QObject* o) {
    if (QWindow* w = as_window(o))
        if (w->screen()) return w->screen();
    return QGuiApplication::primaryScreen();
}

// windowlog.txt starts again once it has grown past this many bytes.
constexpr qint64 kWindowLogLimit = 262144;

}  // namespace

// Reports presses and releases on the main window, whether a release lands on a control, and
// presses on its title bar or frame. Every event goes on to its receiver.
bool Shell::eventFilter(QObject* watched, QEvent* event) {
    if (!event) return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::NonClientAreaMouseButtonPress) {
        std::fputs("MENU close: a press on the title bar or frame\n", stderr);
        std::fflush(stderr);
        emit pressedOffTheApp();
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Another window of the application at that point takes the press as its own.
        QWindow* top = QGuiApplication::topLevelAt(roundedGlobalPoint(*mouse));
        const bool own = !top || (watched && watched->isWindowType() && watched == static_cast<QObject*>(top));
        const Qt::MouseButton button = mouse->button();
        const bool left_or_right = button == Qt::LeftButton || button == Qt::RightButton;
        if (type == QEvent::MouseButtonPress) {
            if (own && left_or_right) {
                const QPointF at = mouse->position();
                emit pointerPressed(at.x(), at.y(), static_cast<int>(button), static_cast<int>(mouse->modifiers()));
            }
        } else {
            if (own && left_or_right && mouse->pointCount() > 0) {
                // The press's grabber: a flickable view is no control.
                QObject* grabber = mouse->exclusiveGrabber(mouse->point(0));
                emit pointerLanded(grabber && !grabber->inherits("QQuickFlickable"));
            }
            emit pointerReleased();
        }
    }
    return QObject::eventFilter(watched, event);
}

void Shell::installPopupWindowFilter() {
    PopupWindowFilter::install(this, [this](QWindow* w) { emit popupWindowPressedOutside(w); });
}

void Shell::watchUserInput() {
    InputWatch::install(this, [this] { emit userInput(); });
}


void Shell::perfMark(const QString& mark, double ms) { perfAddMark(mark, ms); }

QVariantMap Shell::screenArea(QObject* window) const {
    QScreen* screen = screen_of(window);
    if (!screen) return {};
    const QRect a = screen->availableGeometry();
    return {{QStringLiteral("w"), a.width()}, {QStringLiteral("h"), a.height()}};
}

QVariantMap Shell::fitRect(QObject* window) const {
    QScreen* screen = screen_of(window);
    if (!screen) return {};
    QWindow* w = as_window(window);
    return fitRectIn(screen->availableGeometry(), w ? w->frameMargins() : QMargins());
}

bool Shell::textScaleFits(QObject* window, int scale) const {
    if (scale <= 100) return true;
    return textScaleFitsIn(fitRect(window), scale, textScaleNow_);
}

void Shell::setWindowBackdrop(QObject* window, const QColor& colour) {
    QWindow* w = as_window(window);
    if (!w) return;
    const QString note = window_platform::set_backdrop(w, colour);
    if (!note.isEmpty()) windowNote(note);
}

// One line appended to windowlog.txt: local time, two spaces, the text as given. The file is
// rewritten whole through a temporary file, and starts again past 256 KiB.
void Shell::windowNote(const QString& line) {
    const QString path = dataDir_ + QStringLiteral("/windowlog.txt");
    QByteArray text;
    std::string old;
    // Never through a link: one at the name is neither read nor written.
    const vadodo::ReadResult read =
        vadodo::read_file_capped(path.toStdString(), old, kWindowLogLimit, vadodo::Links::refuse);
    if (read.ok()) text = QByteArray::fromStdString(old);
    else if (read.status != vadodo::ReadStatus::missing && read.status != vadodo::ReadStatus::too_big) return;
    text += QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    text += "  ";
    text += line.toUtf8();
#ifdef Q_OS_WIN
    text += "\r\n";
#else
    text += '\n';
#endif
    safe_file::write(path, text, true);
}

QString Shell::windowState(QObject* window, QObject* over) const {
    QWindow* w = as_window(window);
    if (!w) return QStringLiteral("no window");
    const QRect g = w->geometry();
    const QString s = QStringLiteral("qt visible=%1 exposed=%2 active=%3 at %4,%5 %6x%7 opacity=%8")
                          .arg(w->isVisible() ? 1 : 0)
                          .arg(w->isExposed() ? 1 : 0)
                          .arg(w->isActive() ? 1 : 0)
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(QString::number(w->opacity(), 'g', QLocale::FloatingPointShortest));
    return s + window_platform::native_state(w, as_window(over));
}

bool Shell::windowShown(QObject* window) const {
    QWindow* w = as_window(window);
    return w && window_platform::native_visible(w);
}

void Shell::windowForceShow(QObject* window) {
    QWindow* w = as_window(window);
    if (!w) return;
    window_platform::show_without_activating(w);
    w->raise();
    w->requestUpdate();
}



namespace {

// How often, and how many times, a reveal looks for the file manager's new window.
constexpr int kRevealTickMs = 120;
constexpr int kRevealTicks = 16;
// How many folders above a missing item's folder a reveal looks for one that exists.
constexpr int kRevealClimb = 16;

// The first window of `now` that was not open before.
quintptr first_new_window(const QList<quintptr>& before, const QList<quintptr>& now) {
    for (quintptr w : now)
        if (!before.contains(w)) return w;
    return 0;
}

}  // namespace

bool Shell::runDesktopCall(const DesktopCall& call) {
    return desktopOpener_ ? desktopOpener_(call) : desktop_platform::run(call);
}

void Shell::copyText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text, QClipboard::Clipboard);
}

QString Shell::clipboardText() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

bool Shell::openUrl(const QString& url) { return openUrl(QUrl(url.trimmed(), QUrl::TolerantMode)); }

bool Shell::openUrl(const QUrl& url) {
    if (url.isEmpty() || !url.isValid()) return false;
    return runDesktopCall(desktop_platform::open_url_call(url));
}

bool Shell::openPath(const QString& path) {
    if (path.isEmpty()) return false;
    const QString p = QDir::fromNativeSeparators(path);
    const QFileInfo info(p);
    const bool taken = info.isDir()
        ? runDesktopCall(desktop_platform::open_folder_call(info.absoluteFilePath()))
        : runDesktopCall(desktop_platform::open_url_call(QUrl::fromLocalFile(info.absoluteFilePath())));
    if (!taken) emit openRefused(QDir::toNativeSeparators(info.absoluteFilePath()));
    return taken;
}

// REAPER opens the project; without REAPER, or when it does not start, the answer says so.
QString Shell::openInReaper(const QString& project) {
    if (project.isEmpty()) return {};
    const DesktopCall call =
        desktop_platform::open_in_reaper_call(QFileInfo(QDir::fromNativeSeparators(project)).absoluteFilePath());
    if (call.program.isEmpty()) return QStringLiteral("REAPER was not found on this computer.");
    if (!runDesktopCall(call)) return QStringLiteral("REAPER could not be started.");
    return {};
}

// An existing item is shown selected in the file manager (its folder opens when no file
// manager answers); a missing one opens the nearest existing folder above it.
void Shell::revealPath(const QString& path) {
    if (path.isEmpty()) return;
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (info.exists()) {
        const QList<quintptr> before = desktop_platform::file_manager_windows();
        desktop_platform::allow_foreground();
        const DesktopCall call = desktop_platform::reveal_call(info.absoluteFilePath());
        if (!runDesktopCall(call)) {
            if (!runDesktopCall(desktop_platform::open_url_call(QUrl::fromLocalFile(info.absolutePath()))))
                emit openRefused(QDir::toNativeSeparators(info.absolutePath()));
            return;
        }
        followReveal(before);
        return;
    }
    QString folder = info.absolutePath();
    for (int i = 0; i < kRevealClimb && !QFileInfo(folder).isDir(); ++i) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) break;
        folder = parent;
    }
    if (QFileInfo(folder).isDir() && !runDesktopCall(desktop_platform::open_url_call(QUrl::fromLocalFile(folder))))
        emit openRefused(QDir::toNativeSeparators(folder));
}

// Watches for the file manager window that the reveal opens and brings it to the front;
// gives up after the 16th look (the file manager may have used a window already open).
void Shell::followReveal(const QList<quintptr>& before) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("revealTimer"));
    timer->setInterval(kRevealTickMs);
    auto ticks = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, timer, [timer, before, ticks] {
        const quintptr found = first_new_window(before, desktop_platform::file_manager_windows());
        if (found) {
            desktop_platform::bring_forward(found);
        } else if (++*ticks < kRevealTicks) {
            return;
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

QString Shell::localPath(const QUrl& url) {
    if (url.isLocalFile()) return url.toLocalFile();
    return url.toString();
}

bool Shell::pickerReady() {
    // Modules do not come or go while the program runs: one look is enough.
    static const QString trouble = picker_check::dialog_trouble();
    if (!trouble.isEmpty()) emit pickerRefused(trouble);
    return trouble.isEmpty();
}

bool Shell::filesPickerReady() {
    static const QString trouble = picker_check::files_dialog_trouble();
    if (!trouble.isEmpty()) emit pickerRefused(trouble);
    return trouble.isEmpty();
}

void Shell::setDialogColours(const QVariantMap& roles) {
    dialog_palette::apply(dialog_palette::from_roles(roles));
    dialog_size::follow_windows();
}

QString Shell::fileUrl(const QString& path) {
    if (path.isEmpty()) return {};
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(path)).toString();
}

bool Shell::dragScrolling() const { return cursors_.dragScrolling(); }

void Shell::setDragScrolling(bool on) {
    if (cursors_.setDragScrolling(on)) emit dragScrollingChanged();
}

double Shell::lockupAspect() { return LockupImageProvider::aspect(); }
double Shell::lockupTagRatio() { return LockupImageProvider::tagRatio(); }

QPointF Shell::cursorPos() { return OverrideCursors::pos(); }
void Shell::setPanCursor(int dir, int axes) { cursors_.setPan(dir, axes); }
void Shell::setGrabCursor(bool on) { cursors_.setGrab(on); }
void Shell::setScrollDragCursor(bool on) { cursors_.setScrollDrag(on); }

bool Shell::dumpPanCursors(const QString& folder) { return ::dumpPanCursors(folder); }

void Shell::setLogoIcon(const QVariant& image) {
    logoIcon_ = logoFromVariant(image);
    setApplicationIcon(logoIcon_);
}
