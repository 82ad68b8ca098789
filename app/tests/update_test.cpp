// Updates, usage summaries and the running marker, through the service over the program's
// settings file, against a loopback HTTPS server and openssl-made keys.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

#include <map>
#include <memory>
#include <string>

#include "appstate.h"
#include "service/service.h"
#include "platform.h"
#include "platform/private_files.h"
#include "service/crash_marker.h"
#include "service/release_notes.h"
#include "support/https_test_server.h"
#include "support/test_env.h"
#include "support/p256_test_keys.h"
#include "support/read_only_folder.h"
#include "updateverify/updateverify.h"

using vantrel_test::HttpsTestServer;
using vantrel_test::Route;

using vantrel_test::read_file;
using vantrel_test::write_file;

namespace {

using vantrel_test::data_dir;

// The service's settings as the program keeps them: vantrel.cfg of the data folder, read at
// the start and written whole at each save; no run and no library scan going on.
class ConfigHost : public Service::Host {
public:
    // The settings file is read once, here. A change made on disk later is not seen by this host,
    // so the tests that look at what a run saved build a second ConfigHost.
    ConfigHost() {
        config_ = vadodo::Config::parse(read_file(path()).toStdString());
    }
    std::string setting(const char* key) const override { return config_.get(key, ""); }
    bool settingFlag(const char* key, bool def) const override { return config_.get_bool(key, def); }
    void setSetting(const char* key, const std::string& value) override { config_.set(key, value); }
    void setSettingFlag(const char* key, bool on) override { config_.set_bool(key, on); }
    // The folder is made first, since a test may save before anything else has created it. The
    // outcome cannot be returned to the service through this call, so a failed save is turned into
    // a test failure here unless the test has set savesMayFail.
    void saveSettings() override {
        QDir().mkpath(data_dir());
        const bool saved = config_.save(path().toStdString());
        EXPECT_TRUE(saved || savesMayFail);
    }
    // The data folder is made read-only on purpose: a save there fails.
    bool savesMayFail = false;
    bool converting() const override { return false; }
    bool scanning() const override { return false; }
    QString converterPath() const override { return {}; }
    // The name is joined to the data folder with one slash. A file longer than maxBytes and a
    // symbolic link are left to read_file_capped to refuse, and its detailed result is reduced to
    // the yes or no that the service's interface asks for.
    bool readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) override {
        return vadodo::read_file_capped((data_dir() + QLatin1Char('/')).toStdString() + name, text, maxBytes,
                                        vadodo::Links::refuse)
            .ok();
    }

private:
    static QString path() { return data_dir() + QStringLiteral("/vantrel.cfg"); }
    vadodo::Config config_;
};

// One start of the program as the service sees it: the settings read, the running marker
// looked at and kept from then on.
struct Started {
    // The host stands before the service because the service is given its address. Members are
    // built in this order and destroyed in the reverse one, so the host is there for as long as
    // the service may call it.
    ConfigHost host;
    Service service{data_dir(), &host};
    // The look at the last run is a separate step after both members are built. It reads the
    // marker a former run left and then writes this run's own, which is why tests put a stale
    // running.json in place before they create a Started.
    Started() {
        QDir().mkpath(data_dir());
        service.checkLastRunEnded();
    }
};

// The digits come out in lower case, which is the form that is signed and the form the offer is
// expected to hold. The manifest writes the same hash in upper case.
QString sha_hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Fills in the body and leaves the other fields at the Route's defaults. Tests start from this and
// then change the status, the length header or the stall fields for the case at hand.
Route ok_route(const QByteArray& body) {
    Route r;
    r.body = body;
    return r;
}

// A release on the server: the installer, its manifest entry and a signature made with `key`.
struct Release {
    QString version = QStringLiteral("1.0.3");
    QByteArray installer;
    QString terms_version = QStringLiteral("1.1");
    QByteArray terms_text = "The agreement, version 1.1.";
    bool paid = false;
};

class ServiceTest : public ::testing::Test {
protected:
    // The server has to run before its address is asked for, and the key must exist before the
    // service is given its public half. A failed ASSERT here keeps the test body from running,
    // while TearDown still runs and copes with an app_ that was never made.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(server_.start(&error)) << error.toStdString();
        ASSERT_TRUE(vantrel_test::make_p256_key(server_.dir(), &key_));
        app_ = std::make_unique<Started>();
        service()->setTestServiceBase(server_.base());
        service()->setTestSslConfiguration(server_.ssl_configuration());
        service()->setTestUpdatePublicKey(key_.public_xy);
        // The releases' agreement (1.1) is accepted already, as after an earlier update: a
        // download is refused while the offered agreement is not accepted.
        app_->host.setSetting("terms.accepted", "1.1");
    }
    // The service goes before the server, so no request of it is still open when the server stops.
    // Tests that have already reset app_ or stopped the server come through here too, and
    // resetting an empty pointer does nothing.
    void TearDown() override {
        app_.reset();
        server_.stop();
    }

    // The manifest of `r`, its installer served at /dl/installer, signed over `signed_version`
    // (the release's own when empty) with `signer` (the test key when null).
    QJsonObject manifest(const Release& r, const QString& signed_version = {},
                         const vantrel_test::P256Key* signer = nullptr) {
        const QString sha = sha_hex(r.installer);
        const QString terms_sha = sha_hex(r.terms_text);
        const QByteArray text = vantrel::signed_update_text(
            signed_version.isEmpty() ? r.version : signed_version, QStringLiteral("linux-x64"),
            r.installer.size(), sha, r.paid, r.terms_version, terms_sha);
        const QByteArray sig = vantrel_test::sign_p256(signer ? *signer : key_, text);
        // The installer hash goes out in upper case although the lower-case form was signed. The
        // service has to bring it to lower case before it rebuilds the signed text, or a good
        // release would be refused.
        return QJsonObject{
            {"version", r.version},
            {"url", "https://example.invalid/release"},
            {"notes", "Fixes."},
            {"paid", r.paid},
            {"downloads",
             QJsonObject{{"linux-x64", QJsonObject{{"url", server_.base() + "/dl/installer"},
                                                   {"size", double(r.installer.size())},
                                                   {"sha256", sha.toUpper()},
                                                   {"sig", QString::fromLatin1(sig.toBase64())}}}}},
            {"terms", QJsonObject{{"version", r.terms_version},
                                  {"url", server_.base() + "/terms.txt"},
                                  {"sha256", terms_sha}}}};
    }

    // Serves `m` as the manifest and runs one check; the check's arguments.
    QList<QVariant> check(const QByteArray& body, int status = 200) {
        Route r = ok_route(body);
        r.status = status;
        server_.set_route("GET", "/latest.json", r);
        // The spy is set up before the check starts, so the signal cannot slip past it.
        QSignalSpy spy(service(), &Service::updateCheck);
        service()->checkForUpdates();
        EXPECT_TRUE(spy.wait(10000));
        return spy.isEmpty() ? QList<QVariant>() : spy.first();
    }
    // This puts the release's own installer and agreement on the server, replacing whatever routes
    // were there. A test that wants a different answer must set its route after calling offer. The
    // ASSERTs end this helper and not the calling test, which goes on with the failure recorded.
    void offer(const Release& r, const QJsonObject& m) {
        server_.set_route("GET", "/dl/installer", ok_route(r.installer));
        server_.set_route("GET", "/terms.txt", ok_route(r.terms_text));
        const auto args = check(QJsonDocument(m).toJson());
        ASSERT_FALSE(args.isEmpty());
        ASSERT_TRUE(args[0].toBool()) << args[4].toString().toStdString();
    }
    // Runs one download to its end; its (ok, message).
    std::pair<bool, QString> download() {
        QSignalSpy done(service(), &Service::updateDownloadDone);
        service()->downloadUpdate();
        if (done.isEmpty()) {
            EXPECT_TRUE(done.wait(15000));
        }
        if (done.isEmpty()) return {false, QStringLiteral("no answer")};
        return {done.first()[0].toBool(), done.first()[1].toString()};
    }
    QString folder() const { return private_files::private_root() + QStringLiteral("/vantrel-update"); }
    // Gives names of files alone, in sorted order, and an empty list when the folder does not
    // exist. An empty result thus covers both a folder that was emptied and one that was never
    // made.
    QStringList folder_files() const { return QDir(folder()).entryList(QDir::Files); }
    // Fetches the offered agreement's text; whether it came and passed its check.
    bool fetch_terms() {
        QSignalSpy ready(service(), &Service::updateTermsReady);
        service()->fetchUpdateTerms();
        if (ready.isEmpty() && !ready.wait(10000)) return false;
        return ready.first()[0].toBool();
    }

    HttpsTestServer server_;
    vantrel_test::P256Key key_;
    // The pointer is valid only while app_ holds a Started. After app_.reset() a test has to use
    // its own new service or fill app_ again before calling this.
    Service* service() { return &app_->service; }

    std::unique_ptr<Started> app_;
};

