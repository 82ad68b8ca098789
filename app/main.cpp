// vantrel's start-up: the environment, the application object, the single instance, the owners
// (compose::Owners) and the facade over them, the QML interface, the event loop and the
// teardown.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLocalServer>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

#include "backend/backend.h"
#include "compose/data_folder.h"
#include "compose/owners.h"
#include "shell/app_icon.h"
#include "shell/command_line.h"
#include "shell/geometry_dump.h"
#include "common/perf_trace.h"
#include "common/safe_file.h"
#include "shell/single_instance.h"
#include "shell/startup_env.h"
#include "common/data_file_rules.h"
#include "images/appicon_provider.h"
#include "images/lockup_provider.h"
#include "images/wash_provider.h"
#include "platform.h"
#include "platform/quit_signals.h"
#include "platform/shell_platform.h"
#include "queue.h"

Q_IMPORT_QML_PLUGIN(SesquinPlugin)
Q_IMPORT_QML_PLUGIN(VantrelStylePlugin)

namespace {

// With VANTREL_TEST_ADDPATHS_LOG set (by the tests only), every list of paths this instance
// hands to Backend is also recorded in that file once Backend has taken it, one call per line,
// the paths separated by tabs.
void record_for_tests(const QStringList& paths) {
    static QByteArray recorded;
    const QString log = qEnvironmentVariable("VANTREL_TEST_ADDPATHS_LOG");
    if (log.isEmpty()) return;
    recorded += paths.join(QLatin1Char('\t')).toUtf8() + '\n';
    vadodo::write_text_file_atomic(log.toStdString(), recorded.toStdString());
}

// The sessions are added (and saved) before the call returns; names no file can be opened by
// are named in the notice of what was not added.
void add_paths(Backend& backend, const QStringList& paths, const QStringList& unreadable, bool handed_over) {
    if (!paths.isEmpty()) {
        if (handed_over)
            backend.addHandedOver(paths);
        else
            backend.addPaths(paths);
    }
    if (!unreadable.isEmpty()) emit backend.sessionsRefused(unreadable, QStringLiteral("badName"));
    record_for_tests(paths);
}

// A problem that keeps this launch from starting: on the standard error, and in a message box
// where there is a screen to show it on.
void say_and_end(const QString& problem) {
    std::fprintf(stderr, "vantrel: %s\n", problem.toLocal8Bit().constData());
    std::fflush(stderr);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("vantrel"), problem);
}

