// The parts of the desktop requests that every system shares.
#include "platform/desktop_platform.h"

namespace desktop_platform {

DesktopCall open_url_call(const QUrl& url) {
    DesktopCall c;
    c.kind = DesktopCall::Kind::OpenUrl;
    c.url = url;
    return c;
}

}  // namespace desktop_platform
