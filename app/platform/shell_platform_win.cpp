// Windows: the explicit taskbar identity, a named mutex for the running instance, and the
// main window raised and described through user32.
#include "platform/shell_platform.h"

#include <QString>
#include <QWindow>

#include <cstdio>

#include <windows.h>

namespace shell_platform {

// The function is looked up at run time, so a missing library or export leaves the identity unset
// without an error.
void set_taskbar_identity() {
    HMODULE shell = ::LoadLibraryW(L"shell32.dll");
    if (!shell) return;
    using SetId = HRESULT(WINAPI*)(PCWSTR);
    auto set_id = reinterpret_cast<SetId>(
        reinterpret_cast<void*>(::GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")));
    if (set_id) set_id(L"VantrelAudio.vantrel");
}

void route_messages_to_stderr() {
    if (::GetConsoleWindow()) return;  // Qt writes to the console itself
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    const DWORD type = ::GetFileType(err);
    // With no usable stderr Qt's default handler stays in place; a file, a pipe or a character
    // device gets the handler below.
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR) return;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const QByteArray line = qFormatLogMessage(type, context, text).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fflush(stderr);
        if (type == QtFatalMsg) std::abort();
    });
}

void reach_console() {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // Output already redirected to a file or pipe is kept; the parent's console is tried only when
    // stdout leads nowhere.
    if (out != nullptr && out != INVALID_HANDLE_VALUE && ::GetFileType(out) != FILE_TYPE_UNKNOWN) return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::FILE* ignored = nullptr;
    // Attaching does not rebind the C runtime's streams, so both are reopened on the console.
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

void read_font_setup_ahead() {}

void mark_running() {
    // Never closed: the system releases it when the process ends.
    ::CreateMutexW(nullptr, FALSE, L"Local\\VantrelAudio.vantrel.running");
}

quintptr native_handle(QWindow* window) {
    // winId() creates the native window if there is none yet; 0 means no window, which
    // raise_window ignores.
    return window ? static_cast<quintptr>(window->winId()) : 0;
}

void raise_window(quintptr handle) {
    if (handle == 0) return;
    HWND hwnd = reinterpret_cast<HWND>(handle);
    // SW_RESTORE would also shrink a maximized window, so it is sent only to a minimized one.
    if (::IsIconic(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
    ::SetForegroundWindow(hwnd);
    // Windows can refuse the foreground to a background process. Going topmost and straight back
    // then lifts the window above the ordinary ones without leaving it pinned there.
    if (::GetForegroundWindow() != hwnd) {
        const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW;
        ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, keep);
        ::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
    }
}

WindowStyle window_style(QWindow* window) {
    WindowStyle s;
    if (!window) return s;
    const LONG_PTR style = ::GetWindowLongPtrW(reinterpret_cast<HWND>(window->winId()), GWL_STYLE);
    s.bits = static_cast<unsigned long>(style);
    s.sizing_border = (style & WS_THICKFRAME) != 0;
    return s;
}

}  // namespace shell_platform