// ---- the update check ----

TEST_F(ServiceTest, ManifestCases) {
    struct Case {
        const char* name;
        QByteArray body;
        bool ok;
        QString latest;
        QString error;
    };
    // Spaces around a version are trimmed, and a version made of spaces counts as missing. The
    // number 103 is valid JSON but no string, so it is reported as a missing version, while an
    // array or plain text already fails as a file that cannot be read.
    const Case cases[] = {
        {"version with spaces", R"({"version":"  1.0.3 ","url":"u","notes":"n"})", true, "1.0.3", ""},
        {"an array", R"([{"version":"1.0.3"}])", false, "", "The update file could not be read."},
        {"plain text", "version 1.0.3", false, "", "The update file could not be read."},
        {"numeric version", R"({"version":103})", false, "", "The update file names no version."},
        {"blank version", R"({"version":"  "})", false, "", "The update file names no version."},
    };
    for (const Case& c : cases) {
        const auto args = check(c.body);
        // The arguments are indexed below, so a missing answer has to end the test here.
        ASSERT_EQ(args.size(), 5) << c.name;
        EXPECT_EQ(args[0].toBool(), c.ok) << c.name;
        EXPECT_EQ(args[1].toString(), c.latest) << c.name;
        EXPECT_EQ(args[4].toString(), c.error) << c.name;
        if (c.ok) {
            EXPECT_EQ(args[2].toString(), "u");
            EXPECT_EQ(args[3].toString(), "n");
        }
    }
    // Qt adds an Accept-Language made from the system's locale when a request sets none. The "*"
    // shows that the check sets its own and does not tell the server the user's language.
    const auto requests = server_.requests_to("GET", "/latest.json");
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].headers.value("user-agent"), "vantrel/1.0.2");
    EXPECT_EQ(requests[0].headers.value("accept-language"), "*");
}

// A check that gets no manifest says why in plain words: the service's error, an answer that
// broke off, or that it could not be reached at all (no connection), never the network
// library's sentence.
TEST_F(ServiceTest, AFailedCheckSaysWhyInPlainWords) {
    const QList<QVariant> refused = check("down", 503);
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_FALSE(refused[0].toBool());
    EXPECT_EQ(refused[4].toString(), "The update service answered with an error (503). Try again later.");

    // The manifest's first bytes, then the connection closes: the service did not refuse.
    const QByteArray manifest = R"({"version":"1.0.3","url":"u","notes":"n"})";
    // Both 200 and 203 are success codes, so the status alone gives no hint of trouble. Twelve
    // bytes of the body are {"version":" and stop just before the value, and the answer must be
    // called broken off instead of being parsed as a bad file.
    for (const int status : {200, 203}) {
        Route cut = ok_route(manifest);
        cut.status = status;
        cut.stall_after = 12;
        cut.stall_ms = 0;
        server_.set_route("GET", "/latest.json", cut);
        QSignalSpy broken(service(), &Service::updateCheck);
        service()->checkForUpdates();
        ASSERT_TRUE(broken.wait(10000)) << status;
        EXPECT_FALSE(broken.first()[0].toBool()) << status;
        EXPECT_EQ(broken.first()[4].toString(),
                  "The update service's answer broke off before it was complete. Check the connection and "
                  "try again.")
            << status;
    }

    // TearDown calls stop() again after this, so stopping must also work on a server that is no
    // longer running.
    server_.stop();  // nothing listens any more: as with no connection
    QSignalSpy spy(service(), &Service::updateCheck);
    service()->checkForUpdates();
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_FALSE(spy.first()[0].toBool());
    EXPECT_EQ(spy.first()[4].toString(),
              "vantrel could not reach its update service. Check that this computer is connected to the "
              "internet, then try again.");
}

