/*
 * Gives Qt Widgets' file dialogs a size and place that suit the window they open over.
 * follow_windows puts one event filter on the application, which sees the events of its objects
 * and acts on a file dialog's show and hide. On the first show it picks a window, takes the size
 * from for_window and centres the dialog there. The filter returns false throughout, so events
 * still reach their receivers.
 */
#include "shell/dialog_size.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWindow>
#include <algorithm>

namespace dialog_size {

// A 1200 × 800 window on a 1920 × 1040 screen gives 840 × 600. The screen's limit comes last and
// beats the minimum: a screen 600 wide gives 540, not 624. An empty window gives the minimum, and
// an empty screen sets no limit.
QSize for_window(const QSize& window, const QRect& screen) {
    const int w0 = window.width() > 0 ? window.width() * 7 / 10 : 0;
    const int h0 = window.height() > 0 ? window.height() * 3 / 4 : 0;
    int w = std::clamp(w0, 624, 1100);
    int h = std::clamp(h0, 412, 760);
    if (screen.width() > 0) w = std::min(w, screen.width() * 9 / 10);
    if (screen.height() > 0) h = std::min(h, screen.height() * 9 / 10);
    return {w, h};
}

namespace {

class Sizer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A popup still up when a file dialog goes (its file name's completions: the
        // application's only widgets are its dialogs) would take the next click anywhere in
        // the application as the one that closes it.
        if (event->type() == QEvent::Hide && qobject_cast<QFileDialog*>(watched)) {
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                // A popup that refuses to close would otherwise keep this loop going for ever.
                if (QApplication::activePopupWidget() == popup) break;
            }
            return false;
        }
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        // The mark is kept on the dialog, so showing the same one again leaves the size and place
        // it has by then.
        if (!dialog || dialog->property("vantrelSized").toBool()) return false;
        dialog->setProperty("vantrelSized", true);

        QWindow* over = QGuiApplication::focusWindow();
        // With no focus window, the widest visible top-level window other than the dialog is
        // taken.
        if (!over || over == dialog->windowHandle()) {
            const QWindowList windows = QGuiApplication::topLevelWindows();
            for (QWindow* w : windows)
                if (w->isVisible() && w != dialog->windowHandle() && (!over || w->width() > over->width())) over = w;
        }
        QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect();
        const QSize size = for_window(over ? over->size() : QSize(), free);
        dialog->resize(size);
        if (over) {
            const QRect frame = over->geometry();
            QRect placed(QPoint(), size);
            placed.moveCenter(frame.center());
            if (!free.isEmpty()) {
                // std::clamp needs an upper bound no lower than its lower one, which std::max
                // ensures. With free space from 0 to 1919 and a width of 840, the left edge ends
                // between 0 and 1079.
                placed.moveLeft(std::clamp(placed.left(), free.left(), std::max(free.left(), free.right() - size.width())));
                placed.moveTop(std::clamp(placed.top(), free.top(), std::max(free.top(), free.bottom() - size.height())));
            }
            dialog->move(placed.topLeft());
        }
        // The detail view's columns after the name take what their texts need.
        for (QTreeView* tree : dialog->findChildren<QTreeView*>()) {
            QHeaderView* header = tree->header();
            for (int c = 1; c < header->count(); ++c) header->resizeSection(c, std::max(header->sectionSize(c), header->sectionSizeHint(c) + 24));
        }
        return false;
    }
};

}  // namespace

void follow_windows() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A second call adds no second filter. The QApplication must exist by the first call, or
    // nothing is installed; it owns the filter as its parent.
    if (!app || app->property("vantrelDialogSizer").toBool()) return;
    app->setProperty("vantrelDialogSizer", true);
    app->installEventFilter(new Sizer(app));
}

}  // namespace dialog_size
