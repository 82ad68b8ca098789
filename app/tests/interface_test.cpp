// The shape of Backend's QML interface, read back from its meta-object: how many members of
// each kind it has, which properties are constant, read-only or writable, and which signal
// announces each property.
#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QDir>
#include <QWindow>

#include <map>
#include <set>
#include <string>

#include "backend/backend.h"
#include "support/whole_app.h"

namespace {

// Compares what moc recorded for Backend with tables kept by hand, so a member added, dropped or
// changed in kind shows up as a failing test. The first five tests read only the static
// meta-object and build no Backend; the last two build a WholeApp and go through properties by
// name. Each property belongs in exactly one place, either one list of one group in kGroups or
// kConstant, and words() turns those lists into sets for lookup. A new property therefore needs a
// table entry as well as new totals in two tests.
struct NotifyGroup {
    // Bare name without parentheses; the property test appends "()", so only a signal without
    // arguments can match.
    const char* signal;
    // Long lists are built from adjacent string literals, which the compiler joins with nothing
    // between them. The space at the end of each piece keeps the last name of one from fusing with
    // the first name of the next.
    const char* read_only;   // space-separated property names
    const char* read_write;
};

// Notification is coarse: one signal per group, and the QML layer re-reads the whole group.
const NotifyGroup kGroups[] = {
    {"settingsChanged",
         "destSource suffixPreview suffixFolder suffixFile suffixStem suffixSanitized "
         "flaggedText flaggedCount destinationUnset ",
         "copyMedia shareAudio destMode destPath nameSuffix revealFolder notifyFinish "
         "noClick skipHidden skipInactive keepFrozen plainFades plainMaster dropAltTakes "
         "noStretch keepInaudible truncateMidi noPlaceholders preferClap noStandIns "
         "tempoRamps noTrackColors noClipColors ptTheme commentsMode bypassedMode "
         "checkUpdatesOnLaunch tourSeen startView themeMode textScale "},
    {"queueChanged",
         "copyMediaLine destDisplay queueCount checkedCount queueBytesText collisionCount "
         "collisionRowCount queueMarkedCount attentionRowCount customRowCount "
         "hasCopiedSettings copiedSettingsText canUndo canRedo attentionCount "
         "preflightPending preflightTotal unwritableWhy ",
         "queueCurrent "},
    {"convertChanged",
         "converting settingsLocked converterFound converterPath progress progressText "
         "paused progressSub copying copyProgress etaText queueLocked cancelling ",
         ""},
    {"selectionChanged",
         "selectedReportTitle selectedReportText selectedOutput selectedReportPath "
         "selectedExists selectedReportExists selectedProblem selectedProblemSent "
         "selectedProblemId selectedConverted selectedSource selectedSourceExists ",
         "selectedConversion "},
    {"conversionsChanged",
         "conversionCount unreadCount markedConversionCount totalConversionCount "
         "revealTarget attachReportTitle ",
         "showAllConversions conversionFilter "},
    {"libraryChanged",
         "libraryCount libraryCapped hiddenCount backupCount scanned ",
         "libraryRoot showBackups showHidden libraryOnly filter groupByFolder librarySort "
         "typeFilter "},
    {"foldersChanged",
         "folderRev anyOpen allOpen ",
         "allExpanded "},
    {"reportProgress",
         "reportBusy reportDone reportTotal ",
         ""},
    {"updateStateChanged",
         "updateInstallable updateNeedsTerms ",
         ""},
    {"usageChanged",
         "usageAsked ",
         "usageShare "},
    {"viewRestored",
         "",
         "viewNow drawerNow "},
    {"libraryLayoutChanged",
         "libraryLayoutRev ",
         ""},
    {"libraryCurrentChanged",
         "",
         "libraryCurrent "},
    {"presetsChanged",
         "presetRev ",
         ""},
    {"scanningChanged",
         "scanning ",
         ""},
    {"bulkQueueChangeChanged",
         "bulkQueueChange ",
         ""},
    {"converterProbed",
         "missingFlags ",
         ""},
    {"crashOfferChanged",
         "",
         "crashOffer "},
    {"dragScrollingChanged",
         "",
         "dragScrolling "},
    {"uiDarkChanged",
         "",
         "uiDark "},
    {"desktopDarkChanged",
         "desktopDark ",
         ""},
    {"dataNoticeChanged",
         "dataNotice ",
         ""},
    {"saveNoticeChanged",
         "saveNotice ",
         ""},
    {"convertNoticeChanged",
         "convertNotice ",
         ""},
};

// Names here must stay out of kGroups. The property test looks here first, so a name in both would
// be checked as constant and its group entry never compared.
const char* const kConstant =
    "libraryModel queueModel conversionsModel firstBoot devTools appDataDir appVersion "
    "appBuildNumber lockupAspect lockupTagRatio usageFeature appBuild supportEmail contactEmail "
    "websiteUrl devStartOpen startSettingsOpen textScaleNow";

// Values that are both a property and a slot of the same name.
const char* const kTwins =
    "attentionRowCount bulkQueueChange canRedo canUndo cancelling collisionRowCount "
    "conversionFilter copiedSettingsText customRowCount etaText hasCopiedSettings libraryCurrent "
    "markedConversionCount preflightPending preflightTotal queueCurrent queueLocked "
    "queueMarkedCount reportBusy reportDone reportTotal settingsLocked showAllConversions "
    "totalConversionCount unreadCount";

std::set<std::string> words(const char* text) {
    std::set<std::string> out;
    // Skipping empty parts lets a list end in a space and turns "" into an empty set, which groups
    // with no names of one kind rely on.
    for (const QString& w : QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts))
        out.insert(w.toStdString());
    return out;
}

