// The window's controls on the session bus, called by the real client (core::ControlClient,
// as trevanic-kit and --next use it) on a private bus of this test's own, against the bare
// X11 desktop of a private Xvfb: each call goes through the window's handlers, and the
// refusals answer with the status line.

// First: GIO names a member "signals", which Qt's headers make a word of their own.
#include <gio/gio.h>

#include "core/ControlClient.h"
#include "engine/IniFile.h"
#include "engine/StatusLine.h"
#include "framework/Application.h"
#include "res/ResourceIds.h"
#include "support/CountdownWindow.h"
#include "support/RecordingTrayShell.h"
#include "ui/ControlAdaptor.h"
#include "ui/WallpaperDlg.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <future>

using testsupport::Lines;
using testsupport::QuietStart;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

namespace id = res::ids;
using Method = core::ControlMethod;

/// `call` made from another thread, while this one runs the window's events: the client
/// blocks as the shell's does, and the window answers as it runs.
template <typename Call>
auto overTheBus(Call call) {
    // The async policy forces a second thread. A deferred call would run inside get() on this
    // thread, where the window could not handle events while the client blocks.
    auto answer = std::async(std::launch::async, call);
    // A wait of zero seconds only asks whether the answer is there, so qWaitFor gets back to
    // running events between looks, for up to a minute.
    const bool answered = QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000);
    EXPECT_TRUE(answered) << "the window answered";
    return answer.get();
}

// The client is built inside the lambda, so both its construction and its blocking call happen on
// the worker thread.
core::ControlResult<std::string> call(core::ControlMethod method) {
    return overTheBus([method] { return core::ControlClient().call(method); });
}
// The paths are captured by value, which gives the worker thread a list of its own.
core::ControlResult<std::string> add(const Lines& paths) {
    return overTheBus([paths] { return core::ControlClient().add(paths); });
}
core::ControlResult<engine::ControlStatus> status() {
    return overTheBus([] { return core::ControlClient().status(); });
}

// Opens the window over files the test has written and puts a ControlService on it. The service is
// built on the window, so it goes up after the window and comes down before it.
class Control : public testsupport::CountdownWindow {
protected:
    // Declared ahead of the pictures, because members are initialised in order of declaration and
    // the paths below are built from this directory.
    testsupport::TempDir pics;
    // Three real pictures, told apart on the desktop by their colour.
    const std::vector<std::pair<std::string, QRgb>> pictures{
        {pics / "a.png", qRgb(200, 30, 30)}, {pics / "b.png", qRgb(30, 200, 30)}, {pics / "c.png", qRgb(30, 30, 200)}};
    // Short names for the three paths, copied from `pictures`, which must therefore stay declared
    // above them.
    std::string a = pictures[0].first, b = pictures[1].first, c = pictures[2].first;
    // Holds on to the window it was built with, so every path that drops `dlg` resets this first.
    std::unique_ptr<ui::ControlService> service;

    void SetUp() override {
        ::setenv("TREVANIC_DESKTOP", "x11", 1);
        // Each picture is one flat colour, so a single pixel of the wallpaper is enough to tell
        // which one is shown.
        for (const auto& [path, colour] : pictures) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        }
    }
    // Works as well for a test that has closed its window itself or never opened one, since
    // close() checks for both.
    void TearDown() override { close(); }

    // The files are written before the window is made, because the window takes its settings and
    // list from them. With `selected` left at -1 the selection stays as the window itself set it.
    void open(const Settings& settings, const Lines& list, int selected = -1) {
        writeProgramFiles(settings, list);
        reopen();
        if (selected >= 0) dlg->m_listFiles.SetCurSel(selected);
    }
    /// A new window over the files as they are.
    void reopen() {
        // Expects the previous window to be gone through close() or endWithTheSession(). Otherwise
        // the assignment would destroy a window that the old service still refers to. The
        // recording tray shell goes in before Create(), and the service comes last, over a created
        // window.
        dlg = std::make_unique<ui::CWallpaperDlg>();
        dlg->setTrayShell(std::make_unique<testsupport::RecordingTrayShell>());
        dlg->Create();
        service = std::make_unique<ui::ControlService>(*dlg);
        ASSERT_EQ(service->error(), "");
    }
    /// The window ends as a log-off ends it: nothing is saved on the way out.
    void endWithTheSession() {
        // Unlike close(), this skips EndDialog, so what a later window finds in the files must
        // have been written while this one was still running.
        service.reset();
        dlg.reset();
    }
    void close() {
        service.reset();
        // Ends the dialog as a user closing the program does, unless it already has a result. This
        // is the path that clears the running and paused marks, which a log-off leaves in place.
        if (dlg && !dlg->result()) dlg->EndDialog(framework::IDCANCEL);
        dlg.reset();
    }
    std::string statusField() const { return dlg->item<QLineEdit>(id::Status)->text().toStdString(); }
    /// The time display.
    std::string remaining() const { return dlg->item<QLabel>(id::Remaining)->text().toStdString(); }
    /// The colour of the picture wallpaper.bmp holds now.
    QRgb shownColour() const {
        // Reads the file afresh at each call. Any pixel would do, as the test pictures are of one
        // colour throughout.
        return QImage(QString::fromStdString(programDir + "/wallpaper.bmp"), "BMP").pixel(1, 1);
    }
    std::string log() const { return readFile(programDir + "/log.txt"); }
    // Looks the item up by the id in its data and not by its text, because the same item reads
    // "Pause" or "Resume" by turns. Gives nullptr when no item has the id.
    QAction* trayItem(int itemId) const {
        for (QAction* item : dlg->trayMenu()->actions())
            if (item->data().toInt() == itemId) return item;
        return nullptr;
    }
};

}  // namespace

