// Windows: visibility and showing through user32, the diagnostic fields of the native window,
// the taskbar flash (window_flash_win.cpp), and the backdrop: the window class's background
// brush, a native event filter that paints the client area with it on background erase and on
// resize, and the title-bar colours and dark mode through dwmapi.dll, loaded at run time.
#include "platform/window_platform.h"
#include "platform/window_flash_win.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <windows.h>

namespace {

bool on_windows() { return QGuiApplication::platformName() == QLatin1String("windows"); }

HWND hwnd_of(QWindow* window) { return reinterpret_cast<HWND>(window->winId()); }

// Paints the client area of the one window whose backdrop was set, so no white area shows
// before the scene is drawn. Never removed once installed.
class PtxBackdropFilter : public QAbstractNativeEventFilter {
public:
    ~PtxBackdropFilter() override = default;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    HWND window = nullptr;
    HBRUSH brush = nullptr;  // owned by set_backdrop, not by the filter
};

// The size word of the last resize message seen; all bits set before the first.
quint64 g_last_size = ~quint64(0);

bool PtxBackdropFilter::nativeEventFilter(const QByteArray&, void* message, qintptr* result) {
    auto* msg = static_cast<MSG*>(message);
    if (!msg || !window || msg->hwnd != window || !brush) return false;
    if (msg->message == WM_ERASEBKGND) {
        RECT rc;
        HDC dc = reinterpret_cast<HDC>(msg->wParam);
        if (dc && ::GetClientRect(window, &rc)) ::FillRect(dc, &rc, brush);
        if (result) *result = 1;
        return true;
    }
    if (msg->message == WM_SIZE) {
        const quint64 size = static_cast<quint64>(msg->lParam);
        if (msg->wParam != SIZE_MINIMIZED && size != g_last_size) {
            g_last_size = size;
            HDC dc = ::GetDC(window);
            if (!dc) return false;
            RECT rc;
            if (::GetClientRect(window, &rc)) ::FillRect(dc, &rc, brush);
            ::ReleaseDC(window, dc);
            return false;
        }
        g_last_size = size;
    }
    return false;
}

PtxBackdropFilter* ptx_backdrop_filter() {
    static PtxBackdropFilter* filter = nullptr;
    if (!filter) {
        filter = new PtxBackdropFilter;
        if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(filter);
    }
    return filter;
}

HBRUSH g_held = nullptr;  // the brush last given to the window class

using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
bool g_looked = false;
SetAttribute g_set = nullptr;

}  // namespace

namespace window_platform {

bool native_visible(QWindow* window) {
    if (!window) return false;
    if (!on_windows()) return window->isVisible();
    return ::IsWindowVisible(hwnd_of(window)) != FALSE;
}

void show_without_activating(QWindow* window) {
    if (!window) return;
    if (!on_windows()) {
        window->show();
        return;
    }
    HWND h = hwnd_of(window);
    ::ShowWindow(h, SW_SHOWNA);
    ::SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

QString native_state(QWindow* window, QWindow* over) {
    if (!window || !on_windows()) return {};
    HWND h = hwnd_of(window);
    const LONG_PTR ex = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
    QString s = QStringLiteral(" | win visible=%1 layered=%2 topmost=%3 iconic=%4")
                    .arg(::IsWindowVisible(h) ? 1 : 0)
                    .arg((ex & WS_EX_LAYERED) ? 1 : 0)
                    .arg((ex & WS_EX_TOPMOST) ? 1 : 0)
                    .arg(::IsIconic(h) ? 1 : 0);
    if (!over) return s;
    HWND app = hwnd_of(over);
    bool met = false;
    HWND cur = h;
    for (int i = 0; i < 2000; ++i) {
        cur = ::GetWindow(cur, GW_HWNDNEXT);
        if (!cur) break;
        if (cur == app) {
            met = true;
            break;
        }
    }
    s += QStringLiteral(" above-app=%1").arg(met ? 1 : 0);
    if (HWND fg = ::GetForegroundWindow()) {
        const char* who = fg == h ? "popup" : fg == app ? "app" : "other";
        s += QStringLiteral(" foreground=") + QLatin1String(who);
    }
    return s;
}

void flash_until_front(QWindow* window) {
    if (!window) return;
    if (!on_windows()) {
        window->alert(0);
        return;
    }
    window_flash::flash_until_front(hwnd_of(window));
}

QString set_backdrop(QWindow* window, const QColor& colour) {
    if (!window || !window->handle() || !on_windows()) return {};
    const int r = colour.red(), g = colour.green(), b = colour.blue();
    const COLORREF ref = RGB(r, g, b);
    HBRUSH brush = ::CreateSolidBrush(ref);
    if (!brush) return {};
    HWND h = hwnd_of(window);
    ::SetLastError(0);
    ::SetClassLongPtrW(h, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
    const DWORD error = ::GetLastError();
    PtxBackdropFilter* filter = ptx_backdrop_filter();
    filter->window = h;
    filter->brush = brush;
    if (g_held) ::DeleteObject(g_held);
    g_held = brush;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(h, GWL_STYLE));
    const QString note = QStringLiteral("backdrop rgb %1,%2,%3 | class brush error %4 | style %5")
                             .arg(r)
                             .arg(g)
                             .arg(b)
                             .arg(static_cast<qulonglong>(error))
                             .arg(static_cast<qulonglong>(style), 0, 16);
    if (!g_looked) {
        g_looked = true;
        if (HMODULE dwm = ::LoadLibraryW(L"dwmapi.dll"))
            g_set = reinterpret_cast<SetAttribute>(
                reinterpret_cast<void*>(::GetProcAddress(dwm, "DwmSetWindowAttribute")));
    }
    if (g_set) {
        const DWORD dark = colour.lightness() < 128 ? 1 : 0;
        const DWORD value = ref;
        g_set(h, 20, &dark, sizeof dark);   // immersive dark mode
        g_set(h, 34, &value, sizeof value); // border colour
        g_set(h, 35, &value, sizeof value); // caption colour
    }
    return note;
}

}  // namespace window_platform
