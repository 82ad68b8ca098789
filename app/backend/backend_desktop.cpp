// Desktop services: the clipboard, URLs, opening files and folders, showing an item in the
// file manager, and the conversions between local paths and file URLs.
#include "backend/backend.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <memory>

#include "shell/dialog_palette.h"
#include "shell/dialog_size.h"
#include "shell/picker_check.h"
#include "platform/desktop_platform.h"

using desktop_platform::DesktopCall;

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

bool Backend::runDesktopCall(const DesktopCall& call) {
    return desktopOpener_ ? desktopOpener_(call) : desktop_platform::run(call);
}

void Backend::copyText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text, QClipboard::Clipboard);
}

QString Backend::clipboardText() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

void Backend::openUrl(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    if (parsed.isEmpty() || !parsed.isValid()) return;
    runDesktopCall(desktop_platform::open_url_call(parsed));
}

void Backend::openPath(const QString& path) {
    if (path.isEmpty()) return;
    const QString p = QDir::fromNativeSeparators(path);
    const QFileInfo info(p);
    if (info.isDir())
        runDesktopCall(desktop_platform::open_folder_call(info.absoluteFilePath()));
    else
        runDesktopCall(desktop_platform::open_url_call(QUrl::fromLocalFile(info.absoluteFilePath())));
}

// REAPER opens the project; without REAPER, or when it does not start, the answer says so.
QString Backend::openInReaper(const QString& project) {
    if (project.isEmpty()) return {};
    const DesktopCall call =
        desktop_platform::open_in_reaper_call(QFileInfo(QDir::fromNativeSeparators(project)).absoluteFilePath());
    if (call.program.isEmpty()) return QStringLiteral("REAPER was not found on this computer.");
    if (!runDesktopCall(call)) return QStringLiteral("REAPER could not be started.");
    return {};
}

// An existing item is shown selected in the file manager (its folder opens when no file
// manager answers); a missing one opens the nearest existing folder above it.
void Backend::revealPath(const QString& path) {
    if (path.isEmpty()) return;
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (info.exists()) {
        const QList<quintptr> before = desktop_platform::file_manager_windows();
        desktop_platform::allow_foreground();
        const DesktopCall call = desktop_platform::reveal_call(info.absoluteFilePath());
        if (!runDesktopCall(call)) {
            runDesktopCall(desktop_platform::open_url_call(QUrl::fromLocalFile(info.absolutePath())));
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
    if (QFileInfo(folder).isDir()) runDesktopCall(desktop_platform::open_url_call(QUrl::fromLocalFile(folder)));
}

// Watches for the file manager window that the reveal opens and brings it to the front;
// gives up after the 16th look (the file manager may have used a window already open).
void Backend::followReveal(const QList<quintptr>& before) {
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

QString Backend::localPath(const QUrl& url) const {
    if (url.isLocalFile()) return url.toLocalFile();
    return url.toString();
}

bool Backend::pickerReady() {
    // Modules do not come or go while the program runs: one look is enough.
    static const QString trouble = picker_check::dialog_trouble();
    if (!trouble.isEmpty()) emit pickerRefused(trouble);
    return trouble.isEmpty();
}

bool Backend::filesPickerReady() {
    static const QString trouble = picker_check::files_dialog_trouble();
    if (!trouble.isEmpty()) emit pickerRefused(trouble);
    return trouble.isEmpty();
}

void Backend::setDialogColours(const QVariantMap& roles) {
    dialog_palette::apply(dialog_palette::from_roles(roles));
    dialog_size::follow_windows();
}

QString Backend::fileUrl(const QString& path) const {
    if (path.isEmpty()) return {};
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(path)).toString();
}