// A quit while the data folder cannot be written says what was not saved there and where it
// is instead; asked in a window (not after a request to end from the system), the user may
// have vantrel try again, after making the folder writable, before it ends.
void tell_unsaved(compose::Owners& owners, bool quit_by_signal) {
    QString unsaved = owners.unsavedAtQuit(false);
    const bool ask = !quit_by_signal && QGuiApplication::platformName() != QLatin1String("offscreen");
    while (!unsaved.isEmpty()) {
        std::fprintf(stderr, "vantrel: %s\n", unsaved.toLocal8Bit().constData());
        std::fflush(stderr);
        if (!ask) return;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("vantrel"), unsaved);
        QPushButton* again = box.addButton(QStringLiteral("Try Again"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
        box.setDefaultButton(again);
        box.exec();
        if (box.clickedButton() != again) return;
        unsaved = owners.unsavedAtQuit(true);
    }
}

// The image providers the interface asks for ("wash", "lockup", "lockuptag", "appicon") are
// registered here, each created on the heap and owned by the engine.
void register_image_providers(QQmlApplicationEngine& engine) {
    engine.addImageProvider(QStringLiteral("wash"), new WashImageProvider);
    engine.addImageProvider(QStringLiteral("lockup"), new LockupImageProvider(false));
    engine.addImageProvider(QStringLiteral("lockuptag"), new LockupImageProvider(true));
    engine.addImageProvider(QStringLiteral("appicon"), new AppIconProvider);
}

// The PTX_SHOT hook: the main window to the named file, the window icon and every other
// visible window beside it; the event loop ends with 0 when the main image was saved, else 2.
void take_screenshots(QQmlApplicationEngine& engine) {
    const QString path = qEnvironmentVariable("PTX_SHOT");
    auto* main_window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    const bool saved = main_window && safe_file::save_png(main_window->grabWindow(), path);
    QString base = path;
    if (base.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) base.chop(4);
    QImage icon = QApplication::windowIcon().pixmap(64, 64).toImage();
    if (icon.isNull()) {
        icon = QImage(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
    } else if (icon.size() != QSize(64, 64)) {
        icon = icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    safe_file::save_png(icon, base + QStringLiteral("-icon.png"));
    int n = 0;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* q = qobject_cast<QQuickWindow*>(w);
        if (!q || q == main_window || !q->isVisible()) continue;
        safe_file::save_png(q->grabWindow(), base + QStringLiteral("-win%1.png").arg(++n));
    }
    std::fprintf(stderr, "PTX_SHOT %s: %s\n", saved ? "saved" : "FAILED",
                 path.toLocal8Bit().constData());
    std::fflush(stderr);
    QCoreApplication::exit(saved ? 0 : 2);
}

// The PTX_PERF_RUN hook: once the window has drawn its first frame (and the time given in ms,
// 500 without a number, has passed), the queue is converted; "PERF run <ms>" gives the run's
// time from its start to its end, then the event loop ends.
void perf_run(Backend& backend, QQuickWindow* window) {
    bool ok = false;
    int delay = qEnvironmentVariable("PTX_PERF_RUN").toInt(&ok);
    if (!ok || delay < 0) delay = 500;
    QObject::connect(window, &QQuickWindow::frameSwapped, &backend, [&backend, window, delay] {
        static bool started = false;
        if (started) return;
        started = true;
        QTimer::singleShot(delay, &backend, [&backend, window] {
            auto* clock = new QElapsedTimer;
            auto* frames = new int(0);
            auto counter = QObject::connect(window, &QQuickWindow::frameSwapped, &backend, [frames] { ++*frames; });
            clock->start();
            backend.convert();
            // The run's end is heard as it happens, not at a poll.
            auto* done = new QMetaObject::Connection;
            *done = QObject::connect(&backend, &Backend::convertChanged, &backend, [&backend, clock, frames, counter, done] {
                if (backend.converting()) return;
                QObject::disconnect(*done);
                QObject::disconnect(counter);
                std::fprintf(stderr, "PERF run %lld frames %d\n", static_cast<long long>(clock->elapsed()), *frames);
                std::fflush(stderr);
                delete clock;
                delete frames;
                delete done;
                QCoreApplication::exit(0);
            });
        });
    }, Qt::QueuedConnection);
}

// The PTX_PERF_QUEUE_ALL hook: once the library list holds sessions (and the time given in
// ms, 500 without a number, has passed), its visible sessions are queued as "Queue all" does;
// "PERF queue all at <ms>" gives the moment on the first-frame clock and "PERF queued all
// <n> in <ms>" how long the rows took to come, so the heartbeat's gaps after it are the stall.
void perf_queue_all(Backend& backend) {
    bool ok = false;
    int delay = qEnvironmentVariable("PTX_PERF_QUEUE_ALL").toInt(&ok);
    if (!ok || delay < 0) delay = 500;
    auto* poll = new QTimer(&backend);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, &backend, [&backend, poll, delay] {
        if (backend.libraryCount() <= 0) return;
        poll->stop();
        QTimer::singleShot(delay, &backend, [&backend] {
            std::fprintf(stderr, "PERF queue all at %lld\n", static_cast<long long>(perfClockMs()));
            std::fflush(stderr);
            auto* clock = new QElapsedTimer;
            clock->start();
            const std::size_t before = backend.queue().rows.size();
            auto told = std::make_shared<QMetaObject::Connection>();
            const auto tell = [&backend, clock, before, told] {
                if (backend.queue().rows.size() == before) return;
                QObject::disconnect(*told);
                std::fprintf(stderr, "PERF queued all %d in %lld\n", int(backend.queue().rows.size() - before),
                             static_cast<long long>(clock->elapsed()));
                std::fflush(stderr);
                delete clock;
            };
            *told = QObject::connect(&backend, &Backend::queueChanged, &backend, tell);
            backend.queueAllVisible();
        });
    });
    poll->start();
}

// The VANTREL_TEST_USAGE_DUE hook for the real-window tests: the usage question's time is the
// test's. Its own ticks do not bring it due; the named file appearing does, at once, and the
// program says so on stderr. From then on it waits for a quiet user as it always does.
void hold_usage_question(QObject* root, const QString& file) {
    auto* seq = root->property("startup").value<QObject*>();
    if (!seq) {
        std::fprintf(stderr, "VANTREL_TEST_USAGE_DUE: no start-up sequence\n");
        std::fflush(stderr);
        return;
    }
    seq->setProperty("usageTimeHeld", true);
    auto* poll = new QTimer(seq);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, seq, [seq, poll, file] {
        if (!QFile::exists(file)) return;
        poll->stop();
        QMetaObject::invokeMethod(seq, "usageComesDue");
        std::fprintf(stderr, "VANTREL_TEST usage question due\n");
        std::fflush(stderr);
    });
    poll->start();
}

