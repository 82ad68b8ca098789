// The palette Qt Widgets' dialogs are drawn with (the file dialog for several files, without a
// platform dialog), built from the window's Theme colours so the dialog follows its look.
#pragma once

#include <QPalette>
#include <QVariantMap>

namespace dialog_palette {

// `roles` maps QPalette's colour role names ("Window", "Text", "Highlight", ...) to colours
// (QColor or "#rrggbb"); unknown names and unreadable colours are left out. Every colour
// group gets the same colours, except that the disabled group's texts take "PlaceholderText".
QPalette from_roles(const QVariantMap& roles);

// Sets `palette` for every widget of the application (its only widgets are dialogs); the Qt
// Quick window's own palette is left alone.
void apply(const QPalette& palette);

}  // namespace dialog_palette
