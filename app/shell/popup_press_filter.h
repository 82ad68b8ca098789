// The application-wide filter for detached popup windows: it reports a press that a popup
// window receives outside its own rectangle, and holds back presses, double-clicks and wheel
// turns aimed at other windows while a modal popup window shows. One per process, a child of
// the object that installs it, which is told of such a press through `pressedOutside`.
#pragma once

#include <QObject>

#include <functional>

class QWindow;

class PopupPressFilter : public QObject {
public:
    // Creates and installs the one filter on the application object unless one exists.
    static void install(QObject* owner, std::function<void(QWindow*)> pressedOutside);
    // The installed filter, or none.
    static PopupPressFilter* instance();

    ~PopupPressFilter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PopupPressFilter(QObject* owner, std::function<void(QWindow*)> pressedOutside);

    std::function<void(QWindow*)> pressedOutside_;
};