// The static meta-object exists without an instance, so the tests that use it need no application
// set up.
const QMetaObject& meta() { return Backend::staticMetaObject; }

}  // namespace

TEST(BackendInterface, CountsEachKindOfMember) {
    int signals_ = 0, slots_ = 0, invokables = 0;
    // Method indexes run through the base classes first. Starting at methodOffset() leaves out
    // what QObject contributes, such as destroyed() and deleteLater().
    for (int i = meta().methodOffset(); i < meta().methodCount(); ++i) {
        switch (meta().method(i).methodType()) {
        case QMetaMethod::Signal: ++signals_; break;
        case QMetaMethod::Slot: ++slots_; break;
        case QMetaMethod::Method: ++invokables; break;
        default: break;
        }
    }
    // The totals are exact, so any added or removed member has to be matched here. An overload
    // counts as a member of its own, and so does each shorter form moc lists for a default
    // argument.
    EXPECT_EQ(signals_, 59);  // with sessionsRefused, pickerRefused, handedOverShown, dataNoticeChanged,
                              // userInput, saveNoticeChanged, openRefused, desktopDarkChanged,
                              // pickerGaveNoFolder, convertNoticeChanged, destinationsTested and
                              // rowFilesMeasured
    EXPECT_EQ(slots_, 215);  // with rowSerial and rowOfSerial, saveBeforeQuit, openInReaper,
                             // watchUserInput and measureRowFiles
    EXPECT_EQ(invokables, 76);  // with rowBaseName, rowProjectNameFor, chooseDestFolder, pickerReady,
                                // dismissDataNotice, filesPickerReady, setDialogColours,
                                // dismissSaveNotice, problemMailOpened, problemFilesNotCopied,
                                // lastUsageNotSent, licenseFiles, reportEmptyPick and
                                // dismissConvertNotice
    EXPECT_EQ(meta().propertyCount() - meta().propertyOffset(), 150);  // with libraryCapped, saveNotice,
                                                                        // desktopDark and convertNotice
}

// For a method with default arguments moc lists the full signature, then one more entry, flagged
// Cloned, for each trailing argument that can be left off. A single cloned entry thus means a
// single default argument in the whole class.
TEST(BackendInterface, OnlyMoveQueueCurrentHasADefaultArgumentForm) {
    std::vector<std::string> cloned;
    for (int i = meta().methodOffset(); i < meta().methodCount(); ++i)
        if (meta().method(i).attributes() & QMetaMethod::Cloned)
            cloned.push_back(meta().method(i).methodSignature().toStdString());
    EXPECT_EQ(cloned, std::vector<std::string>{"moveQueueCurrent(int)"});
}

