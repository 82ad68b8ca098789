/*
 * Reads the notes line by line into nested lists and maps, keeping one version, one group and its
 * items open until a heading or the end of the text closes them. Closing works from the inside
 * out: items go into their group, the group into the version, the version into the result.
 */
#include "service/release_notes.h"

#include <QStringList>
#include <QVariantMap>

namespace vantrel {

QVariantList parse_release_notes(const QString& text) {
    QVariantList result;
    QVariantMap version;
    QVariantList groups;
    QVariantMap group;
    QStringList items;

    const auto close_group = [&] {
        // A group without a name is kept only if it has items; a named one is kept even when
        // empty.
        if (!items.isEmpty() || group.contains(QStringLiteral("name"))) {
            group.insert(QStringLiteral("items"), items);
            groups.append(group);
        }
        group.clear();
        items.clear();
    };
    const auto close_version = [&] {
        close_group();
        // Groups found before the first version line are dropped here.
        if (version.contains(QStringLiteral("version"))) {
            version.insert(QStringLiteral("groups"), groups);
            result.append(version);
        }
        version.clear();
        groups.clear();
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//"))) continue;
        if (line.startsWith(QLatin1String("### "))) {
            close_group();
            group.insert(QStringLiteral("name"), line.mid(4).trimmed());
        } else if (line.startsWith(QLatin1String("## "))) {
            close_version();
            version.insert(QStringLiteral("version"), line.mid(3).trimmed());
        } else if (line.startsWith(QLatin1String("- "))) {
            items.append(line.mid(2).trimmed());
        } else if (!items.isEmpty()) {
            // "- one" followed by "two" gives the item "one two"; without an open item the line is
            // ignored.
            items.last() += QLatin1Char(' ') + line;
        }
    }
    close_version();
    return result;
}

}  // namespace vantrel