TEST_F(ServiceTest, OfferIsFilledClearedAndKeptOnErrors) {
    Release r;
    r.installer = QByteArray(3000, 'i');
    offer(r, manifest(r));
    const Service::UpdateEntry o = service()->offeredUpdate();
    EXPECT_EQ(o.version, "1.0.3");
    EXPECT_EQ(o.size, 3000);
    EXPECT_EQ(o.sha256, sha_hex(r.installer));  // lower-cased
    EXPECT_EQ(o.termsVersion, "1.1");
    EXPECT_TRUE(service()->updateInstallable());

    // A failing check leaves the offer and says nothing of a new state.
    QSignalSpy state(service(), &Service::updateStateChanged);
    const auto failed = check("nope", 500);
    EXPECT_FALSE(failed[0].toBool());
    EXPECT_FALSE(failed[4].toString().isEmpty());
    EXPECT_TRUE(failed[1].toString().isEmpty());
    EXPECT_EQ(state.count(), 0);
    EXPECT_EQ(service()->offeredUpdate().version, "1.0.3");

    // No entry for this platform: ok, and nothing offered.
    const auto bare = check(R"({"version":"1.0.4","downloads":{"windows-x64":{"url":"https://x"}}})");
    // The manifest is sound but names windows-x64 alone. That differs from a failed check: the
    // earlier offer is cleared and one state change is signalled, so an outdated offer cannot be
    // installed after the service has answered properly.
    EXPECT_TRUE(bare[0].toBool());
    EXPECT_EQ(state.count(), 1);
    const Service::UpdateEntry none = service()->offeredUpdate();
    EXPECT_TRUE(none.version.isEmpty() && none.url.isEmpty() && none.sig.isEmpty());
    EXPECT_EQ(none.size, 0);
    EXPECT_FALSE(service()->updateInstallable());
}

TEST(UpdateVersions, CompareAndIsNewer) {
    Started b_start;
    Service& b = b_start.service;
    // The parts are compared as numbers: 10 is more than 2, although as text "1.0.10" sorts before
    // "1.0.2". A leading v is ignored.
    for (const char* v : {"1.0.10", "v1.0.3"}) EXPECT_TRUE(b.isNewer(v)) << v;
    // The running version is 1.0.2. The same version is not newer, a beta of it is not either, and
    // "1.0" is the older one because its missing third part counts as 0.
    for (const char* v : {"1.0.2", "1.0.2 beta", "1.0"}) EXPECT_FALSE(b.isNewer(v)) << v;
    EXPECT_EQ(b.compareVersions("1.1", "1.1.0"), 0);
    // The number after "beta" is compared as a number as well, so beta 2 comes before beta 10.
    EXPECT_LT(b.compareVersions("1.2 beta 2", "1.2 beta 10"), 0);
}

// Writes a new settings file with just these keys, dropping what an earlier test or round stored.
// It has to run before the Started that should see the values, because the host reads the file
// when it is built.
void save_config(const std::map<std::string, std::string>& values) {
    vadodo::Config config;
    for (const auto& [k, v] : values) config.set(k, v);
    QDir().mkpath(data_dir());
    ASSERT_TRUE(config.save((data_dir() + "/vantrel.cfg").toStdString()));
}

TEST(UpdateVersions, UpgradedFromIsAnsweredOnce) {
    // Each row holds the version stored by the last run and the expected first answer for a
    // program at 1.0.2. Only the older 1.0.1 is an upgrade. No stored version, the same version
    // and the later 1.1 give an empty answer.
    const struct {
        const char* seen;
        const char* first;
    } cases[] = {{"", ""}, {"1.0.1", "1.0.1"}, {"1.0.2", ""}, {"1.1", ""}};
    for (const auto& c : cases) {
        // An empty entry stands for a first start, so the file is removed. Without this the round
        // would read the version that the round before it stored.
        if (*c.seen) save_config({{"whatsnew.seen", c.seen}});
        else QFile::remove(data_dir() + "/vantrel.cfg");
        Started b_start;
        Service& b = b_start.service;
        EXPECT_EQ(b.takeUpgradedFrom(), c.first) << c.seen;
        EXPECT_EQ(b.takeUpgradedFrom(), "") << c.seen;
        // The first service is still alive when this one reads the settings. The empty answer
        // therefore rests on what was saved by the time takeUpgradedFrom returned, and not on a
        // save at the program's end.
        Started next_start;  // "1.0.2" was stored
        Service& next = next_start.service;
        EXPECT_EQ(next.takeUpgradedFrom(), "") << c.seen;
    }
}

TEST(ServiceBase, OnlyHttpsOrLoopbackHttpIsTaken) {
    const struct {
        const char* base;
        const char* usage;
        QString want_base;
        QString want_usage;
    } cases[] = {
        {"", "", "https://vantrel.com", "https://vantrel.com"},
        {"https://updates.example.org/", "", "https://updates.example.org", "https://updates.example.org"},
        {"http://updates.example.org", "", "https://vantrel.com", "https://vantrel.com"},
        {"http://127.0.0.1:8443", "ftp://127.0.0.1", "http://127.0.0.1:8443", "http://127.0.0.1:8443"},
        {"", "https://usage.example.org", "https://vantrel.com", "https://usage.example.org"},
    };
    for (const auto& c : cases) {
        save_config({{"service.base", c.base}, {"service.usage_base", c.usage}});
        Started b_start;
        Service& b = b_start.service;
        EXPECT_EQ(b.websiteUrl(), "https://vantrel.com");
        EXPECT_EQ(b.serviceBase(), c.want_base) << c.base;
        EXPECT_EQ(b.serviceBase("service.usage_base"), c.want_usage) << c.base << " " << c.usage;
    }
}

TEST(ReleaseNotes, LineGrammar) {
    // The text packs the edge cases together: an item before any version is dropped, a comment
    // line is skipped, an item before any group gets a group without a name, an indented line
    // continues the item above it, and a group or version without content is kept.
    const QVariantList notes = vantrel::parse_release_notes(QStringLiteral(
        "- dropped before any version\n"
        "## 1.0.2\n"
        "// a comment\n"
        "- before any group\n"
        "### New\n"
        "   - spaced item   \n"
        "     continued here\n"
        "### Empty\n"
        "## 1.0.1\n"
        "## 1.0.0\n"
        "### Fixed\n"
        "stray line with no item\n"
        "- one\n"));
    ASSERT_EQ(notes.size(), 3);
    const QVariantMap v2 = notes[0].toMap();
    EXPECT_EQ(v2["version"].toString(), "1.0.2");
    const QVariantList g = v2["groups"].toList();
    // Version 1.0.2 yields three groups: the unnamed one for the early item, New, and Empty with
    // no items. The unnamed group has no "name" key at all, so a reader of this list must test for
    // the key.
    ASSERT_EQ(g.size(), 3);
    EXPECT_FALSE(g[0].toMap().contains("name"));
    EXPECT_EQ(g[0].toMap()["items"].toStringList(), QStringList{"before any group"});
    EXPECT_EQ(g[1].toMap()["name"].toString(), "New");
    EXPECT_EQ(g[1].toMap()["items"].toStringList(), QStringList{"spaced item continued here"});
    EXPECT_EQ(g[2].toMap()["name"].toString(), "Empty");
    EXPECT_TRUE(g[2].toMap()["items"].toStringList().isEmpty());
    EXPECT_TRUE(notes[1].toMap()["groups"].toList().isEmpty());
    // The stray line under Fixed has no item to continue, so it is dropped and the list holds
    // "one" alone.
    EXPECT_EQ(notes[2].toMap()["groups"].toList()[0].toMap()["items"].toStringList(), QStringList{"one"});
}

// ---- download, check and install ----

TEST_F(ServiceTest, DownloadVerifiesAndIsReusedForTheSameVersion) {
    Release r;
    r.installer = QByteArray(200000, 'a');
    offer(r, manifest(r));
    QSignalSpy progress(service(), &Service::updateDownloadProgress);
    const auto [ok, message] = download();
    EXPECT_TRUE(ok) << message.toStdString();
    EXPECT_TRUE(message.isEmpty());
    // The last progress report must show the full size, so that a display fed by it ends at 100
    // percent. The total stands in the second argument.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last()[0].toLongLong(), 200000);
    EXPECT_EQ(progress.last()[1].toLongLong(), 200000);
    // The part file has given way to the final name, so the folder holds one file.
    EXPECT_EQ(folder_files(), QStringList{"vantrel-update"});
    // The folder belongs to the owner alone. The owner's execute bit is needed to enter it, and no
    // bit for the group or others may be set, since an installer that will be run lies inside.
    const auto perms = QFileInfo(folder()).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    EXPECT_EQ(read_file(folder() + "/vantrel-update"), r.installer);

    // The second call is answered from the checked file on disk, and the request count stays at
    // one.
    const auto again = download();
    EXPECT_TRUE(again.first);
    EXPECT_EQ(server_.requests_to("GET", "/dl/installer").size(), 1);
}

TEST_F(ServiceTest, NoContentLengthReportsTheManifestSize) {
    Release r;
    r.installer = QByteArray(50000, 'b');
    offer(r, manifest(r));
    Route nl = ok_route(r.installer);
    // Without a length header Qt reports the total as -1. The service has to put the manifest's
    // 50000 in its place in every report, not just in the last one.
    nl.no_length = true;
    server_.set_route("GET", "/dl/installer", nl);
    QSignalSpy progress(service(), &Service::updateDownloadProgress);
    EXPECT_TRUE(download().first);
    ASSERT_FALSE(progress.isEmpty());
    for (const auto& p : progress) EXPECT_EQ(p[1].toLongLong(), 50000);
}

// The server sends the first 16384 bytes at once and holds the rest back: what came is
// reported while the rest is awaited, not only once the download ends.
TEST_F(ServiceTest, ProgressShowsWhatCameWhileTheRestIsHeldBack) {
    struct Case {
        const char* name;
        bool no_length;
    };
    const Case cases[] = {{"with a length", false}, {"without a length", true}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Release r;
        // The rounds offer 1.0.3 and then 1.0.4. With the same version twice, the second round
        // would reuse the first one's installer and show no progress.
        r.version = QStringLiteral("1.0.%1").arg(3 + k++);  // a fresh version: nothing reused
        r.installer = QByteArray(60000, 'p');
        offer(r, manifest(r));
        Route paused = ok_route(r.installer);
        paused.no_length = c.no_length;
        paused.stall_after = 16384;
        paused.stall_ms = 1500;
        paused.resume = true;
        server_.set_route("GET", "/dl/installer", paused);

        QSignalSpy progress(service(), &Service::updateDownloadProgress);
        QSignalSpy done(service(), &Service::updateDownloadDone);
        service()->downloadUpdate();
        // Waiting for either signal lets a download that reports nothing fail at the next line at
        // once, instead of using up the whole 10 seconds. The server's pause of 1500 ms is the
        // span in which a first report has to arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty() || !done.isEmpty(); }, 10000));
        ASSERT_TRUE(done.isEmpty()) << "nothing was reported before the end";
        const qint64 got = progress.last()[0].toLongLong();
        EXPECT_GT(got, 0);
        EXPECT_LE(got, 16384);
        EXPECT_EQ(progress.last()[1].toLongLong(), 60000);

        ASSERT_TRUE(done.wait(15000));
        EXPECT_TRUE(done.first()[0].toBool()) << done.first()[1].toString().toStdString();
        EXPECT_EQ(progress.last()[0].toLongLong(), 60000);
        EXPECT_EQ(progress.last()[1].toLongLong(), 60000);
        // Equal neighbours are allowed, because a report may repeat a value. A smaller one would
        // make a progress bar jump back.
        qint64 before = 0;
        for (const auto& p : progress) {
            EXPECT_GE(p[0].toLongLong(), before) << "progress never goes back";
            before = p[0].toLongLong();
        }
    }
}

TEST_F(ServiceTest, RefusedDownloadsLeaveNoFile) {
    Release r;
    r.installer = QByteArray(4096, 'c');
    QByteArray changed = r.installer;
    // One byte is replaced and the length stays 4096, so the size check passes and the fingerprint
    // has to catch it.
    changed[100] = 'd';
    vantrel_test::P256Key stranger;
    ASSERT_TRUE(vantrel_test::make_p256_key(server_.dir(), &stranger));
    struct Case {
        const char* name;
        QJsonObject manifest;
        QByteArray served;
        QString message;
    };
    const QString unsigned_msg = "The download is not signed by Vantrel Audio.";
    // The rows follow the checks: the size is compared before the fingerprint, so the file of 4095
    // bytes gets the message about its length. In the last two rows size and hash are right and
    // the signature alone is wrong, and both reasons share one message.
    const Case cases[] = {
        {"one changed byte", manifest(r), changed,
         "The download does not match the fingerprint in the update file."},
        {"a byte short", manifest(r), r.installer.left(4095),
         "The download is 4095 bytes, and the update file says 4096."},
        {"signed for another version", manifest(r, "1.0.4"), r.installer, unsigned_msg},
        {"signed with another key", manifest(r, {}, &stranger), r.installer, unsigned_msg},
    };
    for (const Case& c : cases) {
        offer(r, c.manifest);
        // Set after offer(), which has just put the untouched installer on this route.
        server_.set_route("GET", "/dl/installer", ok_route(c.served));
        const auto [ok, message] = download();
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_TRUE(folder_files().isEmpty()) << c.name;
    }
    // Another agreement hash than the one signed.
    QJsonObject m = manifest(r);
    QJsonObject terms = m["terms"].toObject();
    // The value has the 64 hex digits of a SHA-256, so its form is acceptable. The signature
    // covers the real agreement hash, so the text rebuilt from this manifest no longer matches.
    // The agreement's version stays 1.1, which is accepted, so the download gets as far as the
    // signature check.
    terms["sha256"] = QString(64, 'e');
    m["terms"] = terms;
    offer(r, m);
    EXPECT_EQ(download().second, unsigned_msg);
}

TEST_F(ServiceTest, UnsafeAddressesAreNotFetched) {
    Release r;
    r.installer = QByteArray(1000, 'f');
    QJsonObject m = manifest(r);
    QJsonObject downloads = m["downloads"].toObject();
    QJsonObject entry = downloads["linux-x64"].toObject();
    // The address is swapped after signing. As the signature does not cover addresses, the refusal
    // has to come from the address check itself.
    entry["url"] = "http://127.0.0.1:" + QString::number(server_.port()) + "/dl/installer";
    downloads["linux-x64"] = entry;
    m["downloads"] = downloads;
    QJsonObject terms = m["terms"].toObject();
    terms["url"] = "http://127.0.0.1:" + QString::number(server_.port()) + "/terms.txt";
    m["terms"] = terms;
    // The check still succeeds, since such a release is worth announcing. It just cannot be
    // installed from within the program.
    offer(r, m);
    EXPECT_FALSE(service()->updateInstallable());
    EXPECT_EQ(download().second, "This update can only be downloaded from the website.");

    QSignalSpy terms_ready(service(), &Service::updateTermsReady);
    service()->fetchUpdateTerms();
    // There is no wait here: the refusal is signalled before fetchUpdateTerms returns, because
    // nothing is sent.
    ASSERT_EQ(terms_ready.count(), 1);
    EXPECT_FALSE(terms_ready[0][0].toBool());
    EXPECT_EQ(terms_ready[0][2].toString(), "The new license agreement could not be fetched safely.");
    EXPECT_TRUE(server_.requests_to("GET", "/dl/installer").isEmpty());
    EXPECT_TRUE(server_.requests_to("GET", "/terms.txt").isEmpty());

    // A redirect from https to http is not followed.
    offer(r, manifest(r));
    Route redirect;
    redirect.status = 302;
    redirect.headers.insert("Location", "http://127.0.0.1:" + QString::number(server_.port()) + "/plain");
    server_.set_route("GET", "/dl/installer", redirect);
    const auto [ok, message] = download();
    EXPECT_FALSE(ok);
    // Just the start is compared, so the test does not depend on the wording of the reason behind
    // it.
    EXPECT_TRUE(message.startsWith("The download stopped: ")) << message.toStdString();
    EXPECT_TRUE(folder_files().isEmpty());
}

TEST_F(ServiceTest, CancelAndStall) {
    Release r;
    r.installer = QByteArray(100000, 'g');
    offer(r, manifest(r));
    Route stall = ok_route(r.installer);
    stall.stall_after = 1000;
    // Twenty seconds is far beyond the 300 ms and 800 ms used below, so the server does not end
    // the transfer by itself and what is seen comes from the cancel or the time-out.
    stall.stall_ms = 20000;
    server_.set_route("GET", "/dl/installer", stall);

    QSignalSpy done(service(), &Service::updateDownloadDone);
    service()->downloadUpdate();
    ASSERT_TRUE(server_.wait_for_requests("GET", "/dl/installer"));
    // The first bytes are in the part file; the rest are held back by the server.
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder_files() == QStringList{"vantrel-update.part"}; }, 20000))
        << folder_files().join(u' ').toStdString();
    // The part file must be gone by the time the call returns, as the next line looks without
    // waiting.
    service()->cancelUpdateDownload();
    EXPECT_TRUE(folder_files().isEmpty());
    // A late signal would be delivered through the event loop, so the loop is given time to run. A
    // cancelled download reports no end at all, which means a caller must not wait for one.
    QTest::qWait(300);
    EXPECT_EQ(done.count(), 0);

    // A stall ends the download with a message once no data has come for the time-out.
    service()->setTestDownloadTimeout(800);
    const auto [ok, message] = download();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(message.startsWith("The download stopped: ")) << message.toStdString();
    EXPECT_TRUE(folder_files().isEmpty());
    // One request was cancelled and one timed out. Neither left anything the other could continue
    // from.
    EXPECT_EQ(server_.requests_to("GET", "/dl/installer").size(), 2);

    // Afterwards a download starts afresh.
    server_.set_route("GET", "/dl/installer", ok_route(r.installer));
    EXPECT_TRUE(download().first);
}

