// The countdown through the real window, with the ticks given by the test: the
// rotation, the display, the saves a log-in resumes from, the quiet start, and the
// three fields. The images are missing or damaged files, so each change leaves its
// line in log.txt without a desktop; a desktop's pixels are the end-to-end tests' part.
#include "engine/IniFile.h"
#include "framework/Application.h"
#include "framework/ListItems.h"
#include "res/ResourceIds.h"
#include "support/CountdownWindow.h"
#include "support/ModalWatcher.h"
#include "support/PrivateHome.h"
#include "support/RecordingTrayShell.h"
#include "ui/WallpaperDlg.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using testsupport::Lines;
using testsupport::QuietStart;
using testsupport::RecordingTrayShell;

namespace {

namespace id = res::ids;

// Fixture that drives the dialog without waiting for time to pass. A test calls open, sends button
// commands through dispatchCommand and seconds through tick, then reads the outcome from the
// labels, from saved and from the log lines that changes collects. QuietStart objects are created
// before open where a test needs them.
class Countdown : public testsupport::CountdownWindow {
protected:
    RecordingTrayShell* tray = nullptr;

    // The settings and list files are written before the dialog is built, so that it starts from
    // them. A selected of -1 leaves no entry selected, which means that in the quiet starts the
    // applied entry comes from the saved place and not from a selection made here.
    void open(const Settings& settings, const Lines& list, int selected = -1) {
        writeProgramFiles(settings, list);
        dlg = std::make_unique<ui::CWallpaperDlg>();
        auto recording = std::make_unique<RecordingTrayShell>();
        tray = recording.get();
        // Ownership passes to the dialog, so the raw pointer taken above is good only while dlg
        // lives. The recorder goes in before Create, so whatever Create does with the tray meets
        // the recorder.
        dlg->setTrayShell(std::move(recording));
        dlg->Create();
        dlg->m_listFiles.SetCurSel(selected);
    }
    // Also called by hand inside loops, so that open can build a fresh dialog for the next row.
    // gtest's own call afterwards finds dlg empty and does nothing. A dialog that already has a
    // result isn't ended a second time.
    void TearDown() override {
        if (dlg && !dlg->result()) dlg->EndDialog(framework::IDCANCEL);
        dlg.reset();
    }