TEST(BackendInterface, EveryPropertyHasTheNotifySignalOfItsGroup) {
    std::map<std::string, std::pair<std::string, bool>> expected;  // name -> (signal, writable)
    for (const NotifyGroup& g : kGroups) {
        // A later entry for the same name overwrites an earlier one, so a name listed twice leaves
        // no trace here except a smaller map.
        for (const std::string& n : words(g.read_only)) expected[n] = {g.signal, false};
        for (const std::string& n : words(g.read_write)) expected[n] = {g.signal, true};
    }
    const std::set<std::string> constant = words(kConstant);
    // Catches names repeated across lists: with one property in two groups the map holds 131
    // names, not 132. The 132 here and the 18 constants add up to the 150 properties counted in
    // the first test.
    EXPECT_EQ(expected.size(), 132u);
    EXPECT_EQ(constant.size(), 18u);

    int constants = 0, read_only = 0, read_write = 0;
    for (int i = meta().propertyOffset(); i < meta().propertyCount(); ++i) {
        const QMetaProperty p = meta().property(i);
        const std::string name = p.name();
        // Adds the property's name to any failure below, which would otherwise not tell which turn
        // of the loop it came from.
        SCOPED_TRACE(name);
        if (constant.count(name)) {
            ++constants;
            EXPECT_TRUE(p.isConstant());
            EXPECT_FALSE(p.hasNotifySignal());
            EXPECT_FALSE(p.isWritable());
            continue;
        }
        auto it = expected.find(name);
        // Has to end the test rather than just record a failure, because the iterator is
        // dereferenced a few lines down.
        ASSERT_NE(it, expected.end()) << "property not in the notify table";
        EXPECT_FALSE(p.isConstant());
        ASSERT_TRUE(p.hasNotifySignal());
        // A method signature includes its parameter list, so the table's "queueChanged" is
        // compared as "queueChanged()".
        EXPECT_EQ(p.notifySignal().methodSignature().toStdString(), it->second.first + "()");
        EXPECT_EQ(p.isWritable(), it->second.second);
        (p.isWritable() ? read_write : read_only) += 1;
    }
    // The loop visits only properties Backend has, so a table name that no longer exists is never
    // looked up. These totals reveal it: dropping one read-only property gives 80 instead of 81.
    EXPECT_EQ(constants, 18);
    EXPECT_EQ(read_only, 81);
    EXPECT_EQ(read_write, 51);
}

TEST(BackendInterface, TwinsAreBothAPropertyAndASlotWithoutArguments) {
    std::set<std::string> props;
    for (int i = meta().propertyOffset(); i < meta().propertyCount(); ++i)
        props.insert(meta().property(i).name());
    std::set<std::string> twins;
    for (int i = meta().methodOffset(); i < meta().methodCount(); ++i) {
        const QMetaMethod m = meta().method(i);
        // Matches by name alone, so every overload of a twin comes through here, and one that
        // takes an argument fails the parameter check. A signal or plain invokable sharing a
        // property's name fails the slot check.
        if (props.count(m.name().toStdString())) {
            EXPECT_EQ(m.methodType(), QMetaMethod::Slot) << m.methodSignature().toStdString();
            EXPECT_EQ(m.parameterCount(), 0);
            twins.insert(m.name().toStdString());
        }
    }
    // Set equality works both ways: a new slot named like a property fails until it is listed in
    // kTwins, and a listed twin that loses its slot or its property fails too.
    EXPECT_EQ(twins, words(kTwins));
}

TEST(BackendInterface, WindowSignalsCarryARegisteredWindowType) {
    for (const char* sig : {"popupWindowPressedOutside(QWindow*)", "appPressedOn(QWindow*)"}) {
        // The lookup compares normalized signatures, so the text must read "QWindow*" with no
        // space before the star. It gives -1 when nothing matches, and otherwise an index counted
        // over the whole class hierarchy, which method() takes as it is.
        const int i = meta().indexOfSignal(sig);
        ASSERT_GE(i, 0) << sig;
        EXPECT_EQ(meta().method(i).parameterMetaType(0), QMetaType::fromType<QWindow*>()) << sig;
    }
}

TEST(BackendInterface, ShellValues) {
    // Set before the WholeApp is built, so the variable is already there during construction. It
    // asks for a start view that devStartOpen must still report as empty while devTools is false.
    qputenv("PTX_OPEN", "queue");
    vantrel_test::WholeApp b;
    // Version and build number are literals here, so raising either in the program means changing
    // this test as well.
    EXPECT_EQ(b.property("appVersion").toString(), QStringLiteral("1.0.2"));
    EXPECT_EQ(b.property("appBuildNumber").toInt(), 308);
    EXPECT_FALSE(b.property("devTools").toBool());
    EXPECT_EQ(b.property("devStartOpen").toString(), QString());  // developer tools are off
    EXPECT_FALSE(b.property("startSettingsOpen").toBool());
    EXPECT_EQ(b.property("appDataDir").toString(), QDir::homePath() + QStringLiteral("/.config/vantrel"));
    // The environment belongs to the whole process, so the variable would otherwise reach later
    // tests. The checks above are all EXPECT, which lets a failing one still get as far as this
    // line.
    qunsetenv("PTX_OPEN");
}

TEST(BackendInterface, UiDarkNotifiesOnlyOnAChange) {
    vantrel_test::WholeApp b;
    QSignalSpy spy(&b, &Backend::uiDarkChanged);
    // The rest depends on starting from dark: if uiDark began as false, the first write would be a
    // real change and the count of 0 would not hold.
    ASSERT_TRUE(b.property("uiDark").toBool());
    b.setProperty("uiDark", true);
    EXPECT_EQ(spy.count(), 0);
    b.setProperty("uiDark", false);
    // The spy's count is cumulative and was 0 after the repeated true, so 1 means that the change
    // to false was announced exactly once.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(b.property("uiDark").toBool());
}