// A program that ends while the installer downloads leaves no part of it behind.
TEST_F(ServiceTest, EndingDuringADownloadLeavesNoPartFile) {
    Release r;
    r.installer = QByteArray(100000, 'e');
    offer(r, manifest(r));
    Route stall = ok_route(r.installer);
    stall.stall_after = 1000;
    server_.set_route("GET", "/dl/installer", stall);

    service()->downloadUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder_files() == QStringList{"vantrel-update.part"}; }, 20000))
        << folder_files().join(u' ').toStdString();
    // Destroying the service in the middle of the transfer stands for the program's end. The file
    // must already be gone when the destructor is done.
    app_.reset();
    EXPECT_TRUE(folder_files().isEmpty()) << folder_files().join(u' ').toStdString();
}

TEST_F(ServiceTest, InstallStartsTheCheckedFileAndRefusesAnAlteredOne) {
    const QString log = server_.dir() + "/installer-args.txt";
    Release r;
    // The installer is a shell script that writes its arguments to the log, one on a line. This
    // shows both that the checked file was started and what it was given.
    r.installer = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.toUtf8() + "'\n";
    offer(r, manifest(r));
    ASSERT_TRUE(download().first);
    const QString installed = folder() + "/vantrel-update";
    ASSERT_TRUE(service()->installUpdate());
    // The script runs as its own process, so the log may be missing or half written at first.
    // Waiting for the last argument makes sure that the comparison below sees the complete list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read_file(log).endsWith("/RELAUNCH\n"); }, 10000));
    EXPECT_EQ(read_file(log), "/SILENT\n/SUPPRESSMSGBOXES\n/NORESTART\n/RELAUNCH\n");

    // Altered on disk after the check: refused, reported, removed and forgotten.
    QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QByteArray altered = r.installer;
    // The byte before the final newline is the closing quote. Replacing it keeps the length the
    // same, so the new fingerprint check in installUpdate has to notice the change and not a
    // comparison of sizes.
    altered[altered.size() - 2] = 'X';
    write_file(installed, altered);
    QSignalSpy done(service(), &Service::updateDownloadDone);
    EXPECT_FALSE(service()->installUpdate());
    // installUpdate reports the refusal through the download's signal, and does so before it
    // returns. Whoever listens for the end of a download must therefore expect this signal without
    // having started one.
    ASSERT_EQ(done.count(), 1);
    EXPECT_FALSE(done[0][0].toBool());
    EXPECT_EQ(done[0][1].toString(), "The download does not match the fingerprint in the update file.");
    EXPECT_FALSE(QFileInfo::exists(installed));
    // The checked file is forgotten, so a second try is refused too. The download after it must go
    // to the server again, which brings the count to two.
    EXPECT_FALSE(service()->installUpdate());
    EXPECT_TRUE(download().first);
    EXPECT_EQ(server_.requests_to("GET", "/dl/installer").size(), 2);
}