    /// The images changed to, in order, from log.txt.
    Lines changes() const {
        // Takes the text between " : " and the next space, so "not converted : /p/x.jpg" gives
        // "/p/x.jpg". With no later space, find returns npos and substr stops at the end of the
        // line. A path holding a space would be cut short. A line without " : " is kept whole, so
        // an unexpected one shows up in the comparison.
        Lines paths;
        std::istringstream log(testsupport::readFile(programDir + "/log.txt"));
        for (std::string line; std::getline(log, line);) {
            const auto colon = line.find(" : ");
            paths.push_back(colon == std::string::npos ? line : line.substr(colon + 3, line.find(' ', colon + 3) - colon - 3));
        }
        return paths;
    }
    // True only if the window is shown too. While the dialog is hidden in the tray the tests ask
    // isVisibleTo(dlg) instead, which leaves the window's own state out.
    bool visible(int id) const { return dlg->GetDlgItem(id)->isVisible(); }
    /// The time display.
    std::string remaining() const { return dlg->item<QLabel>(id::Remaining)->text().toStdString(); }
    std::string statusLine() const { return edit(id::Status)->text().toStdString(); }
    bool enabled(int id) const { return dlg->GetDlgItem(id)->isEnabled(); }
    QLineEdit* edit(int id) const { return dlg->item<QLineEdit>(id); }
};

TEST_F(Countdown, TenSecondsTurnTwoEntriesAndWrap) {
    open({.seconds = 10}, {"/pics/a.jpg", "/pics/b.jpg"}, 0);
    dlg->dispatchCommand(id::Start);
    EXPECT_EQ(changes(), (Lines{"/pics/a.jpg"})) << "Start applies the selected entry at once";
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(dlg->IsTrayIconShown());
    EXPECT_TRUE(dlg->isTimerRunning(kCountdown));
    EXPECT_FALSE(dlg->GetDlgItem(id::Start)->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->GetDlgItem(id::Stop)->isVisibleTo(dlg.get()));
    for (int control : {id::FileList, id::DeleteFile, id::ClearList}) EXPECT_FALSE(enabled(control)) << control;

    tick();
    EXPECT_EQ(remaining(), "00:00:09");
    // Read by position: 0 is the seconds field, 3 tells whether the countdown runs, 4 is the place
    // in the list and 5 the elapsed seconds. Here one second of ten has gone at place 0; after the
    // change below, place is 1 and elapsed is back to 0.
    EXPECT_EQ(saved(), (std::array{10, 0, 0, 1, 0, 1, 0, 0})) << "the first second is saved";
    tick(8);
    EXPECT_EQ(remaining(), "00:00:01");
    EXPECT_EQ(changes().size(), 1u);
    tick();
    EXPECT_EQ(changes(), (Lines{"/pics/a.jpg", "/pics/b.jpg"}));
    EXPECT_EQ(remaining(), "00:00:10") << "the change shows the whole new interval";
    EXPECT_EQ(saved(), (std::array{10, 0, 0, 1, 1, 0, 0, 0})) << "and saves the new place";
    tick(10);
    EXPECT_EQ(changes(), (Lines{"/pics/a.jpg", "/pics/b.jpg", "/pics/a.jpg"})) << "after the last, the first";
}

TEST_F(Countdown, OneEntryIsAppliedAgainEachInterval) {
    open({.seconds = 2}, {"/pics/only.png"});
    dlg->dispatchCommand(id::Start);
    // Start applies the entry once and ticks 2 and 4 each apply it again, which makes three.
    // Nothing is selected here, so Start also has to cope with a selection of -1.
    tick(4);
    EXPECT_EQ(changes(), (Lines{"/pics/only.png", "/pics/only.png", "/pics/only.png"}));
}

TEST_F(Countdown, StartRefusesAnEmptyListAndIntervalsThatAreNotPositive) {
    const struct {
        const char* why;
        Settings settings;
        Lines list;
    } rows[] = {
        {"all fields 0", {}, {"/pics/a.jpg"}},
        {"an empty list", {.seconds = 10}, {}},
        {"negative seconds", {.seconds = -5}, {"/pics/a.jpg"}},
        {"negative hours", {.seconds = 30, .minutes = 10, .hours = -1}, {"/pics/a.jpg"}},
    };
    for (const auto& row : rows) {
        open(row.settings, row.list, 0);
        dlg->dispatchCommand(id::Start);
        EXPECT_TRUE(dlg->isVisible()) << row.why;
        EXPECT_FALSE(dlg->isTimerRunning(kCountdown)) << row.why;
        EXPECT_TRUE(visible(id::Start)) << row.why;
        EXPECT_TRUE(changes().empty()) << row.why;
        TearDown();
    }
}

TEST_F(Countdown, TheLongestIntervalShowsItsHundredHoursAsTwoZeros) {
    open({.seconds = 99, .minutes = 99, .hours = 99}, {"/pics/a.jpg"});
    edit(id::Hours)->setText("99");  // typed: the up button stops at 98
    dlg->dispatchCommand(id::Start);
    tick();
    // The total is 362439 seconds, which is 100 hours, 40 minutes and 39 seconds. The display has
    // two places for the hours, so 100 appears as 00.
    EXPECT_EQ(remaining(), "00:40:38") << "99 x 3600 + 99 x 60 + 99 seconds less one";
}

TEST_F(Countdown, StopShowsZeroAndGivesTheListBack) {
    open({.seconds = 10}, {"/pics/a.jpg", "/pics/b.jpg"}, 1);
    dlg->dispatchCommand(id::Start);
    tick(3);
    dlg->dispatchCommand(id::Stop);
    EXPECT_EQ(remaining(), "00:00:00");
    EXPECT_FALSE(dlg->isTimerRunning(kCountdown));
    EXPECT_TRUE(dlg->GetDlgItem(id::Start)->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->GetDlgItem(id::Stop)->isVisibleTo(dlg.get()));
    for (int control : {id::FileList, id::DeleteFile, id::ClearList}) EXPECT_TRUE(enabled(control)) << control;
    EXPECT_EQ(saved()[3], 0) << "not running";
    EXPECT_EQ(saved()[5], 0) << "no elapsed time to resume";

    dlg->dispatchCommand(id::Start);
    tick();
    // If the three seconds counted before Stop were carried over, this would read 00:00:06.
    EXPECT_EQ(remaining(), "00:00:09") << "a new start counts a whole interval";
}

TEST_F(Countdown, AChangeThatFailsIsLoggedAndTheRotationGoesOn) {
    std::filesystem::create_directories(home.home() + "/pics");
    // The file has to exist with contents that aren't an image, so that it takes a different path
    // from the two missing ones and gets the "not converted" line checked below.
    testsupport::writeFile(home.home() + "/pics/damaged.jpg", "not a picture at all");
    const std::string damaged = home.home() + "/pics/damaged.jpg";
    open({.seconds = 1}, {"/pics/missing.jpg", damaged, "/pics/also-missing.gif"}, 0);
    dlg->dispatchCommand(id::Start);
    tick(3);
    // Start and three ticks of one second make four changes, the last wrapping to the first entry.
    EXPECT_EQ(changes(), (Lines{"/pics/missing.jpg", damaged, "/pics/also-missing.gif", "/pics/missing.jpg"}));
    EXPECT_NE(testsupport::readFile(programDir + "/log.txt").find("not converted : " + damaged), std::string::npos);
    EXPECT_TRUE(dlg->isTimerRunning(kCountdown));
}

TEST_F(Countdown, TheSamePathTwiceIsReachedEachTime) {
    open({.seconds = 1}, {"/pics/a.jpg", "/pics/b.jpg", "/pics/a.jpg", "/pics/c.jpg"}, 0);
    dlg->dispatchCommand(id::Start);
    // Compares places, since both a.jpg entries look the same in the log. Finding the next entry
    // by path would go from place 2 back to 1 and never reach c.jpg, giving 0, 1, 2, 1, 2.
    std::vector<int> places{dlg->m_listFiles.GetCurSel()};
    for (int i = 0; i < 4; ++i) {
        tick();
        places.push_back(dlg->m_listFiles.GetCurSel());
    }
    EXPECT_EQ(places, (std::vector{0, 1, 2, 3, 0}));
}

TEST_F(Countdown, FieldsSetToZeroMeanwhileStopTheCountdownAtTheChange) {
    open({.seconds = 3}, {"/pics/a.jpg", "/pics/b.jpg"}, 0);
    dlg->dispatchCommand(id::Start);
    // Brings the field from 3 to 0 while the interval of 3 goes on. The third tick still applies
    // b.jpg and only then meets the zero length, so the stop comes after the change and not in
    // place of it.
    for (int i = 0; i < 3; ++i) dlg->dispatchCommand(id::SecondsDown);
    tick();
    EXPECT_EQ(remaining(), "00:00:02") << "the running interval keeps its length";
    tick(2);
    EXPECT_EQ(changes(), (Lines{"/pics/a.jpg", "/pics/b.jpg"}));
    EXPECT_FALSE(dlg->isTimerRunning(kCountdown));
    EXPECT_TRUE(dlg->GetDlgItem(id::Start)->isVisibleTo(dlg.get()));
    EXPECT_EQ(remaining(), "00:00:00");
    EXPECT_NE(statusLine().find("countdown stopped"), std::string::npos) << statusLine();
    EXPECT_EQ(saved()[3], 0);
}

TEST_F(Countdown, TypingDuringTheCountdownIsKeptAndTakesEffectAtTheChange) {
    open({.seconds = 2}, {"/pics/a.jpg", "/pics/b.jpg"}, 0);
    dlg->dispatchCommand(id::Start);
    dlg->dispatchCommand(id::TrayShow);  // the tray menu's "Show"
    // Typed text that nothing has read yet. A tick that wrote the stored values back to the fields
    // would erase it; at the change the fields are read as 1 minute and 2 seconds, so the display
    // shows 00:01:02.
    edit(id::Minutes)->setText("1");
    tick();
    EXPECT_EQ(edit(id::Minutes)->text(), "1") << "the tick leaves the field being typed into";
    EXPECT_EQ(remaining(), "00:00:01");
    tick();
    EXPECT_EQ(remaining(), "00:01:02") << "the change reads the fields";
}

TEST_F(Countdown, AQuietStartResumesTheSavedSecond) {
    QuietStart app;
    open({.minutes = 5, .running = 1, .savedIndex = 1, .savedElapsed = 120}, {"/a.jpg", "/b.jpg", "/c.jpg"});
    dlg->deliverTimerTick(kStartUp);
    EXPECT_FALSE(dlg->isTimerRunning(kStartUp));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(changes(), (Lines{"/b.jpg"})) << "the saved entry at once";
    // Five minutes less the saved 120 seconds leaves 180, so 179 ticks stop one second short and
    // the next one brings the change.
    tick(179);
    EXPECT_EQ(remaining(), "00:00:01");
    EXPECT_EQ(changes().size(), 1u);
    tick();
    EXPECT_EQ(changes(), (Lines{"/b.jpg", "/c.jpg"}));
}

TEST_F(Countdown, AResumeIntoAShorterIntervalChangesAtTheFirstTick) {
    QuietStart app;
    open({.minutes = 1, .running = 1, .savedIndex = 0, .savedElapsed = 120}, {"/a.jpg", "/b.jpg"});
    dlg->deliverTimerTick(kStartUp);
    // The saved 120 seconds already exceed the 60 second interval. The saved entry is applied at
    // start-up all the same, and the first tick moves on and begins a full interval.
    tick();
    EXPECT_EQ(changes(), (Lines{"/a.jpg", "/b.jpg"}));
    EXPECT_EQ(remaining(), "00:01:00");
}

TEST_F(Countdown, WithoutTheFlagNothingIsResumed) {
    // Uses the settings of a resumable countdown but creates no QuietStart, so the missing flag
    // alone has to keep both timers off and the log empty.
    open({.minutes = 5, .running = 1, .savedIndex = 1, .savedElapsed = 120}, {"/a.jpg", "/b.jpg"});
    EXPECT_FALSE(dlg->isTimerRunning(kStartUp));
    EXPECT_FALSE(dlg->isTimerRunning(kCountdown));
    EXPECT_TRUE(changes().empty());
}

TEST_F(Countdown, AQuietStartInTheLogInModeChangesOnce) {
    const Lines five{"/0.jpg", "/1.jpg", "/2.jpg", "/3.jpg", "/4.jpg"};
    const struct {
        int savedIndex;
        Lines list;
        const char* applied;
    } rows[] = {
        {4, five, "/0.jpg"},
        {2, five, "/3.jpg"},
        {-1, five, "/1.jpg"},
        {9, five, "/1.jpg"},  // a place the shorter list no longer has selects nothing
        {0, {"/only.jpg"}, "/only.jpg"},
        {-1, {"/only.jpg"}, "/only.jpg"},
    };
    // Each row moves one place on from the saved one and wraps: 4 of five gives 0, and 2 gives 3.
    // A place of -1 or past the end counts as 0, so five entries give 1 and a single entry gives
    // itself.
    for (const auto& row : rows) {
        QuietStart app;
        open({.savedIndex = row.savedIndex, .mode = 1}, row.list);
        dlg->deliverTimerTick(kStartUp);
        EXPECT_EQ(changes(), (Lines{row.applied})) << "saved " << row.savedIndex;
        EXPECT_FALSE(dlg->isTimerRunning(kCountdown));
        EXPECT_EQ(dlg->result(), 0) << "without the box ticked the program stays";
        TearDown();
        // Read after TearDown, so the place must survive the closing of the dialog. Looking the
        // path up in the list gives its place because no row repeats a path.
        EXPECT_EQ(saved()[4], std::find(row.list.begin(), row.list.end(), row.applied) - row.list.begin())
            << "the next log-in goes on from here";
    }
}

TEST_F(Countdown, TheLogInModeClosesAfterTheChangeWhenAsked) {
    // The empty list must close the program as well: no change is logged, list.ini stays empty and
    // the saved place is -1.
    for (const Lines& list : {Lines{"/a.jpg", "/b.jpg"}, Lines{}}) {
        QuietStart app;
        open({.savedIndex = 0, .mode = 1, .closeAfter = 1}, list);
        dlg->deliverTimerTick(kStartUp);
        EXPECT_EQ(dlg->result(), framework::IDOK) << list.size() << " entries";
        EXPECT_EQ(changes(), list.empty() ? Lines{} : Lines{"/b.jpg"});
        EXPECT_EQ(testsupport::readFile(programDir + "/list.ini"), list.empty() ? "" : "/a.jpg\r\n/b.jpg\r\n");
        EXPECT_EQ(saved()[4], list.empty() ? -1 : 1);
        TearDown();
    }
}

TEST_F(Countdown, FieldButtonsStopAtTheirBoundsAndUseTheValuesAsLastRead) {
    const struct {
        int button, field;
        const char* start;
        const char* expected;
    } rows[] = {
        {id::SecondsUp, id::Seconds, "98", "99"},  {id::SecondsUp, id::Seconds, "99", "99"},
        {id::SecondsDown, id::Seconds, "1", "0"},  {id::SecondsDown, id::Seconds, "0", "0"},
        {id::MinutesUp, id::Minutes, "99", "99"},  {id::MinutesDown, id::Minutes, "0", "0"},
        {id::HoursUp, id::Hours, "97", "98"},      {id::HoursUp, id::Hours, "98", "98"},
        {id::HoursUp, id::Hours, "99", "99"},      {id::HoursDown, id::Hours, "0", "0"},
    };
    open({}, {});
    for (const auto& row : rows) {
        edit(row.field)->setText(row.start);
        // The buttons count from the values last read and not from the text, so the text just set
        // must be read first. The end of the test leaves this out on purpose: 10 was read, 42 is
        // only typed, and the button gives 11.
        ASSERT_TRUE(dlg->UpdateData(true));
        dlg->dispatchCommand(row.button);
        EXPECT_EQ(edit(row.field)->text().toStdString(), row.expected) << row.button << " from " << row.start;
    }
    edit(id::Minutes)->setText("10");
    ASSERT_TRUE(dlg->UpdateData(true));
    edit(id::Minutes)->setText("42");  // typed, not read yet
    dlg->dispatchCommand(id::MinutesUp);
    EXPECT_EQ(edit(id::Minutes)->text(), "11");
}

TEST_F(Countdown, LeavingAFieldReadsItAndAnEmptyOneBecomesZero) {
    open({.seconds = 5, .minutes = 7}, {});
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    // Each field is typed into and left in turn, as a user does.
    const auto moveTo = [&](int id) {
        // Leaving a field is what triggers the reading, and the short wait lets the events that
        // follow the focus change run before the next step.
        edit(id)->setFocus();
        QTest::qWait(20);
    };
    moveTo(id::Minutes);
    edit(id::Minutes)->setText("33");
    moveTo(id::Seconds);
    edit(id::Seconds)->clear();
    moveTo(id::Hours);
    EXPECT_EQ(edit(id::Seconds)->text(), "0");
    dlg->dispatchCommand(id::MinutesUp);  // works on the values as last read
    EXPECT_EQ(edit(id::Minutes)->text(), "34") << "every field is read";

    // A pasted word is refused once, and the focus goes back to it.
    testsupport::ModalWatcher boxes;
    edit(id::Hours)->setText("ab");
    moveTo(id::Seconds);
    // Gives a second message box time to appear. Handing the focus back to the bad field moves it
    // once more, and that must not count as another refusal, so exactly one box is expected.
    QTest::qWait(200);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(dlg->focusWidget(), edit(id::Hours)) << "the window gives the focus back to the bad field";
}

TEST_F(Countdown, AnIntervalLastsAtLeastItsLengthOnTheRealTimer) {
    open({.seconds = 2}, {"/pics/a.jpg", "/pics/b.jpg"}, 0);
    QElapsedTimer clock;
    // Started before the command, so the measured time covers the whole interval. Only the lower
    // limit is checked, because a busy machine can make a timer late; the ten second cap ends the
    // loop and lets the size check fail if no second change comes.
    clock.start();
    dlg->dispatchCommand(id::Start);
    while (changes().size() < 2 && clock.elapsed() < 10000) QTest::qWait(5);
    EXPECT_EQ(changes().size(), 2u);
    EXPECT_GE(clock.elapsed(), 2000);
}

}  // namespace
