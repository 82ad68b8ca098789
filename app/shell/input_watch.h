// The application-wide watch on the user's own input: every key press, mouse press and wheel
// turn that reaches one of the application's windows is reported, so that a window that opens
// by itself can wait until the user has stopped typing and clicking. One per process, a child
// of the object that installs it, which is told through `seen`. Every event goes on to its
// receiver.
#pragma once

#include <QObject>

#include <functional>

class InputWatch : public QObject {
public:
    // Creates and installs the one watch on the application object unless one exists.
    static void install(QObject* owner, std::function<void()> seen);

    ~InputWatch() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputWatch(QObject* owner, std::function<void()> seen);

    std::function<void()> seen_;
};