TEST_F(ServiceTest, AgreementIsFetchedCheckedAndAccepted) {
    app_->host.setSetting("terms.accepted", "");  // this copy accepted nothing yet
    Release r;
    r.installer = QByteArray(10, 'h');
    // A copy that accepted nothing holds the agreement it was installed with.
    Release base = r;
    base.terms_version = "1.0";
    offer(base, manifest(base));
    EXPECT_EQ(service()->acceptedTermsVersion(), "1.0");
    EXPECT_FALSE(service()->updateNeedsTerms());

    offer(r, manifest(r));
    EXPECT_TRUE(service()->updateNeedsTerms());
    // One spy covers the three fetches below, so their results stand at index 0, 1 and 2.
    QSignalSpy ready(service(), &Service::updateTermsReady);
    service()->fetchUpdateTerms();
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(ready[0][0].toBool());
    EXPECT_EQ(ready[0][1].toString(), QString::fromUtf8(r.terms_text));

    server_.set_route("GET", "/terms.txt", ok_route("Another agreement."));
    service()->fetchUpdateTerms();
    ASSERT_TRUE(ready.wait(10000));
    // A text that fails its hash is withheld: the second argument stays empty, so it cannot be
    // shown as the agreement by mistake.
    EXPECT_FALSE(ready[1][0].toBool());
    EXPECT_TRUE(ready[1][1].toString().isEmpty());
    EXPECT_EQ(ready[1][2].toString(), "The new license agreement does not match the update file.");

    server_.remove_route("GET", "/terms.txt");
    service()->fetchUpdateTerms();
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(ready[2][2].toString().startsWith("The new license agreement could not be downloaded: "));

    QSignalSpy state(service(), &Service::updateStateChanged);
    // The text of the first fetch passed its check and still counts, although two later fetches
    // failed. The acceptance is therefore recorded as 1.1.
    service()->acceptUpdateTerms();
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(service()->acceptedTermsVersion(), "1.1");
    EXPECT_FALSE(service()->updateNeedsTerms());

    // The acceptance lasts across runs, with its local time in ISO form.
    app_.reset();
    Started next_start;
    Service& next = next_start.service;
    EXPECT_EQ(next.acceptedTermsVersion(), "1.1");
    const QString cfg = QString::fromUtf8(read_file(data_dir() + "/vantrel.cfg"));
    // The value must end after the seconds, with no zone behind it, as local time in Qt's ISO form
    // does. The \W+ accepts whatever signs the settings format puts between key and value.
    const QRegularExpression when(QStringLiteral("terms\\.accepted_on\\W+\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\s*$"),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(when.match(cfg).hasMatch()) << cfg.toStdString();
}

// The service keeps the agreement's rule itself, whoever asks for the download: none while the
// offered agreement is not accepted, not even of a checked installer already on hand.
TEST_F(ServiceTest, NoDownloadWhileTheOfferedAgreementIsNotAccepted) {
    const QString refused = QStringLiteral("This update is downloaded once its new license agreement is accepted.");
    Release r;
    r.installer = QByteArray(2000, 'k');
    r.terms_version = QStringLiteral("1.2");
    r.terms_text = "The agreement, version 1.2.";
    offer(r, manifest(r));
    ASSERT_TRUE(service()->updateNeedsTerms());
    EXPECT_EQ(download(), std::make_pair(false, refused));
    EXPECT_TRUE(server_.requests_to("GET", "/dl/installer").isEmpty());

    // Accepting records something only after a text was fetched and checked, so the fetch is a
    // needed step here and not a formality.
    ASSERT_TRUE(fetch_terms());
    service()->acceptUpdateTerms();
    ASSERT_FALSE(service()->updateNeedsTerms());
    EXPECT_EQ(download(), std::make_pair(true, QString()));

    // The same release offered again with a newer agreement: the checked installer stays unused.
    Release again = r;
    again.terms_version = QStringLiteral("1.3");
    again.terms_text = "The agreement, version 1.3.";
    offer(again, manifest(again));
    EXPECT_EQ(download(), std::make_pair(false, refused));
    EXPECT_EQ(server_.requests_to("GET", "/dl/installer").size(), 1);
}

// An acceptance records the agreement whose text was fetched and checked, not whatever the offer
// names when Accept is pressed; while no text passed its check nothing is recorded.
TEST_F(ServiceTest, AnAcceptanceRecordsTheAgreementThatWasRead) {
    Release r;
    r.installer = QByteArray(10, 'm');
    r.terms_version = QStringLiteral("1.2");
    r.terms_text = "The agreement, version 1.2.";
    offer(r, manifest(r));
    QSignalSpy state(service(), &Service::updateStateChanged);
    // Without a text that was read, this call changes nothing: the accepted version stays at the
    // 1.1 set in SetUp, and no state change is signalled.
    service()->acceptUpdateTerms();
    EXPECT_EQ(service()->acceptedTermsVersion(), "1.1") << "nothing was read";

    server_.set_route("GET", "/terms.txt", ok_route("Another agreement."));
    EXPECT_FALSE(fetch_terms());
    service()->acceptUpdateTerms();
    EXPECT_EQ(service()->acceptedTermsVersion(), "1.1") << "the text that came failed its check";
    EXPECT_EQ(state.count(), 0);

    server_.set_route("GET", "/terms.txt", ok_route(r.terms_text));
    ASSERT_TRUE(fetch_terms());
    // The update check answered again while the agreement was open, naming a newer one.
    Release later = r;
    later.terms_version = QStringLiteral("1.3");
    later.terms_text = "The agreement, version 1.3.";
    // This replaces both the offer and the text on the server. The accepted version becomes 1.2,
    // the one that was read, and 1.3 is still to be accepted, so a check that runs in the
    // background cannot make a user agree to an unread text.
    offer(later, manifest(later));
    service()->acceptUpdateTerms();
    EXPECT_EQ(service()->acceptedTermsVersion(), "1.2");
    EXPECT_TRUE(service()->updateNeedsTerms());
}

TEST(UpdateSelfTestLine, PassesWithAcceptedRefusedPass) {
    Started b_start;
    Service& b = b_start.service;
    ::testing::internal::CaptureStderr();
    // The self-test writes its result to standard error, so the capture has to be on before this
    // call. The line is searched for within the output, so other messages around it do no harm.
    const bool passed = b.updateSelfTest();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(passed);
    EXPECT_NE(err.find("T522 update signature self-test: good accepted, tampered refused -> PASS\n"),
              std::string::npos);
}

// ---- usage summaries ----

class UsageTest : public ServiceTest {
protected:
    // The name is the same at each call, so a new file replaces one that is still there. The
    // service deletes the file when it sends the summary, and tests create it again for the next
    // send.
    QString usage_file(const QByteArray& bytes) {
        const QString path = QDir::tempPath() + "/vantrel-usage-1-1.json";
        write_file(path, bytes);
        return path;
    }
    // The number counts the posts since the server started, beginning with 1, so a test with
    // several posts keeps a running count. A missing post gives an empty object and a recorded
    // failure.
    QJsonObject posted(int n) {
        EXPECT_TRUE(server_.wait_for_requests("POST", "/v1/usage", n));
        const auto all = server_.requests_to("POST", "/v1/usage");
        return all.size() >= n ? QJsonDocument::fromJson(all[n - 1].body).object() : QJsonObject();
    }
};

TEST_F(UsageTest, SummaryIsWrappedPostedAndShown) {
    service()->setUsageShare(true);
    const QString id = service()->usageEnvelope()["install"].toString();
    // A UUID written without braces has 32 hex digits and 4 hyphens, which makes 36 characters.
    EXPECT_EQ(id.size(), 36);
    EXPECT_FALSE(id.contains('{'));

    const QString file = usage_file(R"({"tracks":12,"plugins":{"kept":3}})");
    service()->setRunUsageFile(file);
    service()->sendUsageSummary(QString());
    EXPECT_FALSE(QFileInfo::exists(file));
    const QJsonObject body = posted(1);
    EXPECT_EQ(body["summary"].toObject(), QJsonDocument::fromJson(R"({"tracks":12,"plugins":{"kept":3}})").object());
    EXPECT_EQ(body["schema"].toString(), "vantrel-usage 1");
    EXPECT_EQ(body["install"].toString(), id);
    EXPECT_EQ(body["app"].toString(), "1.0.2");
    EXPECT_TRUE(body["app_build"].isDouble());
    EXPECT_EQ(body["app_build"].toInt(), 308);
    EXPECT_EQ(body["os"].toString(), "linux");
    EXPECT_EQ(body["os_version"].toString(), QSysInfo::productVersion());
    // The count proves that nothing beyond the seven named fields is sent: schema, install, app,
    // app_build, os, os_version and summary. A new field in the envelope has to be added here on
    // purpose.
    EXPECT_EQ(body.size(), 7);
    const auto req = server_.requests_to("POST", "/v1/usage")[0];
    EXPECT_EQ(req.headers.value("content-type"), "application/json");
    EXPECT_EQ(req.headers.value("user-agent"), "vantrel/1.0.2");
    // QJsonObject keeps its keys sorted, so parsing the body and writing it again in compact form
    // gives the same bytes. The stored file holds that compact form as well, while the text shown
    // to the user is indented.
    EXPECT_EQ(req.body, QJsonDocument(body).toJson(QJsonDocument::Compact));
    EXPECT_EQ(read_file(data_dir() + "/usage-last.json"), req.body);
    EXPECT_EQ(service()->lastUsageSummary(), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Indented)));
}

