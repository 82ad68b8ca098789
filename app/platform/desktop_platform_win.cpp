// Windows: folders open in explorer.exe; items are shown selected by explorer.exe's /select
// switch, and the new explorer window is brought to the front, which Windows does not do by
// itself for a process started by another program.
#include "platform/desktop_platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <windows.h>

namespace desktop_platform {

DesktopCall open_folder_call(const QString& folder) {
    DesktopCall c;
    c.kind = DesktopCall::Kind::Program;
    c.program = QStringLiteral("explorer.exe");
    c.programArguments = {QDir::toNativeSeparators(folder)};
    return c;
}

// REAPER on Windows: a "reaper.exe" on the search path, else its usual install folders.
DesktopCall open_in_reaper_call(const QString& project) {
    DesktopCall c;
    c.kind = DesktopCall::Kind::Program;
    c.program = QStandardPaths::findExecutable(QStringLiteral("reaper"));
    const QString programs = qEnvironmentVariable("ProgramFiles", QStringLiteral("C:/Program Files"));
    for (const QString& place : {programs + QStringLiteral("/REAPER (x64)/reaper.exe"),
                                 programs + QStringLiteral("/REAPER/reaper.exe")}) {
        if (!c.program.isEmpty()) break;
        if (QFileInfo(place).isFile()) c.program = QDir::toNativeSeparators(QFileInfo(place).absoluteFilePath());
    }
    c.programArguments = {QDir::toNativeSeparators(project)};
    return c;
}

DesktopCall reveal_call(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    const QUrl parent = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    // A Windows path never holds a double quote; one that does is not passed on.
    if (native.contains(QLatin1Char('"'))) return open_url_call(parent);
    DesktopCall c;
    c.kind = DesktopCall::Kind::Program;
    c.program = QStringLiteral("explorer.exe");
    c.nativeArguments = QStringLiteral("/select,\"") + native + QLatin1Char('"');
    c.url = parent;
    return c;
}

bool run(const DesktopCall& call) {
    switch (call.kind) {
    case DesktopCall::Kind::OpenUrl:
        return call.url.isValid() && QDesktopServices::openUrl(call.url);
    case DesktopCall::Kind::DBus:
        return false;
    case DesktopCall::Kind::Program: {
        if (call.program.isEmpty()) return false;
        QProcess process;
        process.setProgram(call.program);
        if (call.nativeArguments.isEmpty())
            process.setArguments(call.programArguments);
        else
            process.setNativeArguments(call.nativeArguments);
        return process.startDetached();
    }
    }
    return false;
}

namespace {

// Collects the file manager windows: top-level windows of class "CabinetWClass" or
// "ExploreWClass". Always asks for the enumeration to go on.
BOOL CALLBACK ptx_collect_explorer(HWND window, LPARAM list) {
    wchar_t name[64] = {};
    if (::GetClassNameW(window, name, 64) > 0 &&
        (::lstrcmpW(name, L"CabinetWClass") == 0 || ::lstrcmpW(name, L"ExploreWClass") == 0))
        reinterpret_cast<QList<quintptr>*>(list)->append(reinterpret_cast<quintptr>(window));
    return TRUE;
}

}  // namespace

QList<quintptr> file_manager_windows() {
    QList<quintptr> list;
    ::EnumWindows(ptx_collect_explorer, reinterpret_cast<LPARAM>(&list));
    return list;
}

void allow_foreground() { ::AllowSetForegroundWindow(ASFW_ANY); }

void bring_forward(quintptr handle) {
    HWND w = reinterpret_cast<HWND>(handle);
    if (!w) return;
    if (::IsIconic(w)) ::ShowWindow(w, SW_RESTORE);
    const DWORD self = ::GetCurrentThreadId();
    HWND fg = ::GetForegroundWindow();
    const DWORD fg_thread = fg ? ::GetWindowThreadProcessId(fg, nullptr) : 0;
    const bool attached_fg = fg_thread != 0 && fg_thread != self && ::AttachThreadInput(self, fg_thread, TRUE);
    const DWORD w_thread = ::GetWindowThreadProcessId(w, nullptr);
    if (w_thread != 0 && w_thread != self) {
        const bool attached = ::AttachThreadInput(self, w_thread, TRUE) != FALSE;
        ::BringWindowToTop(w);
        ::SetForegroundWindow(w);
        if (attached) ::AttachThreadInput(self, w_thread, FALSE);
    } else {
        ::BringWindowToTop(w);
        ::SetForegroundWindow(w);
    }
    if (attached_fg) ::AttachThreadInput(self, fg_thread, FALSE);
}

}  // namespace desktop_platform
