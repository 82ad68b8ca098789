// The application-wide filter for detached popup windows: it reports a press that a popup
// window receives outside its own rectangle, and holds back presses, double-clicks and wheel
// turns aimed at other windows while a modal popup window shows. One per process, a child of
// the Backend whose signal it emits.
#pragma once

#include <QObject>

class Backend;

class PopupPressFilter : public QObject {
public:
    // Creates and installs the one filter on the application object unless one exists.
    static void install(Backend* backend);
    // The installed filter, or none.
    static PopupPressFilter* instance();

    ~PopupPressFilter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PopupPressFilter(Backend* backend);

    Backend* backend_;
};