TEST_F(UsageTest, SizeLimitArraysAndNormalEnds) {
    service()->setUsageShare(true);
    const QByteArray head = R"({"pad":")";
    const QByteArray tail = R"("})";
    // The frame around the padding takes 10 bytes, 8 in front and 2 behind. At the limit this
    // leaves 65536 - 10 = 65526 letters, and that summary is still sent.
    const QByteArray at_limit = head + QByteArray(65536 - head.size() - tail.size(), 'p') + tail;
    ASSERT_EQ(at_limit.size(), 65536);
    service()->setRunUsageFile(usage_file(at_limit));
    service()->sendUsageSummary(QString());
    EXPECT_EQ(posted(1)["summary"].toObject()["pad"].toString().size(), at_limit.size() - 10);

    const QByteArray over = head + QByteArray(65537 - head.size() - tail.size(), 'p') + tail;
    // One byte above the limit, an array instead of an object, and an empty file. None of them is
    // posted, yet the file is deleted in each case.
    for (const QByteArray& bytes : {over, QByteArray("[1,2]"), QByteArray()}) {
        const QString file = usage_file(bytes);
        service()->setRunUsageFile(file);
        service()->sendUsageSummary(QString());  // a normal end: nothing stands in for no file
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    // Sharing off: the file is still removed, nothing goes out.
    service()->setUsageShare(false);
    const QString file = usage_file(R"({"a":1})");
    service()->setRunUsageFile(file);
    service()->sendUsageSummary(QString());
    EXPECT_FALSE(QFileInfo::exists(file));
    // The pause gives a post that should not exist time to arrive. The one request counted is the
    // summary at the size limit.
    QTest::qWait(500);
    EXPECT_EQ(server_.requests_to("POST", "/v1/usage").size(), 1);
}

