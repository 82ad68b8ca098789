// The run's owner: its construction, the converter it finds, the run's progress and its
// announcements.
#include "runs/runs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/private_files.h"
#include "runs/run_progress.h"
#include "appstate.h"
#include "converter_args.h"
#include "platform.h"
#include "queue.h"

namespace {

constexpr qint64 kMinRowWeight = 8388608;  // 8 MiB
constexpr int kRelayTakeMs = 20;

#ifdef Q_OS_WIN
const char* const kBesideNames[] = {"sesquin-cli.exe", "sesquin.exe"};
const char* const kExeSuffix = ".exe";
#else
const char* const kBesideNames[] = {"sesquin-cli", "sesquin"};
[[maybe_unused]] const char* const kExeSuffix = "";
#endif

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string u(const QString& s) { return s.toStdString(); }
QString native(const std::string& utf8) { return QDir::toNativeSeparators(q(utf8)); }

// The converter run with one argument; what it prints on both channels is read at its end.
void probe_start(QProcess& p, const QString& exe, const QString& arg) {
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, {arg}, QIODevice::ReadWrite);
    p.closeWriteChannel();
}

// What a probe started printed, once it ended (ended when it takes longer than `wait_ms`).
QString probe_end(QProcess& p, int wait_ms, int kill_wait_ms) {
    if (!p.waitForFinished(wait_ms)) {
        p.kill();
        p.waitForFinished(kill_wait_ms);
    }
    return QString::fromLocal8Bit(p.readAll());
}

// The identity of the converter's file: a probe holds for as long as it is the same.
QString probe_stamp(const QString& exe) {
    const QFileInfo fi(exe);
    return fi.absoluteFilePath() + QLatin1Char('|') + QString::number(fi.size()) + QLatin1Char('|') +
           QString::number(fi.lastModified().toMSecsSinceEpoch());
}

// The build number in what `--version` printed; 0 when there is none.
int build_of(const QString& version) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(build (\\d+)\\)")).match(version);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok, 10);
    return ok ? n : 0;
}

}  // namespace

Runs::Runs(std::string dataDir, RunLock& lock, RunQueue* queue, RunHistory* history, RunHost* host,
           QObject* parent)
    : QObject(parent), dataDir_(std::move(dataDir)), queue_(queue), history_(history), host_(host), lock_(lock) {
    journal_ = std::make_shared<RunJournal>(dataDir_ + "/" + run_journal::kName);
    copyProgressTimer_.setInterval(100);
    connect(&copyProgressTimer_, &QTimer::timeout, this, &Runs::publishCopyProgress);
    hangTimer_.setSingleShot(true);
    hangTimer_.setInterval(600000);
    connect(&hangTimer_, &QTimer::timeout, this, &Runs::onProcTimeout);
    // The relay's reports are taken in batches while converters go on, at most kRelayTakeMs
    // after the first of a batch came (the window draws then at most as often), and at once
    // when the relay stops to wait. Each row's end is thus taken in while the next converter
    // runs, not all of them after the last.
    relayTake_.setSingleShot(true);
    relayTake_.setInterval(kRelayTakeMs);
    connect(&relayTake_, &QTimer::timeout, this, &Runs::takeRelayEvents);
    relay_ = std::make_unique<RunRelay>([this](bool idle) {
        QMetaObject::invokeMethod(this, [this, idle] {
            if (idle)
                takeRelayEvents();
            else if (!relayTake_.isActive())
                relayTake_.start();
        }, Qt::QueuedConnection);
    });
    relay_->setJournal(journal_);
    // What the run announces of the queue is the queue's change too: counted and saved by the
    // queue, and followed by a paused run.
    connect(this, &Runs::queueChanged, this, [this] {
        queue_->noteRunChange();
        followQueue();
    });
    // Saves that waited for the run go out when it stops or pauses.
    connect(&lock_, &RunLock::changed, this, [this] {
        if (announceHold_ == 0 && !savesWait() && (announcePending_ & (kAnnounceSaveQueue | kAnnounceSaveHistory)))
            flushAnnounce();
    });
}