// The steps form a chain, each starting where the one before left the list. From row 0 of three
// the selection goes to 1, back to 0, round to 2 and round again to 0, so reordering the rows
// changes what each must expect.
TEST_F(Control, NextAndPreviousTurnTheListAsTheWindowDoes) {
    open({}, {a, b, c}, 0);
    const struct {
        core::ControlMethod method;
        const char* name;
        std::string picture;
        QRgb colour;
        int selected;
    } steps[] = {
        {Method::Next, "Next", b, pictures[1].second, 1},
        {Method::Previous, "Previous", a, pictures[0].second, 0},
        {Method::Previous, "Previous", c, pictures[2].second, 2},  // before the first, the last
        {Method::Next, "Next", a, pictures[0].second, 0},          // after the last, the first
    };
    // Grows by one line per step, so the comparison with the whole log also shows that a change
    // logs exactly once and keeps the earlier lines.
    std::string logWanted;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " to " + step.picture);
        const auto done = call(step.method);
        ASSERT_TRUE(done.ok()) << done.message();
        // The same line is expected in three places: the reply to the caller, the status field and
        // the log.
        const std::string line = "Wallpaper succesfuly : " + step.picture;
        EXPECT_EQ(done.value(), line);
        EXPECT_EQ(statusField(), line);
        EXPECT_EQ(dlg->m_listFiles.GetCurSel(), step.selected);
        EXPECT_EQ(shownColour(), step.colour) << "wallpaper.bmp holds the picture";
        logWanted += line + "\n";
        EXPECT_EQ(log(), logWanted);
        // Asked over the bus after each change. The mode is "interval" although Start was never
        // pressed, so the countdown must still read as stopped: turning the list by hand does not
        // start it.
        const auto now = status();
        ASSERT_TRUE(now.ok()) << now.message();
        EXPECT_EQ(now->picture, step.picture);
        EXPECT_EQ(now->mode, "interval");
        EXPECT_EQ(engine::countdownState(now.value()), engine::CountdownState::Stopped);
    }
}

TEST_F(Control, NextRestartsARunningIntervalAsATickChangeDoes) {
    open({.seconds = 10}, {a, b, c}, 0);
    dlg->dispatchCommand(id::Start);
    // Four ticks of a ten second interval leave 6 seconds, so a restart, which shows 10, can be
    // told from a count that merely goes on.
    tick(4);
    ASSERT_EQ(remaining(), "00:00:06");
    ASSERT_TRUE(call(Method::Next).ok());
    EXPECT_EQ(remaining(), "00:00:10") << "the whole interval again";
    EXPECT_EQ(status()->remaining, 10);
    // In this array the first slot holds the seconds set, the fourth the running mark, the fifth
    // the place in the list and the sixth the seconds elapsed. Here that is place 1 with 0
    // elapsed: the 4 seconds counted before Next are gone.
    EXPECT_EQ(saved(), (std::array{10, 0, 0, 1, 1, 0, 0, 0})) << "the new place is saved";
    EXPECT_TRUE(dlg->isTimerRunning(kCountdown));
    // A whole interval from row 1 brings one change, to row 2.
    tick(10);
    EXPECT_EQ(dlg->m_listFiles.GetCurSel(), 2) << "the countdown goes on from the picture Next showed";
}

