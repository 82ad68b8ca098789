// The facade the QML talks to: every change signal of an owner comes out of Backend under the
// same name, and Backend's properties read the owner's values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QMetaType>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

#include "backend/backend.h"
#include "common/data_file_rules.h"
#include "support/whole_app.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "runs/runs.h"
#include "editing/queue_editing.h"
#include "editing/queue_settings_edits.h"
#include "editing/row_settings.h"
#include "queue/queue_intake.h"
#include "queue/session_queue.h"
#include "checks/checks.h"
#include "compose/undo_steps.h"
#include "history/history.h"
#include "library/library.h"
#include "service/problem_reports.h"
#include "service/service.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "support/test_env.h"

namespace {

// Emits `signal` on `owner` with default-made arguments.
void emit_with_defaults(QObject* owner, const QMetaMethod& signal) {
    // Both lists run in parallel: a value made by a type's create() has to be given back to the
    // same type's destroy(), since a void pointer no longer knows what it points to.
    std::vector<QMetaType> types;
    std::vector<void*> values;
    for (int i = 0; i < signal.parameterCount(); ++i) {
        types.push_back(signal.parameterMetaType(i));
        values.push_back(types.back().create());
    }
    // invoke() takes up to ten arguments. The places beyond the signal's own parameters stay
    // empty, which tells Qt that no argument is there.
    QGenericArgument a[10];
    for (std::size_t i = 0; i < values.size() && i < 10; ++i) a[i] = QGenericArgument(types[i].name(), values[i]);
    // A direct connection runs the receivers before invoke() returns. That is why the values may
    // be destroyed right after it, and why a spy's count can be read without an event loop.
    signal.invoke(owner, Qt::DirectConnection, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    for (std::size_t i = 0; i < values.size(); ++i) types[i].destroy(values[i]);
}

// Every signal an owner declares itself, as its signature.
std::vector<QMetaMethod> own_signals(const QObject* owner) {
    // The walk starts at methodOffset(), which leaves out what the base classes declare, such as
    // QObject's destroyed(). Backend would have that one anyway, without any forwarding.
    std::vector<QMetaMethod> out;
    const QMetaObject* m = owner->metaObject();
    for (int i = m->methodOffset(); i < m->methodCount(); ++i)
        if (m->method(i).methodType() == QMetaMethod::Signal) out.push_back(m->method(i));
    return out;
}

// An owner is reached through a function and not a stored pointer, because the table outlives the
// app that each test builds for itself. The name serves only the failure messages.
struct Owner {
    const char* name;
    std::function<QObject*(vantrel_test::WholeApp&)> get;
};

// The forwarding test walks this table and nothing else, so an owner left out of it has its
// signals unchecked there.
const Owner kOwners[] = {
    {"shell", [](vantrel_test::WholeApp& b) -> QObject* { return &b.shell(); }},
    {"service", [](vantrel_test::WholeApp& b) -> QObject* { return &b.service(); }},
    {"runs", [](vantrel_test::WholeApp& b) -> QObject* { return &b.runs(); }},
    {"queue", [](vantrel_test::WholeApp& b) -> QObject* { return &b.sessionQueue(); }},
    {"queue intake", [](vantrel_test::WholeApp& b) -> QObject* { return &b.queueIntake(); }},
    {"settings", [](vantrel_test::WholeApp& b) -> QObject* { return &b.settings(); }},
    {"history", [](vantrel_test::WholeApp& b) -> QObject* { return &b.history(); }},
    {"queue editing", [](vantrel_test::WholeApp& b) -> QObject* { return &b.queueEditing(); }},
    {"library", [](vantrel_test::WholeApp& b) -> QObject* { return &b.library(); }},
    {"data files", [](vantrel_test::WholeApp& b) -> QObject* { return &b.dataFiles(); }},
    {"checks", [](vantrel_test::WholeApp& b) -> QObject* { return &b.checks(); }},
    {"problem reports", [](vantrel_test::WholeApp& b) -> QObject* { return &b.problemReports(); }},
    {"queue settings", [](vantrel_test::WholeApp& b) -> QObject* { return &b.queueSettings(); }},
    {"undo steps", [](vantrel_test::WholeApp& b) -> QObject* { return &b.undoSteps(); }},
};

// Rows put in the queue's document as one change of the queue.
void put_queue_rows(vantrel_test::WholeApp& b, const std::vector<std::pair<std::string, bool>>& rows) {
    // The edit stays open until the function returns. Path and stem are the same text, so two rows
    // with one path also share a stem: given "/s/A.ptx" twice, the table below expects one
    // collision made up of two rows.
    vantrel_test::QueueEdit edit(b.sessionQueue());  // the rows come in one change
    for (const auto& [path, ticked] : rows) {
        vadodo::QueueRow r;
        r.path = path;
        r.stem = path;
        r.checked = ticked;
        edit.rows.push_back(r);
    }
}

TEST(Facade, ReEmitsEverySignalOfEachOwner) {
    vantrel_test::WholeApp b;
    for (const Owner& o : kOwners) {
        QObject* owner = o.get(b);
        const std::vector<QMetaMethod> list = own_signals(owner);
        // An owner without a signal of its own would pass the loop below without a single check,
        // so an empty list counts as a failure.
        EXPECT_FALSE(list.empty()) << o.name;
        for (const QMetaMethod& s : list) {
            // The signature holds the parameter types as well, so a Backend signal of the same
            // name with other parameters is not accepted as the match.
            const QByteArray sig = s.methodSignature();
            const int at = b.metaObject()->indexOfSignal(sig.constData());
            // This has to stop the test: with index -1 there is no signal for the spy to listen
            // to.
            ASSERT_GE(at, 0) << o.name << ": Backend has no signal " << sig.constData();
            QSignalSpy spy(&b, b.metaObject()->method(at));
            emit_with_defaults(owner, s);
            // Exactly one: 0 means the signal is not passed on, 2 that it is passed on twice. The
            // spy is new for each signal, so earlier emissions do not count.
            EXPECT_EQ(spy.count(), 1) << o.name << ": " << sig.constData();
        }
    }
}

// A record in the history, with no signal.
void one_record(vantrel_test::WholeApp& b) {
    // This runs inside a change, when the spy is already listening. A signal from here would be
    // counted together with the one from the selection or the marking that follows.
    Conversion c;
    c.name = "Song";
    b.history().model().add(c);
}

// Two rows in the queue's document, put in before the counting starts: the change a test
// makes is the one told.
void quiet_rows(vantrel_test::WholeApp& b) {
    // The edit ends when the function returns, so what it announces comes before the spy exists,
    // provided this runs as a value's prepare step.
    vantrel_test::QueueEdit edit(b.sessionQueue());
    for (const char* path : {"/s/A.ptx", "/s/B.ptx"}) {
        vadodo::QueueRow r;
        r.path = path;
        r.stem = path;
        edit.rows.push_back(r);
    }
}

// A value changed on its owner: Backend's property reads it, and its notify signal came.
struct Value {
    // The name as QML uses it; it is looked up in Backend's meta object, so a misspelled one fails
    // at run time and not when compiling.
    const char* property;
    std::function<void(vantrel_test::WholeApp&)> change;
    // Compared as a variant with what the property returns. A plain literal such as "Song" becomes
    // a QString in it.
    QVariant expected;
    std::function<void(vantrel_test::WholeApp&)> prepare = nullptr;  // before the counting starts
};

// Some expected values differ from what was passed in. Declining to share usage still counts as
// having been asked, the destination folder loses its surrounding blanks, and the library root
// loses its trailing slash. A bulk change is begun and left open, since the property is true only
// during one.
TEST(Facade, ReadsEachOwnersValues) {
    // A change with an empty body reads the value the app starts with. It suits only a property
    // that is constant or has no notify signal, because the loop below wants exactly one signal
    // from the others. A change that needs rows or records either makes them silently or leaves
    // them to prepare, so that their own signals do not spoil the count.
    const Value values[] = {
        {"uiDark", [](vantrel_test::WholeApp& b) { b.shell().setUiDark(false); }, false},
        {"dragScrolling", [](vantrel_test::WholeApp& b) { b.shell().setDragScrolling(true); }, true},
        {"devTools", [](vantrel_test::WholeApp& b) { b.shell().setDevToolsForTest(true); }, true},
        {"textScaleNow", [](vantrel_test::WholeApp&) {}, 100},
        {"crashOffer", [](vantrel_test::WholeApp& b) { b.service().setCrashOffer(false); }, false},
        {"checkUpdatesOnLaunch", [](vantrel_test::WholeApp& b) { b.service().setCheckUpdatesOnLaunch(false); }, false},
        {"usageShare", [](vantrel_test::WholeApp& b) { b.service().setUsageShare(true); }, true},
        {"usageAsked", [](vantrel_test::WholeApp& b) { b.service().setUsageShare(false); }, true},
        {"appBuildNumber", [](vantrel_test::WholeApp&) {}, 308},
        {"supportEmail", [](vantrel_test::WholeApp&) {}, QStringLiteral("support@vantrel.com")},
        {"contactEmail", [](vantrel_test::WholeApp&) {}, QStringLiteral("hello@vantrel.com")},
        {"canUndo", [](vantrel_test::WholeApp& b) { b.undoHistory().push(); }, true},
        // A step put back brings back the view and the drawer it was taken with.
        {"viewNow",
         [](vantrel_test::WholeApp& b) {
             b.settings().setViewNow(2);
             // The step is taken while the view is 2. The 0 set afterwards makes sure that the 2
             // read at the end comes from the undo and not from the first call.
             b.undoHistory().push();
             b.settings().setViewNow(0);
             b.undoHistory().undo();
         },
         2},
        {"drawerNow",
         [](vantrel_test::WholeApp& b) {
             b.settings().setDrawerNow(true);
             // As with the view, the step remembers true, the drawer is then closed, and undo has
             // to open it again.
             b.undoHistory().push();
             b.settings().setDrawerNow(false);
             b.undoHistory().undo();
         },
         true},
        // A stopped run's media copy ends: the stop is complete.
        {"cancelling",
         [](vantrel_test::WholeApp& b) {
             // Set straight in the state, which announces nothing. Without it the flag would be
             // false from the start, and reading false at the end would prove nothing.
             b.runStateForTest().cancelling = true;
             b.runs().onCopyDone(false, QString(), 0);
         },
         false},
        // The bytes a media copy has written so far are shown while it copies.
        {"copying",
         [](vantrel_test::WholeApp& b) {
             // The flag is written without a signal, so the one notification counted comes from
             // publishing the progress.
             b.runStateForTest().copying = true;
             b.runs().publishCopyProgress();
         },
         true},
        {"queueCount", [](vantrel_test::WholeApp& b) { put_queue_rows(b, {{"/s/A.ptx", true}, {"/s/B.ptx", false}}); }, 2},
        {"checkedCount", [](vantrel_test::WholeApp& b) { put_queue_rows(b, {{"/s/A.ptx", true}, {"/s/B.ptx", false}}); }, 1},
        {"collisionCount", [](vantrel_test::WholeApp& b) { put_queue_rows(b, {{"/s/A.ptx", true}, {"/s/A.ptx", true}}); }, 1},
        {"collisionRowCount", [](vantrel_test::WholeApp& b) { put_queue_rows(b, {{"/s/A.ptx", true}, {"/s/A.ptx", true}}); }, 2},
        {"bulkQueueChange", [](vantrel_test::WholeApp& b) { b.sessionQueue().beginBulk(); }, true},
        {"noClick", [](vantrel_test::WholeApp& b) { b.settings().setFlag("content.no_click", true); }, true},
        {"themeMode", [](vantrel_test::WholeApp& b) { b.settings().setThemeMode(QStringLiteral("light")); }, QStringLiteral("light")},
        {"presetRev", [](vantrel_test::WholeApp& b) { b.settings().savePreset(QStringLiteral("P"), false, nullptr); }, 1},
        {"selectedConversion", [](vantrel_test::WholeApp& b) { one_record(b); b.history().setSelected(0); }, 0},
        {"selectedReportTitle", [](vantrel_test::WholeApp& b) { one_record(b); b.history().setSelected(0); }, "Song"},
        {"showAllConversions", [](vantrel_test::WholeApp& b) { b.history().setShowAll(false); }, false},
        {"conversionFilter", [](vantrel_test::WholeApp& b) { b.history().setFilter("so"); }, "so"},
        {"markedConversionCount", [](vantrel_test::WholeApp& b) { one_record(b); b.history().markAll(); }, 1},
        {"dataNotice", [](vantrel_test::WholeApp& b) { b.dataFiles().addNotice("k", QStringLiteral("Told")); }, "Told"},
        {"queueCurrent", [](vantrel_test::WholeApp& b) { b.queueEditing().setCurrent(1); }, 1,
         [](vantrel_test::WholeApp& b) { vantrel_test::QueueEdit(b.sessionQueue()).doc().rows.resize(2); }},
        {"queueMarkedCount", [](vantrel_test::WholeApp& b) { b.queueEditing().markAllCollisions(); }, 3,
         [](vantrel_test::WholeApp& b) {
             // Three equal rows form one collision, and the expected 3 shows that marking takes
             // every row of it, not just the second and third.
             vadodo::QueueRow r;
             r.path = "/s/A.ptx";
             r.stem = "A";
             r.checked = true;
             // The temporary edit lives until the end of this statement, so the change is complete
             // before the spy is attached.
             vantrel_test::QueueEdit(b.sessionQueue()).doc().rows = {r, r, r};
         }},
        {"copyMedia", [](vantrel_test::WholeApp& b) { b.queueEditing().setCopyMedia(true); }, true},
        {"destPath", [](vantrel_test::WholeApp& b) { b.queueEditing().chooseDestFolder(QStringLiteral(" /out ")); }, QStringLiteral("/out")},
        {"libraryRoot", [](vantrel_test::WholeApp& b) { b.library().setLibraryRoot("/s/lib/"); }, QStringLiteral("/s/lib")},
        {"libraryCount", [](vantrel_test::WholeApp& b) { b.library().setLibraryScanForTest({"/s/A.ptx", "/s/B.ptx"}, {}); }, 2},
        {"groupByFolder", [](vantrel_test::WholeApp& b) { b.library().setGroupByFolder(true); }, true},
        {"allExpanded", [](vantrel_test::WholeApp& b) { b.library().setAllExpanded(true); }, true},
        {"libraryLayoutRev", [](vantrel_test::WholeApp& b) { b.library().setLibraryMetrics(20, 30, 22, 22); }, 1},
        {"libraryCurrent",
         [](vantrel_test::WholeApp& b) {
             // Two empty entries are enough: the current row is only an index, and 1 needs a
             // second row to point to.
             b.library().setLibraryViewForTest(std::vector<vadodo::SessionEntry>(2));
             b.library().setLibraryCurrent(1);
         },
         1},
        {"shareAudio", [](vantrel_test::WholeApp& b) { b.queueSettings().setShareAudio(false); }, false},
        {"nameSuffix", [](vantrel_test::WholeApp& b) { b.queueSettings().setNameSuffix(QStringLiteral("_v2")); }, QStringLiteral("_v2")},
        {"hasCopiedSettings", [](vantrel_test::WholeApp& b) { b.rowSettings().copyRowSettings(1); }, true, quiet_rows},
        // Only the own destinations go: the row with its own report folder stays custom.
        {"customRowCount", [](vantrel_test::WholeApp& b) { b.rowSettings().resetAllOverrides(); }, 1,
         [](vantrel_test::WholeApp& b) {
             quiet_rows(b);
             // The edit inside quiet_rows has ended by now, so the two do not overlap.
             vantrel_test::QueueEdit edit(b.sessionQueue());
             // Both rows count as custom before the change. Afterwards row 1 has lost its
             // destination and row 0 keeps its report folder, which gives the expected 1.
             edit.rows[0].report_dir_override = "/r";
             edit.rows[1].dest_override = "/d";
         }},
        {"preflightPending", [](vantrel_test::WholeApp& b) { b.checks().checkQueueAgain(); }, 2, quiet_rows},
        {"preflightTotal", [](vantrel_test::WholeApp& b) { b.checks().checkQueueAgain(); }, 2, quiet_rows},
    };
    for (const Value& v : values) {
        vantrel_test::WholeApp b;
        // An unknown name gives index -1 and with it an invalid property, which the next line
        // catches before anything is read through it.
        const QMetaProperty p = b.metaObject()->property(b.metaObject()->indexOfProperty(v.property));
        ASSERT_TRUE(p.isValid()) << v.property;
        // The order matters: prepare, then the spy, then the change. If the spy came first, the
        // rows put in by prepare would be counted too.
        if (v.prepare) v.prepare(b);
        std::unique_ptr<QSignalSpy> spy;
        // The spy listens to Backend and not to the owner, so a value that changes without its
        // signal being passed on fails here.
        if (p.hasNotifySignal()) spy = std::make_unique<QSignalSpy>(&b, p.notifySignal());
        v.change(b);
        EXPECT_EQ(p.read(&b), v.expected) << v.property;
        // Properties that are constant or have no notify signal are checked by value alone. For
        // the rest a second signal is as wrong as a missing one.
        if (spy && !p.isConstant()) EXPECT_EQ(spy->count(), 1) << v.property;
    }
}

// The run lock's values, which the runs set and announce themselves.
TEST(Facade, ReadsTheRunLock) {
    // The two flags from which Backend derives its queue and settings locks.
    struct Lock {
        bool converting, paused;
    };
    // Idle, running, and paused in the middle of a run. Paused without a run is not tried.
    const Lock locks[] = {{false, false}, {true, false}, {true, true}};
    for (const Lock& l : locks) {
        vantrel_test::WholeApp b;
        b.runLock().setConverting(l.converting);
        b.runLock().setPaused(l.paused);
        EXPECT_EQ(b.property("converting").toBool(), l.converting);
        EXPECT_EQ(b.property("paused").toBool(), l.paused);
        // A pause opens the queue for editing but not the settings: with both flags true,
        // queueLocked is false and settingsLocked stays true.
        EXPECT_EQ(b.property("queueLocked").toBool(), l.converting && !l.paused);
        EXPECT_EQ(b.property("settingsLocked").toBool(), l.converting);
    }
}

// A change of the queue the runs owner or undo announces is saved as one told by the queue,
// and reaches the facade.
TEST(Facade, AQueueChangeToldByAnotherOwnerIsSaved) {
    // The first pass lets the runs owner tell the change, the second the undo steps.
    for (int teller = 0; teller < 2; ++teller) {
        SCOPED_TRACE(teller == 0 ? "runs" : "undo");
        vantrel_test::WholeApp b;
        // No save may be waiting at the start, or the check after the signal would pass without
        // the signal having done anything.
        ASSERT_FALSE(b.sessionQueue().saveWaiting());
        QSignalSpy told(&b, &Backend::queueChanged);
        // Only the signal is sent and no row is touched, so the announcement alone has to be
        // enough to ask for a save.
        if (teller == 0)
            emit b.owners().runs->queueChanged();
        else
            emit b.owners().undo->changed();
        EXPECT_TRUE(b.sessionQueue().saveWaiting());
        // The undo owner's signal is called changed(), yet it too has to come out of the facade as
        // queueChanged, and once.
        EXPECT_EQ(told.count(), 1);
    }
}

// The library's saved fields reach a new facade, whose first scan follows, and hiding a
// session is one of the facade's undo steps.
TEST(Facade, WiresTheLibrarysSettingsFirstScanAndUndoSteps) {
    const QString root = vantrel_test::home() + QStringLiteral("/lib");
    // Empty files will do: the scan below counts both of them without any content.
    for (const char* name : {"A", "B"}) {
        QDir().mkpath(root);
        QFile f(root + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".ptx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        // The inner block destroys this first facade before the second is built, so the second can
        // know the root and the grouping only from what was saved.
        vantrel_test::WholeApp b;
        b.setLibraryRoot(root);
        b.setGroupByFolder(true);
    }
    vantrel_test::WholeApp b;
    // Neither value has been set on this facade; both were read in while it was being built.
    EXPECT_EQ(b.libraryRoot(), root);
    EXPECT_TRUE(b.groupByFolder());
    // The scan does not finish within the constructor, so the test waits for it. The counts below
    // mean nothing before that, hence the assertion that stops the test.
    ASSERT_TRUE(vantrel_test::wait_until([&] { return b.scanned(); }));
    ASSERT_EQ(b.libraryCount(), 2);
    // Index 0 hides one of the two sessions. The count covers only those still shown, so it drops
    // from 2 to 1.
    b.hideSession(0);
    EXPECT_EQ(b.libraryCount(), 1);
    b.undo();
    // Undo has to put back both sides: the list of hidden sessions and the view that is counted
    // from it.
    EXPECT_TRUE(b.hiddenList().empty());
    EXPECT_EQ(b.libraryCount(), 2);
    b.redo();
    EXPECT_EQ(b.hiddenList().size(), 1u);
}

}  // namespace