// A running copy is told to stop and waited for before the state it reports to goes; the
// relay goes first of the members, ending its converters.
Runs::~Runs() {
    dropAsk();
    joinCopy();
}

// ---- The converter ----

QString Runs::converterPath() const {
    const std::string set = host_->config().get("converter.path", "");
    if (!set.empty() && vadodo::file_exists(set)) return native(set);

    const QString dir = programDir_.isEmpty() ? QCoreApplication::applicationDirPath() : programDir_;
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    for (const char* name : kBesideNames) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(name);
        const QFileInfo fi(path);
        if (!fi.exists()) continue;
        if (fi.canonicalFilePath().compare(self, Qt::CaseInsensitive) == 0) continue;
        return QDir::toNativeSeparators(path);
    }

#ifdef VANTREL_DEV_CONVERTER_SEARCH
    // Developer builds only: the newest numbered converter of a build-artifacts folder.
    for (const char* up : {"/../../build-artifacts", "/../../../build-artifacts"}) {
        const QString folder = dir + QLatin1String(up);
        if (!QFileInfo(folder).isDir()) continue;
        const QString pattern = QStringLiteral("sesquin-v*") + QLatin1String(kExeSuffix);
        const QStringList names = QDir(folder).entryList({pattern}, QDir::Files, QDir::NoSort);
        QString best;
        long long best_n = -1;
        for (const QString& name : names) {
            QString digits = name.mid(9);
            const int dot = digits.indexOf(QLatin1Char('.'));
            if (dot >= 0) digits.truncate(dot);
            bool ok = false;
            const int n = digits.toInt(&ok, 10);
            const long long value = ok ? n : 0;
            if (value > best_n) {
                best_n = value;
                best = name;
            }
        }
        if (!best.isEmpty()) return QDir::toNativeSeparators(folder + QLatin1Char('/') + best);
    }
#endif
    return {};
}

QString Runs::checkProgram() {
    if (!lock_.converting()) conv_.exe = converterPath();
    return conv_.exe;
}

// The converter's two runs start at once, and neither is waited for here: a run each costs a
// program's start and end.
void Runs::ConverterAsk::start(const QString& program, const QString& fileStamp) {
    exe = program;
    stamp = fileStamp;
    since.start();
    help = std::make_unique<QProcess>();
    version = std::make_unique<QProcess>();
    probe_start(*help, exe, QStringLiteral("--help"));
    probe_start(*version, exe, QStringLiteral("--version"));
}

bool Runs::ConverterAsk::ended() const {
    return help->state() == QProcess::NotRunning && version->state() == QProcess::NotRunning;
}

// What the two runs printed. Each has its time from their start, so a converter that never
// answers holds this 5 s, not 5 s and then 3.
ConverterFacts Runs::ConverterAsk::finish() {
    ConverterFacts facts;
    facts.exe = exe;
    facts.probeStamp = stamp;
    facts.help = u(probe_end(*help, int(std::max<qint64>(0, helpMs - since.elapsed())), 1000));
    facts.version = probe_end(*version, int(std::max<qint64>(0, versionMs - since.elapsed())), 500).trimmed();
    facts.build = build_of(facts.version);
    help.reset();
    version.reset();
    return facts;
}

void Runs::startAsk(const QString& stamp) {
    dropAsk();
    ahead_ = std::make_unique<ConverterAsk>();
    ConverterAsk& ask = *ahead_;
    ask.helpMs = probeHelpMs_;
    ask.versionMs = probeVersionMs_;
    ask.start(conv_.exe, stamp);
    // Each end is looked at once the event loop turns: a wait for the runs (probeConverter)
    // that sees them end is never entered from inside.
    for (QProcess* p : {ask.help.get(), ask.version.get()}) {
        connect(p, &QProcess::finished, this, &Runs::askEnded, Qt::QueuedConnection);
        connect(p, &QProcess::errorOccurred, this, &Runs::askEnded, Qt::QueuedConnection);
    }
    // A run past its time is stopped; the process is the timer's context, so a look-up taken
    // or dropped meanwhile takes its timer with it.
    QProcess* help = ask.help.get();
    QProcess* version = ask.version.get();
    QTimer::singleShot(ask.helpMs, help, [help] { help->kill(); });
    QTimer::singleShot(ask.versionMs, version, [version] { version->kill(); });
}