// The converter's version comes from what its look-up printed for --version (a look-up that got
// no answer printed nothing); the converter is not run again.
TEST_F(UsageTest, CrashOrHangWithoutAFileSendsTheMinimalSummary) {
    service()->setUsageShare(true);
    struct Case {
        const char* reason;
        QString printed;  // the run's converter's --version
        QString version;
        int build;
    };
    // The third build number is larger than an int can hold (2147483647), so it becomes 0 while
    // the version next to it is still used. An empty print-out gives "unknown" and 0.
    const Case cases[] = {
        {"crashed", "sesquin 2.4.1 (build 77) linux-x64", "2.4.1", 77},
        {"timed-out", "", "unknown", 0},
        {"crashed", "sesquin 2.4.1 (build 99999999999)", "2.4.1", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        service()->setUsageConverterVersion(c.printed);
        service()->setRunUsageFile(QDir::tempPath() + "/vantrel-usage-missing.json");
        service()->sendUsageSummary(c.reason);
        const QJsonObject s = posted(++n)["summary"].toObject();
        EXPECT_EQ(s["schema"].toString(), "vantrel-usage 1") << c.reason;
        EXPECT_EQ(s["converter"].toString(), c.version) << c.reason;
        // The default of -1 tells a build of 0 from a build that is missing or not a number.
        EXPECT_EQ(s["build"].toInt(-1), c.build) << c.reason;
        EXPECT_EQ(s["result"].toString(), c.reason);
        EXPECT_EQ(s.size(), 4);
    }
}

TEST_F(UsageTest, SwitchingSharing) {
    QSignalSpy changed(service(), &Service::usageChanged);
    // Saying no also counts as an answer, so the question is not asked again. No install id exists
    // until sharing is switched on.
    service()->setUsageShare(false);
    EXPECT_TRUE(service()->usageAsked());
    EXPECT_FALSE(service()->usageShare());
    EXPECT_TRUE(service()->usageEnvelope()["install"].toString().isEmpty());
    service()->setUsageShare(true);
    const QString first = service()->usageEnvelope()["install"].toString();
    service()->setUsageShare(true);
    EXPECT_EQ(service()->usageEnvelope()["install"].toString(), first);
    // The signal comes for each of the three calls, including the one that set the value it
    // already had.
    EXPECT_EQ(changed.count(), 3);
    service()->postUsage(QJsonObject{{"x", 1}});
    // The summary is shown as soon as it is posted, without waiting for the service's answer.
    EXPECT_FALSE(service()->lastUsageSummary().isEmpty());
    service()->setUsageShare(false);
    EXPECT_FALSE(QFileInfo::exists(data_dir() + "/usage-last.json"));
    EXPECT_TRUE(service()->lastUsageSummary().isEmpty());
    EXPECT_TRUE(service()->usageEnvelope()["install"].toString().isEmpty());
    service()->setUsageShare(true);
    // Switching off deletes the old id, so a later yes starts with a new one and the two periods
    // cannot be linked by it.
    EXPECT_NE(service()->usageEnvelope()["install"].toString(), first);
}

// A summary that usage-last.json cannot hold is still the one shown as the last posted, never
// an older one the file keeps; switching sharing off forgets it as it deletes the file.
TEST_F(UsageTest, TheSummaryShownIsTheLastPostedWhenItsFileCannotBeWritten) {
    const QString last = data_dir() + "/usage-last.json";
    const QString waiting = QStringLiteral("vantrel is still waiting for the usage service to answer");
    struct Case {
        const char* what;
        bool readOnly;  // else a folder stands at the file's name
    };
    // The counter runs on through both rounds, as posted() counts from the server's start: posts 1
    // and 2 belong to the first round, 3 and 4 to the second.
    int posts = 0;
    for (const Case& c : {Case{"the data folder read-only", true}, Case{"a folder at its name", false}}) {
        SCOPED_TRACE(c.what);
        service()->setUsageShare(true);
        service()->postUsage(QJsonObject{{"n", ++posts}});
        posted(posts);
        // The answer must be in before the folder is locked, or its outcome would be saved at a
        // moment when saving fails. Which outcome it is does not matter here.
        ASSERT_TRUE(vantrel_test::wait_until([&] { return service()->lastUsageNotSent() != waiting; }));
        // The file has to hold the earlier summary first. Otherwise the read-only case could not
        // show the difference between the last summary and an outdated one read from the file.
        ASSERT_TRUE(read_file(last).contains(QByteArray("\"n\":") + QByteArray::number(posts)));

        std::unique_ptr<vantrel_test::ReadOnlyFolder> locked;
        if (c.readOnly) {
            locked = std::make_unique<vantrel_test::ReadOnlyFolder>(data_dir());
            ASSERT_TRUE(locked->locked()) << locked->how().toStdString();
            app_->host.savesMayFail = true;  // the post's outcome cannot be kept in vantrel.cfg either
        } else {
            ASSERT_TRUE(QFile::remove(last));
            // A folder at this path cannot be opened for writing as a file, so the write fails
            // although the data folder itself is writable.
            ASSERT_TRUE(QDir().mkpath(last));
        }
        const QJsonObject body{{"n", ++posts}};
        service()->postUsage(body);
        posted(posts);
        ASSERT_TRUE(vantrel_test::wait_until([&] { return service()->lastUsageNotSent() != waiting; }));
        EXPECT_EQ(service()->lastUsageSummary(), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Indented)));
        // The lock has to go before sharing is switched off, because that step deletes the file
        // and saves the settings. In the round with the folder there is no lock and this does
        // nothing.
        locked.reset();
        app_->host.savesMayFail = false;

        service()->setUsageShare(false);
        EXPECT_TRUE(service()->lastUsageSummary().isEmpty());
        // Clears a folder that may still stand at the file's name. After the read-only round there
        // is nothing here and the call changes nothing.
        QDir(last).removeRecursively();
    }
}

// ---- the running marker ----

TEST(RunningMarker, ActivityWords) {
    // Converting takes precedence when both are going on, so the marker names a single activity.
    EXPECT_EQ(vantrel::activity_word(true, true), "converting");
    EXPECT_EQ(vantrel::activity_word(false, true), "scanning");
    EXPECT_EQ(vantrel::activity_word(false, false), "idle");
    EXPECT_EQ(vantrel::marker_content("idle"), R"({"during":"idle"})");
}

TEST(RunningMarker, OrderlyStartWritesIdleAndQuitRemovesIt) {
    Started b_start;
    Service& b = b_start.service;
    QSignalSpy crashed(&b, &Service::lastRunEndedUnexpectedly);
    const QString marker = data_dir() + "/running.json";
    EXPECT_EQ(read_file(marker), R"({"during":"idle"})");
    EXPECT_TRUE(b.crashDetails().isEmpty());
    // An unexpected end is signalled 1500 ms after the start. Waiting a little longer shows that a
    // start without a stale marker stays silent.
    QTest::qWait(1700);
    EXPECT_EQ(crashed.count(), 0);
    // Emits the application's signal by name, so the service cleans up while the test program
    // keeps running. With a direct connection the call returns after the slots have run, and the
    // marker can be checked at once.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(RunningMarker, StaleScanningMarkerGivesTheSignal) {
    write_file(data_dir() + "/running.json", R"({"during":"scanning"})");
    // The 1500 ms count from the construction, which itself takes a while on a busy machine.
    QElapsedTimer since;
    since.start();
    Started b_start;
    Service& b = b_start.service;
    QSignalSpy crashed(&b, &Service::lastRunEndedUnexpectedly);
    // The details describe the former run, although the marker on disk already says idle for this
    // one. The old content must be read before it is overwritten.
    EXPECT_EQ(b.crashDetails(), "vantrel 1.0.2 (build 308) | " + QSysInfo::prettyProductName() +
                                    " | closed unexpectedly while scanning the library");
    EXPECT_EQ(read_file(data_dir() + "/running.json"), R"({"during":"idle"})");
    // Waits until 1300 ms after the start: if the construction took 200 ms, 1100 ms remain. On a
    // machine that needed longer than that, the wait is 0, and the check below is left out once
    // 1450 ms have passed, as the signal may then be due.
    QTest::qWait(int(std::max<qint64>(0, 1300 - since.elapsed())));
    if (since.elapsed() < 1450) {
        EXPECT_EQ(crashed.count(), 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return crashed.count() == 1; }, 1500));
    // A short extra wait would reveal a second signal.
    QTest::qWait(300);
    EXPECT_EQ(crashed.count(), 1);
}