// Qt Quick's own software renderer where the only OpenGL there is draws in software: on a
// machine without a graphics device (no /dev/dri, no NVIDIA device; or LIBGL_ALWAYS_SOFTWARE)
// OpenGL is Mesa's rasteriser, which costs about 95 MiB and a few hundred ms at the start and
// redraws the whole window for every frame, where the software renderer redraws only what
// changed. A backend chosen in the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) stands.
bool opengl_is_software() {
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return false;
    if (qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") > 0) return true;
    const QStringList devices = QDir(QStringLiteral("/dev/dri"))
                                    .entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System);
    return devices.isEmpty() && !QFile::exists(QStringLiteral("/dev/nvidia0"));
#else
    return false;
#endif
}

int shot_delay_ms() {
    bool ok = false;
    const int ms = qEnvironmentVariable("PTX_SHOT_MS").toInt(&ok);
    return ok && ms > 0 ? ms : 5000;
}

// Everything of a start, from the command line to the teardown of the window and the owners.
int run_vantrel(int argc, char** argv) {
    // --help, -h and --version are answered on the console before anything needs a display.
    const command_line::ConsoleAsk ask = command_line::console_ask(argc, argv);
    if (ask != command_line::ConsoleAsk::none) shell_platform::reach_console();
    switch (ask) {
    case command_line::ConsoleAsk::help:
        std::fputs(command_line::help_text().toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case command_line::ConsoleAsk::version:
        std::fputs(command_line::version_text().toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case command_line::ConsoleAsk::none:
        break;
    }
    perfClockStart();
    shell_platform::route_messages_to_stderr();
    vadodo::widen_heap_growth();
    QQuickStyle::setFallbackStyle(QStringLiteral("Basic"));
    QQuickStyle::setStyle(QStringLiteral("VantrelStyle"));
    if (!QFile::exists(QStringLiteral(":/qt/qml/VantrelStyle/ToolTip.qml")))
        qWarning("VantrelStyle resources are not in this binary");
    shell_platform::set_taskbar_identity();
    startup_env::prepare();

    QApplication app(argc, argv);
    if (opengl_is_software()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication::setWindowIcon(app_icon::window_icon());
    QApplication::setOrganizationName(QStringLiteral("Vantrel Audio"));
    QApplication::setApplicationName(QStringLiteral("vantrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("vantrel"));

    if (qEnvironmentVariableIsSet("PTX_DUMP_PAN"))
        return Backend::dumpPanCursors(qEnvironmentVariable("PTX_DUMP_PAN")) ? 0 : 1;

    // Options are read here; every other argument names a session, made absolute against the
    // folder this launch was started in (a relative path means nothing to another process).
    const QString cwd = QDir::currentPath();
    const single_instance::Arguments args = single_instance::launch_arguments(argc, argv, cwd);
    // The socket and the temporary folders live in a folder of this user's only; when someone
    // else holds its name, vantrel says so and does not start.
    QString problem;
    if (single_instance::socket_name(&problem).isEmpty()) {
        say_and_end(problem);
        return 1;
    }
    if (args.reopenAppSettings) single_instance::wait_for_release();

    // Another instance runs: it takes the arguments and this process ends.
    const QByteArray handed = single_instance::hand_over_bytes(args);
    if (single_instance::hand_over(handed)) return 0;

    // One window per data folder, whatever runtime folder a launch has: a vantrel of another
    // login that holds it takes the paths when it can be reached; else this one says so and
    // ends, having written nothing there.
    const QString data = compose::settleDataFolder();
    QString lockNotice;
    switch (single_instance::claim_data_folder(data, handed, &problem)) {
    case single_instance::Claim::handedOver:
        return 0;
    case single_instance::Claim::inUse:
    case single_instance::Claim::refused:
        say_and_end(problem);
        return 1;
    case single_instance::Claim::mine:
        // Told with the data files' notices once their keeper is made.
        lockNotice = problem;
        break;
    }

    // From here a polite request to end (SIGTERM, SIGINT, SIGHUP, a session's end) quits as
    // "Stop and quit" does: nothing is lost and the next start offers no problem report.
    static Backend* quitting_backend = nullptr;
    static QObject* quitting_window = nullptr;
    static bool quit_by_signal = false;
    quit_signals::install([] {
        quit_by_signal = true;
        if (quitting_backend) quitting_backend->prepareQuit();
        if (auto* window = qobject_cast<QWindow*>(quitting_window)) {
            window->setProperty("quitConfirmed", true);
            window->close();
        }
        QCoreApplication::quit();
    });

    // This process is the instance. Without a server later launches start their own.
    QLocalServer server;
    single_instance::listen(server);
    shell_platform::mark_running();
    // Read while the window's types compile; a launch that hands over and ends never starts it.
    shell_platform::read_font_setup_ahead();

    // The owners, the facade over them, the engine, then the start-up (the files read, the
    // journal folded). The window's types are compiled while queue.tsv's lines are made rows on
    // other threads; the window itself is made once the rows are in.
    compose::Owners owners(data.toStdString());
    if (!lockNotice.isEmpty()) owners.dataFiles->addNotice("lock", lockNotice);
    Backend backend(owners);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("backend"), &backend);
    register_image_providers(engine);
    const QUrl main_qml(QStringLiteral("qrc:/qt/qml/Sesquin/Main.qml"));
    std::unique_ptr<QQmlComponent> window_types;
    owners.start(backend, [&] { window_types = std::make_unique<QQmlComponent>(&engine, main_qml); });
    // The rows and the records are in: the heaps grow as the C library's own from here.
    vadodo::narrow_heap_growth();
    quitting_backend = &backend;

    if (args.settingsOpen) backend.setStartSettingsOpen(true);
    if (args.reopenAppSettings) backend.setReopenAppSettings(true);
    QStringList unreadable;
    const QStringList paths = single_instance::paths_in(args.paths, &unreadable);

    // The Theme is made before the window: its FontLoaders put the brand faces in then. A face
    // put in once the window is up has every text of the window laid out again at its first
    // frame.
    {
        QQmlComponent theme_first(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Sesquin/theme/ThemeFirst.qml")));
        delete theme_first.create();
    }
    engine.load(main_qml);
    window_types.reset();
    if (!paths.isEmpty() || !unreadable.isEmpty()) add_paths(backend, paths, unreadable, false);

    QObject* root = engine.rootObjects().value(0);
    quitting_window = root;
    if (root) root->installEventFilter(&backend);
    if (auto* window = qobject_cast<QWindow*>(root)) {
        backend.setNativeWindow(shell_platform::native_handle(window));
        if (qEnvironmentVariableIsSet("PTX_OPEN")) {
            const shell_platform::WindowStyle style = shell_platform::window_style(window);
            std::fprintf(stderr, "S1 window style %08lx sizing border %s\n", style.bits,
                         style.sizing_border ? "yes" : "NO");
            std::fflush(stderr);
        }
    }
    single_instance::serve(
        server, [&backend] { backend.raiseWindow(); },
        [&backend](const QStringList& received, const QStringList& unreadable) {
            add_paths(backend, received, unreadable, true);
        });

    // The engine's own messages say why nothing loaded.
    if (!root) return 1;

    if (auto* window = qobject_cast<QQuickWindow*>(root)) {
        // The scene graph the window is drawn with, told before its first frame, for the
        // timing scripts' yardstick.
        if (perfOn())
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] {
                static bool told = false;
                if (told) return;
                told = true;
                const QSGRendererInterface* ri = window->rendererInterface();
                const bool software = ri && ri->graphicsApi() == QSGRendererInterface::Software;
                std::fprintf(stderr, "PERF scene graph %s\n", software ? "software" : "rhi");
                std::fflush(stderr);
            }, Qt::DirectConnection);
        perfWatchWindow(window);
        if (qEnvironmentVariableIsSet("PTX_PERF_RUN")) perf_run(backend, window);
        if (qEnvironmentVariableIsSet("PTX_PERF_QUEUE_ALL")) perf_queue_all(backend);
        // The PTX_GEOMETRY hook: where every named item lies, after each frame (the tests).
        if (!qEnvironmentVariable("PTX_GEOMETRY").isEmpty())
            geometry_dump::watch(window, qEnvironmentVariable("PTX_GEOMETRY"));
    }

    if (!qEnvironmentVariable("VANTREL_TEST_USAGE_DUE").isEmpty())
        hold_usage_question(root, qEnvironmentVariable("VANTREL_TEST_USAGE_DUE"));

    if (!qEnvironmentVariable("PTX_SHOT").isEmpty())
        QTimer::singleShot(shot_delay_ms(), &app, [&engine] { take_screenshots(engine); });

    // Teardown runs in reverse order of construction: the engine (and every interface
    // object), Backend (the runs end with it), the other owners, the server, then the
    // application object.
    const int status = app.exec();
    quitting_backend = nullptr;
    quitting_window = nullptr;
    tell_unsaved(owners, quit_by_signal);
    // ---- library rail: the window's pictures ----
    // The software renderer frees the texture of a picture whose window went away only when
    // it draws its next frame: the window goes first and one last frame lets its pictures go.
    delete root;
    {
        QQuickWindow last;
        last.resize(1, 1);
        last.show();
        last.grabWindow();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = run_vantrel(argc, argv);
    // The owners have saved and gone, and nothing writes in the data folder any more: the next
    // window may take it from here, even while the system is slow to end this process (Wine
    // now and then keeps an ended process hanging in its exit, with the lock still held).
    single_instance::release_data_folder();
    return status;
}
