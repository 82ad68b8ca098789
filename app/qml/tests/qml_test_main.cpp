// The main of vantrel's Qt Quick Test binaries: the QML modules compiled in, the application's
// style selected, and the real Backend published as "backend" with its data folder in a
// private temporary home. A test folder that holds a MockBackend.qml gets an object made from
// that file as "backend" instead.
//
// VANTREL_SHOTS_DIR, when set, is published as "shotsDir": screenshot tests save their
// pictures there (and take none without it); PTX_SHOT_DIR is taken the same way.
//
// "testRig" gives the tests what QML cannot do alone: files and folders in the private home,
// a demo session from make_demo_session, the folder of the sample sessions (corpus), a
// converter whose conversions wait for a go, all at once or one by one (holdConversions,
// letConversionsGo, releaseConversions), whether the library's view is settled, the desktop's
// light or dark setting (setDesktopScheme), a clock the test moves (holdClock, advanceClock,
// releaseClock), and swapping "backend" for an object the test made (useBackend) and back
// (useRealBackend).
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <memory>

#include "backend/backend.h"
#include "platform/desktop_platform.h"
#include "shell/colour_scheme.h"
#include "shell/shell.h"
#include "support/whole_app.h"
#include "support/https_test_server.h"
#include "support/p256_test_keys.h"
#include "support/read_only_folder.h"
#include "updateverify/updateverify.h"
#include "images/appicon_provider.h"
#include "images/lockup_provider.h"
#include "images/wash_provider.h"

Q_IMPORT_QML_PLUGIN(SesquinPlugin)
Q_IMPORT_QML_PLUGIN(VantrelStylePlugin)

// The animation clock, which drives every QML Timer and animation, moved by the test alone.
// Its time counts from its start, as the system's own clock does.
class TestClock : public QAnimationDriver {
public:
    qint64 elapsed() const override { return now_; }
    void start() override {
        now_ = 0;
        QAnimationDriver::start();
    }
    void advanceBy(qint64 ms) {
        now_ += ms;
        advance();
    }

private:
    qint64 now_ = 0;
};

class TestRig : public QObject {
    Q_OBJECT
public:
    TestRig(QQmlEngine* engine, QObject* real) : QObject(engine), engine_(engine), real_(real) {}
    // A test file that ended (or failed) with conversions held leaves none held for the next.
    ~TestRig() override {
        releaseConversions();
        releaseClock();
    }

