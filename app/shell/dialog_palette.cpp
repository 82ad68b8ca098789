/*
 * Turns named colours into a QPalette and installs a palette for Qt Widgets. The two steps are
 * separate: from_roles only builds a value, and no widget changes until apply is given it.
 */
#include "shell/dialog_palette.h"

#include <QApplication>
#include <QColor>
#include <QMetaEnum>

namespace dialog_palette {

QPalette from_roles(const QVariantMap& roles) {
    QPalette palette;
    const QMetaEnum names = QMetaEnum::fromType<QPalette::ColorRole>();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        bool known = false;
        const int role = names.keyToValue(it.key().toLatin1().constData(), &known);
        const QColor colour = it.value().value<QColor>();
        // NColorRoles is the enum's count and not a role, yet its name can be looked up like the
        // others, so it is left out by hand.
        if (!known || !colour.isValid() || role == QPalette::NColorRoles) continue;
        palette.setColor(QPalette::All, static_cast<QPalette::ColorRole>(role), colour);
    }
    // Done after the loop, since the map is walked in key order: "Text" and "WindowText" come
    // after "PlaceholderText" and would overwrite the disabled group again.
    const QColor faint = palette.color(QPalette::Active, QPalette::PlaceholderText);
    if (roles.contains(QStringLiteral("PlaceholderText")))
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, faint);
    return palette;
}

void apply(const QPalette& palette) {
    // A palette for the class "QWidget" reaches every widget and leaves QGuiApplication's
    // palette, which Qt Quick draws from, as it is.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setPalette(palette, "QWidget");
}

}  // namespace dialog_palette
