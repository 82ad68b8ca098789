// The desktop's light or dark setting, which the "system" look follows. Qt publishes it from
// 6.5 on (the style hints' colour scheme); an unknown setting counts as dark, and under Qt 6.4,
// which publishes none, the "system" look is always the dark one.
#pragma once

#include <QObject>

class ColourScheme : public QObject {
    Q_OBJECT
public:
    // What the desktop says of its colours.
    enum class Desktop { Unknown, Light, Dark };

    explicit ColourScheme(QObject* parent = nullptr);

    // Whether the "system" look is the dark one: true unless the desktop is known to be light
    // and this Qt publishes the desktop's setting.
    bool dark() const;

    // Test seam: the desktop's setting as the platform would report it, in place of the style
    // hints' (which a test cannot change); from then on the style hints are not followed.
    void setDesktopForTest(Desktop desktop);

signals:
    void darkChanged();

private:
    void take(Desktop desktop);

    Desktop desktop_ = Desktop::Unknown;
    bool givenByTest_ = false;
};
