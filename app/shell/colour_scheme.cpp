// The desktop's light or dark setting, from the style hints where Qt publishes it.
#include "shell/colour_scheme.h"

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QGuiApplication>
#include <QStyleHints>
#endif

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// Whatever is neither Light nor Dark, Qt's own Unknown included, becomes Unknown, which dark()
// counts as dark.
ColourScheme::Desktop desktop_of(Qt::ColorScheme scheme) {
    switch (scheme) {
    case Qt::ColorScheme::Light: return ColourScheme::Desktop::Light;
    case Qt::ColorScheme::Dark: return ColourScheme::Desktop::Dark;
    default: return ColourScheme::Desktop::Unknown;
    }
}
#endif

}  // namespace

ColourScheme::ColourScheme(QObject* parent) : QObject(parent) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Without a QGuiApplication there are no style hints to follow: desktop_ stays Unknown and
    // dark() stays true.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QStyleHints* hints = QGuiApplication::styleHints();
        desktop_ = desktop_of(hints->colorScheme());
        connect(hints, &QStyleHints::colorSchemeChanged, this, [this](Qt::ColorScheme scheme) {
            // The connection stays after setDesktopForTest, so the flag is looked at on each
            // change.
            if (!givenByTest_) take(desktop_of(scheme));
        });
    }
#endif
}

bool ColourScheme::dark() const {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return desktop_ != Desktop::Light;
#else
    // Qt 6.4 publishes no colour scheme of the desktop.
    return true;
#endif
}

void ColourScheme::setDesktopForTest(Desktop desktop) {
    givenByTest_ = true;
    take(desktop);
}

void ColourScheme::take(Desktop desktop) {
    const bool was = dark();
    desktop_ = desktop;
    // The answers of dark() are compared, not the settings: Unknown to Dark emits nothing, while
    // Dark to Light emits where Qt publishes the scheme. desktop_ is set first, so receivers read
    // the new value.
    if (dark() != was) emit darkChanged();
}