TEST_F(Control, CallsThatCannotBeHonouredAnswerWithTheStatusLine) {
    // Never created, so it stands for a picture deleted after it was put in the list.
    const std::string gone = pics / "gone.png";
    writeFile(pics / "notes.txt", "not a picture");
    writeFile(pics / "x.jpg", "a text file with a picture's name");
    // The call is kept as a function so that it is made only once the row's own window is open.
    // `listAfter` pins down that a refusal leaves the list as it was.
    const struct {
        const char* name;
        Lines list;
        std::function<core::ControlResult<std::string>()> call;
        std::string line;
        Lines listAfter;
    } cases[] = {
        {"next in an empty list", {}, [] { return call(Method::Next); },
         "No picture to change to: the image list is empty. Insert pictures first", {}},
        {"previous in an empty list", {}, [] { return call(Method::Previous); },
         "No picture to change to: the image list is empty. Insert pictures first", {}},
        {"next to a missing file", {a, gone}, [] { return call(Method::Next); }, "File not found : " + gone, {a, gone}},
        {"pause without a countdown", {a}, [] { return call(Method::Pause); },
         "The countdown is not running: choose Select Time Interval and press Start", {a}},
        {"resume without a countdown", {a}, [] { return call(Method::Resume); },
         "The countdown is not running: choose Select Time Interval and press Start", {a}},
        {"add a missing file", {a}, [&] { return add({b, gone}); }, "File not found : " + gone, {a}},
        {"add a file of no format", {a}, [&] { return add({pics / "notes.txt"}); },
         engine::status::unknownType(pics / "notes.txt"),
         {a}},
        {"add a text file named as a picture, which a drop passes over", {a}, [&] { return add({b, pics / "x.jpg"}); },
         engine::status::unknownType(pics / "x.jpg"),
         {a}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // An empty list has no row 0 to select, hence the -1.
        open({}, row.list, row.list.empty() ? -1 : 0);
        const auto done = row.call();
        ASSERT_FALSE(done.ok());
        // Refused means that the window was reached and said no, as opposed to NotRunning, where
        // nobody answered.
        EXPECT_EQ(done.code(), core::ControlError::Refused);
        EXPECT_EQ(done.message(), row.line);
        EXPECT_EQ(statusField(), row.line) << "the window says it too";
        // Read back from the window to show that adding is all or nothing: of {b, gone} the good
        // picture b is not kept either, and the list still holds just a.
        Lines list;
        for (int i = 0; i < dlg->m_listFiles.GetCount(); ++i) list.push_back(dlg->m_listFiles.GetText(i));
        EXPECT_EQ(list, row.listAfter);
        // Each row ends its window before the next open() writes new program files and puts up
        // another service.
        close();
    }
}

// Follows one interval of 10 seconds through a pause: 3 are counted, 7 are held, and the 7 must
// run out after Resume before the picture changes.
TEST_F(Control, PauseHoldsTheCountAndResumeGoesOnFromThere) {
    open({.seconds = 10}, {a, b}, 0);
    dlg->dispatchCommand(id::Start);
    tick(3);
    const auto paused = call(Method::Pause);
    ASSERT_TRUE(paused.ok()) << paused.message();
    EXPECT_EQ(paused.value(), "Countdown paused with 00:00:07 to the next change");
    EXPECT_FALSE(dlg->isTimerRunning(kCountdown)) << "no tick comes while it holds";
    EXPECT_EQ(remaining(), "00:00:07") << "the display stays";
    // The running mark in the fourth slot stays 1 and the 3 elapsed seconds are saved. The pause
    // is kept as a value of its own, so a paused countdown is a running one with that value set.
    EXPECT_EQ(saved(), (std::array{10, 0, 0, 1, 0, 3, 0, 0}));
    EXPECT_EQ(engine::readPausedValue(ini()), 1);
    const auto held = status();
    EXPECT_EQ(engine::countdownState(held.value()), engine::CountdownState::Paused);
    EXPECT_EQ(held->remaining, 7);
    // Pausing twice is answered as a success and not refused, and the 7 seconds are left alone.
    EXPECT_TRUE(call(Method::Pause).ok()) << "a second pause changes nothing";
    EXPECT_EQ(status()->remaining, 7);

    const auto resumed = call(Method::Resume);
    ASSERT_TRUE(resumed.ok()) << resumed.message();
    EXPECT_EQ(resumed.value(), "Countdown resumed with 00:00:07 to the next change");
    EXPECT_TRUE(dlg->isTimerRunning(kCountdown));
    EXPECT_EQ(engine::readPausedValue(ini()), 0);
    EXPECT_EQ(engine::countdownState(status().value()), engine::CountdownState::Counting);
    // Seven ticks are just enough. Had Resume begun the interval again, 3 seconds would be left
    // and the selection would still be on row 0.
    tick(7);
    EXPECT_EQ(dlg->m_listFiles.GetCurSel(), 1) << "the change comes when the rest of the interval has run";
}

// Five minutes are 300 seconds, and 30 ticks leave 270, which the display shows as 00:04:30. Those
// figures must come back from the saved files in a new window.
TEST_F(Control, APauseOutlivesALogOffAndLogOn) {
    open({.minutes = 5}, {a, b, c}, 1);
    dlg->dispatchCommand(id::Start);
    tick(30);
    ASSERT_TRUE(call(Method::Pause).ok());
    // Nothing is saved on this way out, so the pause must already have been written when the call
    // was answered.
    endWithTheSession();

    // Stays in scope to the end of the test, so it covers both windows reopened below.
    QuietStart app;
    reopen();
    // The start-up timer is delivered by hand, which spares the test a real wait. The saved state
    // is checked only after it.
    dlg->deliverTimerTick(kStartUp);
    // reopen() selects nothing, so row 1 can only come from the saved place.
    EXPECT_EQ(dlg->m_listFiles.GetCurSel(), 1);
    EXPECT_EQ(shownColour(), pictures[1].second) << "the saved picture is shown again";
    EXPECT_FALSE(dlg->isTimerRunning(kCountdown)) << "and the count still holds";
    const auto held = status();
    ASSERT_TRUE(held.ok()) << held.message();
    EXPECT_EQ(engine::countdownState(held.value()), engine::CountdownState::Paused);
    EXPECT_EQ(held->remaining, 270);
    EXPECT_EQ(held->picture, b);
    EXPECT_EQ(remaining(), "00:04:30");

    // The same round trip for Resume: its effect must be in the files at once, or the next window
    // would come up paused again.
    ASSERT_TRUE(call(Method::Resume).ok());
    endWithTheSession();
    reopen();
    dlg->deliverTimerTick(kStartUp);
    EXPECT_TRUE(dlg->isTimerRunning(kCountdown)) << "resumed before the log-off, counting after it";
    EXPECT_FALSE(status()->paused);
}

// The counterpart of the log-off: close() goes through EndDialog, after which neither the running
// mark nor the pause may remain for the next start.
TEST_F(Control, AClosedProgramLeavesNoPauseBehind) {
    open({.seconds = 10}, {a}, 0);
    dlg->dispatchCommand(id::Start);
    ASSERT_TRUE(call(Method::Pause).ok());
    close();
    EXPECT_EQ(saved()[3], 0);
    EXPECT_EQ(engine::readPausedValue(ini()), 0);
}

TEST_F(Control, AddPutsPicturesAtTheEndOfTheList) {
    open({}, {a}, 0);
    const auto done = add({b, c});
    ASSERT_TRUE(done.ok()) << done.message();
    EXPECT_EQ(done.value(), "2 pictures added to the image list");
    EXPECT_EQ(dlg->m_listFiles.GetCount(), 3);
    EXPECT_EQ(dlg->m_listFiles.GetText(2), c);
    // The list is saved some time after the reply, so the file is read again and again while
    // events run. Every path ends in CR LF, the last one too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(programDir + "/list.ini") == a + "\r\n" + b + "\r\n" + c + "\r\n"; },
                                2000))
        << "list.ini follows within a second";
}

