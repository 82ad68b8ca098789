// The application-wide filter for detached popup windows (dialogs and menus drawn as windows
// of their own):
//   - it reports a press that a popup window receives outside its own rectangle;
//   - it holds back presses, double-clicks and wheel turns aimed at other windows while a
//     dialog's window shows;
//   - it keeps a dialog's window open when Qt closes every popup window because the
//     application left the front (another program came forward, or a system file chooser
//     handed the front elsewhere as it closed). Menus still close then.
// A dialog's window is a modal popup window; a menu's is not modal. One filter per process, a
// child of the object that installs it, which is told of such a press through `pressedOutside`.
#pragma once

#include <QObject>

#include <functional>

class QWindow;

class PopupWindowFilter : public QObject {
public:
    // Creates and installs the one filter on the application object unless one exists.
    // `inFront` tells whether the application is in front; by default, Qt's application state.
    static void install(QObject* owner, std::function<void(QWindow*)> pressedOutside,
                        std::function<bool()> inFront = {});
    // The installed filter, or none.
    static PopupWindowFilter* instance();

    ~PopupWindowFilter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PopupWindowFilter(QObject* owner, std::function<void(QWindow*)> pressedOutside,
                      std::function<bool()> inFront);

    std::function<void(QWindow*)> pressedOutside_;
    std::function<bool()> inFront_;
};