    Q_INVOKABLE QString home() const { return qEnvironmentVariable("HOME"); }
    // A new empty folder under the private TMPDIR.
    Q_INVOKABLE QString makeFolder(const QString& name) {
        // Each test file has a rig of its own that counts from 1 again, in the same TMPDIR.
        QString path;
        do {
            path = qEnvironmentVariable("TMPDIR") + QStringLiteral("/") + name + QStringLiteral("-") +
                   QString::number(++serial_);
        } while (QFileInfo::exists(path));
        QDir().mkpath(path);
        return path;
    }
    Q_INVOKABLE bool writeFile(const QString& path, const QString& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        return f.write(text.toUtf8()) >= 0;
    }
    Q_INVOKABLE QString readFile(const QString& path) const {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }
    Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }
    // Whether a program of that name is on the search path.
    Q_INVOKABLE bool onPath(const QString& program) const {
        return !QStandardPaths::findExecutable(program).isEmpty();
    }
    Q_INVOKABLE bool removeFile(const QString& path) { return QFile::remove(path); }
    Q_INVOKABLE bool removeFolder(const QString& path) { return QDir(path).removeRecursively(); }
    // No file can be made in the folder (the super-user included) until unlockFolder.
    Q_INVOKABLE bool lockFolder(const QString& path) {
        locked_ = std::make_unique<vantrel_test::ReadOnlyFolder>(path);
        return locked_->locked();
    }
    Q_INVOKABLE void unlockFolder() { locked_.reset(); }
    Q_INVOKABLE bool copyFile(const QString& from, const QString& to) { return QFile::copy(from, to); }
    // Every file under a folder whose name ends with `suffix`, as absolute paths.
    Q_INVOKABLE QStringList findFiles(const QString& dir, const QString& suffix) const {
        QStringList out;
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.endsWith(suffix, Qt::CaseInsensitive)) out << f;
        }
        return out;
    }
    // Writes the demo session into `dir` and returns the path of its Demo.ptx ("" on failure).
    Q_INVOKABLE QString makeDemoSession(const QString& dir) {
        QString tool = qEnvironmentVariable("VANTREL_MAKE_DEMO_SESSION");
        if (tool.isEmpty())
            tool = QCoreApplication::applicationDirPath() +
                   QStringLiteral("/../converter/tests/make_demo_session");
        QProcess p;
        p.start(tool, {dir});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
        const QString ptx = dir + QStringLiteral("/Demo.ptx");
        return QFileInfo::exists(ptx) ? ptx : QString();
    }
    // The folder of the sample sessions, with its closing "/": $SESQUIN_SHARED/corpus when that
    // is set, else the build's shared folder (../shared beside the checkout).
    Q_INVOKABLE QString corpus() const {
        QString shared = qEnvironmentVariable("SESQUIN_SHARED");
        if (shared.isEmpty()) shared = QStringLiteral(VANTREL_SHARED_DIR);
        return QDir::cleanPath(shared + QStringLiteral("/corpus")) + QStringLiteral("/");
    }

    // Whether the real Backend's library view is the one of its settings: none is due after
    // a change of them, nor being made on a worker. True for a stand-in backend.
    Q_INVOKABLE bool libraryViewSettled() const {
        auto* real = dynamic_cast<vantrel_test::WholeApp*>(real_.data());
        return !real || real->libraryViewSettledForTest();
    }

    // ---- conversions that wait for a go ----
    // Points the real Backend's converter.path at a stand-in that answers --help, --version and
    // checks through the converter it finds now, and holds every conversion until
    // releaseConversions(), or until letConversionsGo() lets the conversions up to its number
    // go (the stand-in numbers its conversions 1, 2, ... in the order they start), then hands
    // it to that converter. A run started in between cannot end, nor move a row, before the
    // test lets it. False when the real Backend is not in use or finds no converter.
    Q_INVOKABLE bool holdConversions() {
        auto* real = dynamic_cast<vantrel_test::WholeApp*>(real_.data());
        if (!real) return false;
        real->configForTest().erase("converter.path");
        const QString converter = real->converterPath();
        if (converter.isEmpty()) return false;
        const QString dir = makeFolder(QStringLiteral("held-converter"));
        goFile_ = dir + QStringLiteral("/go");
        turnsDir_ = dir + QStringLiteral("/turns");
        turnsLet_ = 0;
        QDir().mkpath(turnsDir_ + QStringLiteral("/taken"));
        QDir().mkpath(turnsDir_ + QStringLiteral("/go"));
        const QString script = dir + QStringLiteral("/sesquin");
        const QString text = QStringLiteral(
            "#!/bin/sh\n"
            "for a in \"$@\"; do\n"
            "  case $a in --help|--version|--check) exec '%1' \"$@\" ;; esac\n"
            "done\n"
            "n=$(($(ls '%3/taken' | wc -l) + 1))\n"
            "while ! mkdir '%3/taken/'$n 2>/dev/null; do n=$((n+1)); done\n"
            "while [ ! -e '%2' ] && [ ! -e '%3/go/'$n ]; do sleep 0.02; done\n"
            "exec '%1' \"$@\"\n").arg(converter, goFile_, turnsDir_);
        if (!writeFile(script, text)) return false;
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        real->configForTest().set("converter.path", script.toStdString());
        return real->converterPath() == script;
    }
    // Lets the held conversions numbered up to `count` go on.
    Q_INVOKABLE void letConversionsGo(int count) {
        if (turnsDir_.isEmpty()) return;
        for (; turnsLet_ < count; ++turnsLet_)
            writeFile(turnsDir_ + QStringLiteral("/go/") + QString::number(turnsLet_ + 1), QString());
    }
    // How many conversions have started and wait for their go or went on.
    Q_INVOKABLE int conversionsStarted() const {
        if (turnsDir_.isEmpty()) return 0;
        return int(QDir(turnsDir_ + QStringLiteral("/taken")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }
    // Lets held conversions (and every later one) go on, and gives the Backend back the
    // converter it finds by itself.
    Q_INVOKABLE void releaseConversions() {
        if (!goFile_.isEmpty()) writeFile(goFile_, QString());
        if (auto* real = dynamic_cast<vantrel_test::WholeApp*>(real_.data()))
            real->configForTest().erase("converter.path");
    }
    // ---- end of conversions that wait for a go ----

    // ---- a clock the test moves ----
    // From holdClock() until releaseClock() the clock of the QML timers and animations stands
    // still but for advanceClock(ms), which moves it on in frames of at most 16 ms, the events
    // each frame posts handled before the next: a rule about time is checked to the
    // millisecond, however busy the machine.
    // While only timers run, Qt waits for the next one to run out on the system's clock instead
    // of the animation clock; an animation of its own running all along keeps every timer on
    // the clock the test moves.
    Q_INVOKABLE void holdClock() {
        if (clock_) return;
        clock_ = std::make_unique<TestClock>();
        clock_->install();
        keepClock_ = std::make_unique<QVariantAnimation>();
        keepClock_->setStartValue(0.0);
        keepClock_->setEndValue(1.0);
        keepClock_->setDuration(1000);
        keepClock_->setLoopCount(-1);
        keepClock_->start();
        // The first frame sets the clock going: what starts after it counts from its start.
        advanceClock(16);
    }
    Q_INVOKABLE void advanceClock(int ms) {
        if (!clock_) return;
        QCoreApplication::processEvents();
        while (ms > 0) {
            const int step = std::min(ms, 16);
            clock_->advanceBy(step);
            QCoreApplication::processEvents();
            ms -= step;
        }
    }
    Q_INVOKABLE void releaseClock() {
        if (!clock_) return;
        keepClock_.reset();
        clock_->uninstall();
        clock_.reset();
    }
    // ---- end of the clock ----

    Q_INVOKABLE void useBackend(QObject* object) {
        engine_->rootContext()->setContextProperty(QStringLiteral("backend"), object);
    }
    Q_INVOKABLE void useRealBackend() { useBackend(real_); }

    // ---- a stand-in for the desktop ----
    // From now on every desktop request of the real Backend (a URL such as a mail to write, a
    // folder, a program) goes to a stand-in that opens nothing: it takes the request (`takes`
    // true) or refuses it, and counts it.
    Q_INVOKABLE void standInDesktop(bool takes) {
        auto* real = dynamic_cast<vantrel_test::WholeApp*>(real_.data());
        if (!real) return;
        real->setDesktopOpenerForTest([this, takes](const desktop_platform::DesktopCall&) {
            ++desktopCalls_;
            return takes;
        });
    }
    Q_INVOKABLE int desktopCalls() const { return desktopCalls_; }

    // ---- the update service on 127.0.0.1 ----
    // Starts the loopback HTTPS server with a certificate and a signing key made now, and points
    // the real Backend's service, trust and update key at them. False when openssl or python3
    // is missing or the real Backend is not in use.
    Q_INVOKABLE bool startUpdateService() {
        auto* real = dynamic_cast<vantrel_test::WholeApp*>(real_.data());
        if (!real) return false;
        if (!service_) {
            auto server = std::make_unique<vantrel_test::HttpsTestServer>();
            QString error;
            if (!server->start(&error, 300)) {
                qWarning("the loopback service did not start: %s", qPrintable(error));
                return false;
            }
            if (!vantrel_test::make_p256_key(server->dir(), &key_)) return false;
            const QString other = server->dir() + QStringLiteral("/other");
            QDir().mkpath(other);
            if (!vantrel_test::make_p256_key(other, &otherKey_))
                return false;
            service_ = std::move(server);
        }
        real->setTestServiceBase(service_->base());
        real->setTestSslConfiguration(service_->ssl_configuration());
        real->setTestUpdatePublicKey(key_.public_xy);
        return true;
    }
    // Serves release `version` as the update manifest, with its installer and a license
    // agreement of version "1.1". `fault`: "" a sound release; "size" an installer longer than the
    // manifest says; "signature" signed by a key the program does not hold; "stall" an
    // installer that stops part way; "pause" an installer that stops part way for `pauseMs`, or
    // until endStalls(), and then comes in full.
    Q_INVOKABLE void serveRelease(const QString& version, const QString& fault, int pauseMs = 1500) {
        if (!service_) return;
        const QByteArray installer = QByteArray("#!/bin/false\n").append(QByteArray(40000, 'x'));
        const QByteArray terms = "The license agreement, version 1.1.";
        const auto sha = [](const QByteArray& b) {
            return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
        };
        const QByteArray text = vantrel::signed_update_text(
            version, QStringLiteral("linux-x64"), installer.size(), sha(installer), false,
            QStringLiteral("1.1"), sha(terms));
        const QByteArray sig =
            vantrel_test::sign_p256(fault == QLatin1String("signature") ? otherKey_ : key_, text);
        const QJsonObject download{{"url", service_->base() + "/dl/installer"},
                                   {"size", double(installer.size())},
                                   {"sha256", sha(installer)},
                                   {"sig", QString::fromLatin1(sig.toBase64())}};
        const QJsonObject manifest{
            {"version", version},
            {"url", service_->base() + "/release"},
            {"notes", "Sessions with many playlists open faster."},
            {"paid", false},
            {"downloads", QJsonObject{{"linux-x64", download}}},
            {"terms", QJsonObject{{"version", "1.1"},
                                  {"url", service_->base() + "/terms.txt"},
                                  {"sha256", sha(terms)}}}};
        vantrel_test::Route m;
        m.body = QJsonDocument(manifest).toJson();
        service_->set_route("GET", "/latest.json", m);
        vantrel_test::Route t;
        t.body = terms;
        service_->set_route("GET", "/terms.txt", t);
        vantrel_test::Route d;
        d.body = fault == QLatin1String("size") ? installer + "tail" : installer;
        if (fault == QLatin1String("stall")) {
            d.stall_after = 16384;
            d.stall_ms = 20000;
        }
        if (fault == QLatin1String("pause")) {
            d.stall_after = 16384;
            d.stall_ms = pauseMs;
            d.resume = true;
            d.stall_until = nextStallEnd();
        }
        service_->set_route("GET", "/dl/installer", d);
    }
    // Answers the manifest request with `status` and `body`; `stallMs` above 0 sends nothing
    // for that long, or until endStalls(), and then closes the connection.
    Q_INVOKABLE void serveManifest(int status, const QString& body, int stallMs) {
        if (!service_) return;
        vantrel_test::Route r;
        r.status = status;
        r.body = body.toUtf8();
        if (stallMs > 0) {
            r.stall_after = 0;
            r.stall_ms = stallMs;
            r.stall_until = nextStallEnd();
        }
        service_->set_route("GET", "/latest.json", r);
    }
    // Ends the stalls of the routes served so far that end on a word from the test.
    Q_INVOKABLE void endStalls() {
        if (!stallEnd_.isEmpty()) writeFile(stallEnd_, QString());
    }
    // The file whose coming ends the stalls of routes served from now on (a new one each
    // time, so an earlier endStalls() ends none of them).
    QString nextStallEnd() {
        stallEnd_ = service_->dir() + QStringLiteral("/stall-end-") + QString::number(++stallSerial_);
        return stallEnd_;
    }
    // How many GET requests for `path` the server has seen.
    Q_INVOKABLE int requestsTo(const QString& path) const {
        return service_ ? int(service_->requests_to("GET", path).size()) : 0;
    }
    // ---- end of the update service ----
    // ---- developer logo tools ----
    // Turns the real Backend's developer tools on or off; call it before creating what reads
    // backend.devTools (a constant, read once). False when "backend" is a mock.
    Q_INVOKABLE bool setDevTools(bool on) {
        auto* b = dynamic_cast<vantrel_test::WholeApp*>(real_.data());
        if (!b) return false;
        b->setDevToolsForTest(on);
        return true;
    }
    // ---- the desktop's light or dark setting ----
    // Gives the real Backend's colour scheme the desktop's setting ("light", "dark" or
    // anything else for unknown) as the platform would report it. False when "backend" is a
    // mock.
    Q_INVOKABLE bool setDesktopScheme(const QString& scheme) {
        auto* b = dynamic_cast<vantrel_test::WholeApp*>(real_.data());
        if (!b) return false;
        b->shell().colourScheme().setDesktopForTest(
            scheme == QLatin1String("light")  ? ColourScheme::Desktop::Light
            : scheme == QLatin1String("dark") ? ColourScheme::Desktop::Dark
                                              : ColourScheme::Desktop::Unknown);
        return true;
    }
    // Whether this Qt publishes the desktop's setting (6.5 and later).
    Q_INVOKABLE bool desktopSchemePublished() const {
        return QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);
    }

private:
    QQmlEngine* engine_;
    QPointer<QObject> real_;
    int serial_ = 0;
    int desktopCalls_ = 0;
    std::unique_ptr<vantrel_test::ReadOnlyFolder> locked_;
    std::unique_ptr<TestClock> clock_;
    std::unique_ptr<QVariantAnimation> keepClock_;
    QString goFile_;
    QString stallEnd_;
    int stallSerial_ = 0;
    QString turnsDir_;
    int turnsLet_ = 0;
    std::unique_ptr<vantrel_test::HttpsTestServer> service_;
    vantrel_test::P256Key key_;
    vantrel_test::P256Key otherKey_;
};