TEST_F(Control, AddOfAFolderPutsItsPicturesAtTheEnd) {
    const std::string folder = pics / "holiday";
    std::filesystem::create_directories(folder + "/sub");
    // d.png is copied before c.png so that the order expected below shows sorting by name. The one
    // in sub/ must not turn up at all.
    for (const char* name : {"d.png", "c.png", "sub/e.png"}) std::filesystem::copy_file(a, folder + "/" + name);
    writeFile(folder + "/notes.txt", "not a picture");
    open({}, {a}, 0);
    const auto done = add({folder});
    ASSERT_TRUE(done.ok()) << done.message();
    // The two pictures are c.png and d.png, and the skipped file is notes.txt. The subfolder and
    // its picture enter neither count.
    EXPECT_EQ(done.value(), "2 pictures added to the image list, 1 other file skipped");
    Lines list;
    for (int i = 0; i < dlg->m_listFiles.GetCount(); ++i) list.push_back(dlg->m_listFiles.GetText(i));
    EXPECT_EQ(list, (Lines{a, folder + "/c.png", folder + "/d.png"})) << "in name order, without its subfolders";
}

TEST_F(Control, TheTrayMenuOffersNextAndPauseAboveShow) {
    open({.seconds = 10}, {a, b}, 0);
    QStringList items;
    // Compared as a list, so the order of the items counts as well as their texts.
    for (QAction* item : dlg->trayMenu()->actions()) items << item->text();
    EXPECT_EQ(items, QStringList({"Next Wallpaper", "Pause", "Show", "Close"}));
    EXPECT_FALSE(trayItem(id::TrayPauseOrResume)->isEnabled()) << "nothing to pause before Start";

    dlg->dispatchCommand(id::Start);
    // A disabled action ignores trigger(), so the item has to be enabled before the clicks below
    // can mean anything.
    ASSERT_TRUE(trayItem(id::TrayPauseOrResume)->isEnabled());
    trayItem(id::TrayPauseOrResume)->trigger();
    EXPECT_FALSE(dlg->isTimerRunning(kCountdown)) << "the count holds";
    EXPECT_EQ(trayItem(id::TrayPauseOrResume)->text(), "Resume");
    trayItem(id::TrayPauseOrResume)->trigger();
    EXPECT_TRUE(dlg->isTimerRunning(kCountdown));
    EXPECT_EQ(trayItem(id::TrayPauseOrResume)->text(), "Pause");

    // A tray item runs in the window's own thread, so unlike the calls over the bus it needs no
    // second thread.
    trayItem(id::TrayNext)->trigger();
    EXPECT_EQ(dlg->m_listFiles.GetCurSel(), 1);
    EXPECT_EQ(shownColour(), pictures[1].second);
}

