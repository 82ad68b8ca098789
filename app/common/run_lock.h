// Whether a run is going on, whether it is paused, and what that locks: the queue is locked
// while a run goes on unpaused, the settings while it goes on at all. The runs set it; every
// other concern reads it.
#pragma once

#include <QObject>

class RunLock : public QObject {
    Q_OBJECT
public:
    explicit RunLock(QObject* parent = nullptr) : QObject(parent) {}

    bool converting() const { return converting_; }
    bool paused() const { return paused_; }
    bool queueLocked() const { return converting_ && !paused_; }
    bool settingsLocked() const { return converting_; }

    // Each tells `changed` only when the value moves.
    void setConverting(bool on);
    void setPaused(bool on);

signals:
    void changed();

private:
    bool converting_ = false;
    bool paused_ = false;
};