// The private home lies in memory where the system has a memory file system: the program
// flushes every data file it saves to the disk, and on a machine whose disk is busy each flush
// can take a second, which a run of many rows would wait for once per row.
QString private_home_template() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.absoluteFilePath() : QDir::tempPath();
    return base + QStringLiteral("/vantrel-qml-XXXXXX");
}

class Setup : public QObject {
    Q_OBJECT
public:
    Setup() : home_(private_home_template()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
        const QString base = home_.path();
        qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());
        qputenv("TMPDIR", (base + QStringLiteral("/tmp")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", base.toLocal8Bit());
        QDir().mkpath(base + QStringLiteral("/home"));
        QDir().mkpath(base + QStringLiteral("/tmp"));
        QQuickStyle::setStyle(QStringLiteral("VantrelStyle"));
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The image providers the program registers, so marks and icons draw as they do there.
        engine->addImageProvider(QStringLiteral("wash"), new WashImageProvider);
        engine->addImageProvider(QStringLiteral("lockup"), new LockupImageProvider(false));
        engine->addImageProvider(QStringLiteral("lockuptag"), new LockupImageProvider(true));
        engine->addImageProvider(QStringLiteral("appicon"), new AppIconProvider);
        QString shots = qEnvironmentVariable("VANTREL_SHOTS_DIR");
        if (shots.isEmpty()) shots = qEnvironmentVariable("PTX_SHOT_DIR");
        engine->rootContext()->setContextProperty(QStringLiteral("shotsDir"), shots);
        const QString mock = QStringLiteral(QUICK_TEST_SOURCE_DIR "/MockBackend.qml");
        if (QFileInfo::exists(mock)) {
            // Called once per test file, each with its own engine: the mock lives with it.
            QQmlComponent component(engine, QUrl::fromLocalFile(mock));
            QObject* object = component.create();
            if (!object) qFatal("MockBackend.qml: %s", qPrintable(component.errorString()));
            object->setParent(engine);
            engine->rootContext()->setContextProperty(QStringLiteral("backend"), object);
            engine->rootContext()->setContextProperty(QStringLiteral("testRig"),
                                                      new TestRig(engine, object));
            return;
        }
        // ---- a quiet start for the windows under test ----
        // The previous test file's backend ends in order: its running marker goes first, so the
        // next one does not take it for an unexpected end. No window under test calls the
        // vendor's service at launch or asks the usage question; the start-up windows' own
        // tests ask for those through their stand-in backend or explicitly.
        if (backend_) QFile::remove(backend_->appDataDir() + QStringLiteral("/running.json"));
        backend_ = std::make_unique<vantrel_test::WholeApp>();
        backend_->setCheckUpdatesOnLaunch(false);
        if (!backend_->usageAsked()) backend_->answerUsage(false);
        // ---- end of the quiet start ----
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), backend_.get());
        engine->rootContext()->setContextProperty(QStringLiteral("testRig"),
                                                  new TestRig(engine, backend_.get()));
    }
    void cleanupTestCase() {
        backend_.reset();
        // ---- pictures of destroyed windows ----
        // The software renderer frees the texture of a picture whose window went away only
        // when it draws its next frame; one last frame lets it go before the leak check.
        QQuickWindow last;
        last.resize(1, 1);
        last.show();
        last.grabWindow();
    }

private:
    QTemporaryDir home_;
    std::unique_ptr<vantrel_test::WholeApp> backend_;
};

// ---- developer logo tools ----
// Qt 6.4 deletes a QML Window's items only after its render loop has let the window go, so
// the textures of layered items in a tool window that has drawn a frame are never freed when
// that window is destroyed (a test ends). Only the logo tool windows' binary meets this; its
// leak report names Qt's libraries alone.
#include <cstring>
extern "C" const char* __lsan_default_suppressions() {
    return std::strcmp(VANTREL_QML_TEST_NAME, "vantrel_qml_logo_lab_test") == 0
               ? "leak:libQt6Gui.so\nleak:libQt6Quick.so\n"
               : "";
}

QUICK_TEST_MAIN_WITH_SETUP(vantrel_qml, Setup)

#include "qml_test_main.moc"