TEST_F(Control, TheTrayItemsAreGreyedWhereTheyCannotAct) {
    // The list starts empty and nothing is selected. The steps below then enable and grey the two
    // items in turn.
    open({.seconds = 10}, {});
    EXPECT_FALSE(trayItem(id::TrayNext)->isEnabled()) << "an empty list has no picture to change to";
    ASSERT_TRUE(add({a}).ok());
    EXPECT_TRUE(trayItem(id::TrayNext)->isEnabled()) << "a picture added over the bus";
    dlg->dispatchCommand(id::Start);
    ASSERT_TRUE(trayItem(id::TrayPauseOrResume)->isEnabled());
    dlg->dispatchCommand(id::Stop);
    EXPECT_FALSE(trayItem(id::TrayPauseOrResume)->isEnabled()) << "nothing to pause after Stop";
    dlg->dispatchCommand(id::ClearList);
    // Emits what the menu emits as it opens, without showing it, so the item is checked in the
    // state a user would find.
    emit dlg->trayMenu()->aboutToShow();
    EXPECT_FALSE(trayItem(id::TrayNext)->isEnabled()) << "the menu shown after the list was cleared";
}

TEST_F(Control, ACountdownSavedAsRunningCountsOnlyOnceTheQuietStartResumesIt) {
    // ini.ini keeps it running for the next log-in; a window opened by hand counts nothing.
    open({.minutes = 5, .running = 1, .savedIndex = 1, .savedElapsed = 120}, {a, b}, 0);
    // No start-up tick has been delivered in this test, so the saved running mark is there but the
    // window is not counting.
    const auto now = status();
    ASSERT_TRUE(now.ok()) << now.message();
    EXPECT_EQ(engine::countdownState(now.value()), engine::CountdownState::Stopped);
    // With no countdown under way the remaining time is -1, which keeps it apart from a count that
    // has reached 0.
    EXPECT_EQ(now->remaining, -1);
    EXPECT_FALSE(trayItem(id::TrayPauseOrResume)->isEnabled());
    const auto paused = call(Method::Pause);
    EXPECT_FALSE(paused.ok());
    EXPECT_EQ(paused.message(), "The countdown is not running: choose Select Time Interval and press Start");
    // The refused Pause must not touch the saved mark, or trying it from a window opened by hand
    // would cancel the countdown of the next log-in.
    EXPECT_EQ(saved()[3], 1) << "the next log-in still resumes it";
}