// A look-up no longer wanted: its runs still going are stopped.
void Runs::dropAsk() {
    if (!ahead_) return;
    for (QProcess* p : {ahead_->help.get(), ahead_->version.get()}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->kill();
        p->waitForFinished(1000);
    }
    ahead_.reset();
}

void Runs::askEnded() {
    if (!ahead_ || !ahead_->ended()) return;
    if (ahead_->exe == conv_.exe) {
        takeAsk();
        return;
    }
    // Of a converter no longer the one found (moved or replaced meanwhile): the one found now
    // is asked, unless what is known of it holds.
    dropAsk();
    if (converterKnown()) tellProbed();
}

void Runs::takeAsk() {
    ConverterFacts found = std::unique_ptr<ConverterAsk>(std::move(ahead_))->finish();
    conv_.probeStamp = found.probeStamp;
    conv_.help = std::move(found.help);
    conv_.build = found.build;
    conv_.version = std::move(found.version);
    tellProbed();
}

// What waited for the look-up goes on once the event loop turns: the checks hear of it, and a
// run's next rows are handed.
void Runs::tellProbed() {
    QMetaObject::invokeMethod(this, [this] { emit converterProbed(); }, Qt::QueuedConnection);
    if (std::exchange(run_.waitingConverter, false))
        QMetaObject::invokeMethod(this, [this] { startNext(); }, Qt::QueuedConnection);
}

// What was known of a converter that is no longer there goes.
void Runs::forgetConverter() {
    dropAsk();
    const bool had = !conv_.probeStamp.isEmpty() || !conv_.help.empty();
    conv_.probeStamp.clear();
    conv_.help.clear();
    conv_.build = 0;
    conv_.version.clear();
    if (had) tellProbed();
}

// The runs started ahead count when they are of this very file.
void Runs::probeConverter() {
    if (!converterKnown()) takeAsk();
}

void Runs::probeConverterAhead() {
    if (!ahead_) converterKnown();
}

bool Runs::converterKnown() {
    if (conv_.exe.isEmpty()) conv_.exe = converterPath();
    if (conv_.exe.isEmpty() || !vadodo::file_exists(u(conv_.exe))) {
        forgetConverter();
        return true;
    }
    const QString stamp = probe_stamp(conv_.exe);
    if (stamp == conv_.probeStamp) return true;
    if (ahead_ && ahead_->exe == conv_.exe && ahead_->stamp == stamp) {
        if (!ahead_->ended()) return false;  // its end comes back through askEnded
        takeAsk();
        return true;
    }
    startAsk(stamp);
    return false;
}

// Never waits: while the converter's file is being looked up again, what the last look-up
// found stands, and converterProbed tells of the new answer.
QStringList Runs::missingFlags() {
    converterKnown();
    QStringList out;
    if (conv_.help.empty()) return out;
    for (const char* const* f = vadodo::GATED_FLAGS; *f; ++f)
        if (!vadodo::help_lists_flag(conv_.help, *f)) out.append(QLatin1String(*f));
    return out;
}

// ---- Progress ----