TEST_F(UsageTest, UnexpectedEndIsPostedWhenSharing) {
    service()->setUsageShare(true);
    QSignalSpy offer_changed(service(), &Service::crashOfferChanged);
    // The offer is on by default, so this sets the value it already has. Unlike setUsageShare, it
    // signals real changes only.
    service()->setCrashOffer(true);  // already so: nothing
    EXPECT_EQ(offer_changed.count(), 0);
    service()->setCrashOffer(false);
    EXPECT_EQ(offer_changed.count(), 1);
    // The running service has to be gone before the loop writes its stale markers, since it looks
    // after the same running.json.
    app_.reset();

    const struct {
        QByteArray marker;
        // A number instead of a word and a file that is no JSON both count as an unexpected end,
        // with "unknown" as the activity. A damaged marker must not hide the crash.
        QString word;
    } cases[] = {{R"({"during":"scanning"})", "scanning"},
                 {R"({"during":7})", "unknown"},
                 {"not json", "unknown"}};
    int n = 0;
    for (const auto& c : cases) {
        write_file(data_dir() + "/running.json", c.marker);
        QElapsedTimer t;
        t.start();
        Started next_start;  // the next start, with sharing on and the offer off
        Service& next = next_start.service;
        // The address is set after the start has already found the stale marker. That is early
        // enough because the event is posted about 3 seconds later, which the 2900 ms check below
        // confirms.
        next.setTestServiceBase(server_.base());
        next.setTestSslConfiguration(server_.ssl_configuration());
        QSignalSpy crashed(&next, &Service::lastRunEndedUnexpectedly);
        EXPECT_FALSE(next.crashOffer());
        EXPECT_TRUE(next.crashDetails().endsWith(vantrel::crash_phrase(c.word)));
        const QJsonObject body = posted(++n);
        EXPECT_GE(t.elapsed(), 2900);
        EXPECT_EQ(body["event"].toString(), "app-ended-unexpectedly");
        EXPECT_EQ(body["during"].toString(), c.word);
        EXPECT_EQ(body["app"].toString(), "1.0.2");
        // With the offer off the user is not asked, though the event is still posted because
        // sharing is on.
        EXPECT_EQ(crashed.count(), 0);
        EXPECT_EQ(next.lastUsageSummary(),
                  QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Indented)));
    }
}

// A summary is called sent only once the service took it: a refusal and a service that is
// down leave it "prepared, not sent" with the reason, and the next start still knows.
TEST_F(UsageTest, ASummaryIsCalledSentOnlyWhenTheServiceTookIt) {
    service()->setUsageShare(true);
    const QString waiting = QStringLiteral("vantrel is still waiting for the usage service to answer");
    struct Case {
        const char* what;
        int status;  // 0: the service is down
        QString notSent;
    };
    // An empty text means that the summary was taken. The second "taken" row shows that a success
    // clears the reason the refusal left. The row with the service down comes last, since the
    // server is not started again.
    const Case cases[] = {
        {"taken", 200, QString()},
        {"refused", 503, QStringLiteral("the usage service answered with error 503")},
        {"taken again", 200, QString()},
        {"down", 0, QStringLiteral("the usage service (127.0.0.1) could not be reached")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.status == 0) {
            server_.stop();
        } else {
            Route r = ok_route(R"({"ok":true})");
            r.status = c.status;
            server_.set_route("POST", "/v1/usage", r);
        }
        service()->postUsage(QJsonObject{{"n", ++n}});
        // The waiting state is set before postUsage returns, so the summary is not called sent
        // while its answer is open.
        EXPECT_EQ(service()->lastUsageNotSent(), waiting);
        ASSERT_TRUE(vantrel_test::wait_until([&] { return service()->lastUsageNotSent() != waiting; }));
        EXPECT_EQ(service()->lastUsageNotSent(), c.notSent);
        EXPECT_TRUE(service()->lastUsageSummary().contains(QStringLiteral("\"n\": %1").arg(n)));
        // This service is built without checkLastRunEnded, so the test reads the saved outcome
        // without going through a full start.
        ConfigHost read_again;  // vantrel.cfg as the next start reads it
        const Service next(data_dir(), &read_again);
        EXPECT_EQ(next.lastUsageNotSent(), c.notSent);
    }
}

// A summary the program ended before the answer of is not called sent at the next start,
// whatever the service answered to an earlier one, before or while it waited.
TEST_F(UsageTest, ASummaryLeftWithoutAnAnswerAtTheEndIsNotCalledSent) {
    const QString closed = QStringLiteral("vantrel closed before the usage service answered");
    struct Case {
        const char* what;
        bool earlierTaken;         // a summary before it was taken
        bool earlierAnsweredLate;  // a summary before it is taken while it waits
    };
    const Case cases[] = {
        {"the first summary", false, false},
        {"after one that was taken", true, false},
        {"while an earlier one is taken", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.reset();
        // Each case begins without settings, so an outcome saved in the case before cannot decide
        // this one. Sharing has to be switched on again as a result.
        QFile::remove(data_dir() + "/vantrel.cfg");
        app_ = std::make_unique<Started>();
        service()->setTestSslConfiguration(server_.ssl_configuration());
        service()->setUsageShare(true);
        // A path prefix of its own, /1 to /3, keeps the requests and release files of the cases
        // apart on the one server.
        const QString prefix = QStringLiteral("/%1").arg(++n);
        const QString release = server_.dir() + prefix + "-release";
        Route taken = ok_route(R"({"ok":true})");
        Route held = taken;  // answers once `release` exists
        // With a stall after 0 bytes the whole body is held back until the file named in
        // stall_until exists, which lets the test choose the moment of the answer.
        held.stall_after = 0;
        held.resume = true;
        held.stall_until = release;
        server_.set_route("POST", prefix + "/early/v1/usage", c.earlierAnsweredLate ? held : taken);
        Route never = held;  // holds its answer until the server ends
        never.stall_until = release + "-never";
        server_.set_route("POST", prefix + "/last/v1/usage", never);

        QSignalSpy changed(service(), &Service::usageChanged);
        if (c.earlierTaken || c.earlierAnsweredLate) {
            service()->setTestServiceBase(server_.base() + prefix + "/early");
            service()->postUsage(QJsonObject{{"n", "early"}});
            // The request must have reached the server before the base address is changed for the
            // next summary.
            ASSERT_TRUE(server_.wait_for_requests("POST", prefix + "/early/v1/usage"));
            if (c.earlierTaken) {
                ASSERT_TRUE(vantrel_test::wait_until([&] { return service()->lastUsageNotSent().isEmpty(); }));
            }
        }
        service()->setTestServiceBase(server_.base() + prefix + "/last");
        service()->postUsage(QJsonObject{{"n", "last"}});
        ASSERT_TRUE(server_.wait_for_requests("POST", prefix + "/last/v1/usage"));
        if (c.earlierAnsweredLate) {
            // Signals from the two posts are dropped, so the wait below ends with the earlier
            // summary's answer. That answer must not be taken for the one to the last summary.
            changed.clear();
            write_file(release, "");
            ASSERT_TRUE(changed.wait(10000));  // the earlier one's answer came
        }
        app_.reset();  // the program ends; the last answer never comes

        ConfigHost read_again;  // vantrel.cfg as the next start reads it
        const Service next(data_dir(), &read_again);
        EXPECT_EQ(next.lastUsageNotSent(), closed);
        EXPECT_TRUE(next.lastUsageSummary().contains("\"n\": \"last\""));
    }
}

TEST_F(UsageTest, NoInstallIdMeansNoEvent) {
    app_.reset();
    // Sharing is on but no install id is stored, a state that setUsageShare itself does not leave
    // behind. The start must not invent an id, so it posts nothing.
    save_config({{"usage.share", "true"}});
    write_file(data_dir() + "/running.json", R"({"during":"converting"})");
    Started next_start;
    Service& next = next_start.service;
    next.setTestServiceBase(server_.base());
    next.setTestSslConfiguration(server_.ssl_configuration());
    QSignalSpy crashed(&next, &Service::lastRunEndedUnexpectedly);
    EXPECT_TRUE(next.crashDetails().endsWith("closed unexpectedly while converting"));
    // Longer than both delays, 1500 ms for the signal and about 3 seconds for the post. The signal
    // comes because the offer is on by default, and the missing post is then no matter of time.
    QTest::qWait(3500);
    EXPECT_EQ(crashed.count(), 1);
    EXPECT_TRUE(server_.requests_to("POST", "/v1/usage").isEmpty());
}

}  // namespace