// Compares the interface the running service reports about itself with the XML contract, so a
// change to either one alone fails here.
TEST_F(Control, TheInterfaceIsTheOneItsContractDescribes) {
    open({}, {a});
    // Introspection is answered by this thread too, so the blocking call goes to another one like
    // the client's calls.
    const std::string live = overTheBus([] {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(bus, core::kControlService, core::kControlPath,
                                                      "org.freedesktop.DBus.Introspectable", "Introspect", nullptr,
                                                      G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
        std::string xml;
        // A failed call leaves the text empty. That does not parse as a node, so the assertion on
        // liveNode reports it.
        if (reply) {
            const gchar* text = nullptr;
            // The "&s" format lends a pointer into the reply, so the text is copied before the
            // reply is released.
            g_variant_get(reply, "(&s)", &text);
            xml = text;
            g_variant_unref(reply);
        }
        g_object_unref(bus);
        return xml;
    });
    const std::string contract = readFile(TREVANIC_DBUS_XML);
    GDBusNodeInfo* liveNode = g_dbus_node_info_new_for_xml(live.c_str(), nullptr);
    GDBusNodeInfo* contractNode = g_dbus_node_info_new_for_xml(contract.c_str(), nullptr);
    ASSERT_NE(liveNode, nullptr) << live;
    ASSERT_NE(contractNode, nullptr) << contract;
    // The interfaces found here belong to their nodes, which is why both nodes are released only
    // after the comparisons.
    const GDBusInterfaceInfo* have = g_dbus_node_info_lookup_interface(liveNode, core::kControlInterface);
    const GDBusInterfaceInfo* want = g_dbus_node_info_lookup_interface(contractNode, core::kControlInterface);
    ASSERT_NE(have, nullptr);
    ASSERT_NE(want, nullptr);
    // The names and the types of every method, argument and property: scripts read the names too.
    const auto signature = [](GDBusArgInfo** args) {
        // GIO ends these arrays with a null entry and may give a null array when there are none,
        // so the loop tests both. An argument `paths` of type `as` becomes "paths:as ".
        std::string types;
        for (GDBusArgInfo** arg = args; arg && *arg; ++arg)
            types += std::string((*arg)->name ? (*arg)->name : "") + ":" + (*arg)->signature + " ";
        return types;
    };
    const auto methods = [&](const GDBusInterfaceInfo* info) {
        // Keyed by name, so methods may be declared in any order, while the arguments within a
        // method must match in order.
        std::map<std::string, std::string> out;
        for (GDBusMethodInfo** m = info->methods; m && *m; ++m)
            out[(*m)->name] = signature((*m)->in_args) + " -> " + signature((*m)->out_args);
        return out;
    };
    const auto properties = [](const GDBusInterfaceInfo* info) {
        // A property counts as " read" only if it is readable and nothing else. A writable one
        // becomes " other" and so differs from a read-only one.
        std::map<std::string, std::string> out;
        for (GDBusPropertyInfo** p = info->properties; p && *p; ++p)
            out[(*p)->name] = std::string((*p)->signature) + ((*p)->flags == G_DBUS_PROPERTY_INFO_FLAGS_READABLE ? " read" : " other");
        return out;
    };
    EXPECT_EQ(methods(have), methods(want));
    EXPECT_EQ(properties(have), properties(want));
    g_dbus_node_info_unref(liveNode);
    g_dbus_node_info_unref(contractNode);
}

TEST_F(Control, WithoutTheProgramTheClientSaysSo) {
    // Copied into a string because setenv may invalidate what getenv returned. The address is put
    // back at the end for the tests that follow in this process.
    const std::string ownBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const struct {
        const char* where;
        std::string address;
    } places[] = {
        {"a session bus the program is not on", ownBus},
        {"no session bus at all", "unix:path=" + pics / "no-bus"},
    };
    // No window is opened in this test. Both a bus without the program and an address where no bus
    // listens must give the same answer, so callers have one case to handle.
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", place.address.c_str(), 1);
        // Called directly and not through overTheBus, since no window here needs its events run.
        // Each client is made after the address is set.
        const auto done = core::ControlClient().call(Method::Next);
        EXPECT_EQ(done.code(), core::ControlError::NotRunning);
        EXPECT_EQ(done.message(), "Trevanic is not running");
        // The picture exists and could be added, so the error can come only from the missing
        // program.
        const auto added = core::ControlClient().add({a});
        EXPECT_EQ(added.code(), core::ControlError::NotRunning);
        EXPECT_EQ(added.message(), "Trevanic is not running");
        const auto asked = core::ControlClient().status();
        EXPECT_EQ(asked.code(), core::ControlError::NotRunning);
        EXPECT_EQ(asked.message(), "Trevanic is not running");
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ownBus.c_str(), 1);
}