QString Runs::etaText() const {
    const double p = run_.progress;
    if (!lock_.converting() || !(p > 0.02)) return {};
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - run_.runStartMs;
    if (elapsed < 4000) return {};
    const double left = double(elapsed) * (1.0 - p) / p / 1000.0 + 0.5;
    const int s = left >= double(INT_MAX) ? INT_MAX : static_cast<int>(left);
    if (s <= 10) return QStringLiteral("almost done");
    if (s <= 59) return QStringLiteral("about %1 seconds left").arg((s + 4) / 5 * 5);
    if (s > 5399) return QStringLiteral("about %1 hours left").arg((qint64(s) + 1800) / 3600);
    const int m = (s + 30) / 60;
    if (m == 1) return QStringLiteral("about a minute left");
    return QStringLiteral("about %1 minutes left").arg(m);
}

// A row's share of the run's progress: its media bytes when known. An unknown size is worked
// out beside the interface (no disk walk here) and the run is weighed again when it arrives.
qint64 Runs::runRowWeight(int row) {
    if (row < 0 || std::size_t(row) >= queue_->runQueue().rows.size()) return kMinRowWeight;
    return std::max<qint64>(queue_->mediaBytesKnown(queue_->runQueue().rows[std::size_t(row)].path), kMinRowWeight);
}

// Puts the row at the end of the run's list with its share, the two lists kept in step.
qint64 Runs::addRunRow(int row) {
    run_.runRows.push_back(row);
    run_.runWeights.push_back(runRowWeight(row));
    return run_.runWeights.back();
}

// Media sizes arrived: the rows still to come take their sizes. The bar stays where it stands
// (the part done is scaled to the new whole), so it never steps back.
void Runs::reweighRun() {
    if (!lock_.converting() || run_.runWeights.size() != run_.runRows.size()) return;
    const std::size_t first = run_.runPos + (run_.rowInList ? 1 : 0);
    std::int64_t rest = 0;
    bool moved = false;
    for (std::size_t pos = first; pos < run_.runRows.size(); ++pos) {
        const std::int64_t now = runRowWeight(run_.runRows[pos]);
        moved = moved || now != run_.runWeights[pos];
        run_.runWeights[pos] = now;
        rest += now;
    }
    if (!moved) return;
    const std::int64_t row = run_.rowJob ? run_.rowWeight : 0;
    run_.doneWeight = run_progress::rescaled_done(run_.doneWeight, run_.totalWeight, row, run_.rowFraction, rest);
    run_.totalWeight = run_.doneWeight + row + rest;
}

// ---- Announcements ----

void Runs::announce(unsigned what) {
    announcePending_ |= what;
    if (announceHold_ == 0) flushAnnounce();
}

// While converters run, the saves of the queue and of the history that the rows' ends ask for
// wait for the run's end (or a pause): the journal has every end on the disk meanwhile, and a
// long history is not written again for every row.
bool Runs::savesWait() const { return lock_.converting() && !lock_.paused(); }

// The saves first (each writes the state as it now stands), then the signals in the order the
// rows' own code emitted them.
void Runs::flushAnnounce() {
    constexpr unsigned kSaves = kAnnounceSaveQueue | kAnnounceSaveHistory;
    const unsigned what = savesWait() ? announcePending_ & ~kSaves : announcePending_;
    announcePending_ &= ~what;
    if (what & kAnnounceSaveHistory) history_->saveConversionsSoon();
    if (what & kAnnounceSaveQueue) queue_->saveQueueSoon();
    if (what & kAnnounceQueue) emit queueChanged();
    if (what & kAnnounceConversions) emit conversionsChanged();
    if (what & kAnnounceSelection) emit selectionChanged();
    if (what & kAnnounceRun) emit convertChanged();
}

bool Runs::holdSave(unsigned save) const {
    if (announceHold_ == 0) return false;
    announcePending_ |= save;
    return true;
}

QString Runs::usageFolder() {
    if (!usageDir_) {
        const QString root = private_files::private_root();
        usageDir_ = std::make_unique<QTemporaryDir>((root.isEmpty() ? QDir::tempPath() : root) +
                                                    QStringLiteral("/vantrel-usage-XXXXXX"));
        usageDir_->setAutoRemove(true);
    }
    return usageDir_->isValid() ? usageDir_->path() : QString();
}
