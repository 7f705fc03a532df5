// The tray as the window sees it, against a recording tray: what each operation
// returns and asks of the tray, where the mouse on the icon leads, and where the
// window goes when the tray takes the icon and when it does not.
#include "res/ResourceIds.h"
#include "support/ModalWatcher.h"
#include "support/OpenDialog.h"
#include "support/PrivateHome.h"
#include "support/RecordingTrayShell.h"
#include "ui/WallpaperDlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

using platform::TrayMouse;
using testsupport::ModalWatcher;
using testsupport::PrivateHome;
using testsupport::RecordingTrayShell;
using Calls = std::vector<std::string>;

namespace {

namespace id = res::ids;

const auto* const kHome = testing::AddGlobalTestEnvironment(new PrivateHome);

const res::DialogTemplate kProbeTemplate{900, "Probe", "Tahoma", 8, 0, 0, 120, 80, 0, 0, {}};

// The tray base class alone, noting which of its slots the mouse reached.
class TrayProbe : public ui::CTrayDialog {
public:
    TrayProbe() : CTrayDialog(kProbeTemplate) {
        auto recording = std::make_unique<RecordingTrayShell>();
        shell = recording.get();
        setTrayShell(std::move(recording));
        Create();
    }
    ~TrayProbe() override {
        if (isVisible()) EndDialog(framework::IDCANCEL);
    }
    RecordingTrayShell* shell;
    std::vector<int> reached;

protected:
    void OnTrayLeftDown(const QPoint&) override { reached.push_back(1); }
    void OnTrayLeftDoubleClick(const QPoint&) override { reached.push_back(2); }
    void OnTrayRightDown(const QPoint&) override { reached.push_back(3); }
};

// The main window with a recording tray, built, initialised and shown.
struct TrayWindow : testsupport::OpenDialog {
    TrayWindow() : OpenDialog({.recordTray = true}) {}
    // Menu items carry their command in data(), so the entry is found by SC_MINIMIZE rather than
    // by its text, and triggered as a user's choice would be.
    void minimiseFromWindowMenu() {
        for (QAction* item : dlg.GetSystemMenu()->actions())
            if (item->data().toInt() == framework::SC_MINIMIZE) item->trigger();
    }
    // Clears the recorded "add" at the end, so a test that starts here sees just the calls its own
    // steps cause. A failed ASSERT leaves this helper and not the calling test.
    void putIntoTray() {
        dlg.dispatchCommand(id::Minimize);
        ASSERT_TRUE(dlg.IsTrayIconShown());
        shell->calls.clear();
    }
};

}  // namespace

// Each row plays its steps on a fresh probe, checking every return value, then the calls that
// reached the tray and the final state. In the last row the add succeeds, the removal is asked for
// and refused, and the icon therefore still counts as shown; the second "show" then returns false
// without a call, which leaves {"add", "remove"}.
TEST(TrayIcon, OperationsReturnWhatTheTraySaysAndRepeatsNeverReachIt) {
    struct Step {
        const char* op;  // "show", "hide" or "refresh"
        bool want;
    };
    struct Case {
        const char* name;
        // How the recording tray answers: present decides whether an add is taken, acceptRemove
        // whether a removal is.
        bool present, acceptRemove;
        std::vector<Step> steps;
        Calls wantCalls;
        bool wantShown;
    };
    const Case cases[] = {
        {"add, then a repeated add", true, true, {{"show", true}, {"show", false}}, {"add"}, true},
        {"refused add leaves it hidden", false, true, {{"show", false}, {"hide", false}, {"refresh", false}},
         {"add"}, false},
        {"delete, then a repeated delete", true, true, {{"show", true}, {"hide", true}, {"hide", false}},
         {"add", "remove"}, false},
        {"refresh only while shown", true, true, {{"refresh", false}, {"show", true}, {"refresh", true}},
         {"add", "modify"}, true},
        {"refused delete keeps it shown", true, false, {{"show", true}, {"hide", false}, {"show", false}},
         {"add", "remove"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrayProbe probe;
        probe.shell->present = c.present;
        probe.shell->acceptRemove = c.acceptRemove;
        for (const auto& step : c.steps) {
            // Made a std::string so that == compares the text and not the pointers.
            const std::string op = step.op;
            const bool have = op == "show" ? probe.ShowTrayIcon() : op == "hide" ? probe.HideTrayIcon()
                                                                               : probe.RefreshTrayIcon();
            EXPECT_EQ(have, step.want) << op;
        }
        EXPECT_EQ(probe.shell->calls, c.wantCalls);
        EXPECT_EQ(probe.IsTrayIconShown(), c.wantShown);
    }
}

TEST(TrayIcon, ItsTracesAreSaidOnlyWhenTheirCategoryIsAskedFor) {
    // Static because a Qt message handler is a plain function pointer: the lambda may not capture,
    // but it can reach a static local.
    static QStringList said;
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            said << QString::fromLatin1(context.category) + ": " + text;
        });
    TrayProbe probe;
    ASSERT_TRUE(probe.ShowTrayIcon());
    // A repeated show is what produces the trace. It is done once with the category off, which
    // must add nothing to the list, and once with it on, which must add exactly one line.
    EXPECT_FALSE(probe.ShowTrayIcon());
    EXPECT_EQ(said, QStringList()) << "nothing on standard error, whatever the build type";
    QLoggingCategory::setFilterRules(QStringLiteral("trevanic.tray.debug=true"));  // as QT_LOGGING_RULES says it
    EXPECT_FALSE(probe.ShowTrayIcon());
    // Filter rules and the message handler belong to the whole process, so both are put back
    // before the last check and later tests log as usual.
    QLoggingCategory::setFilterRules({});
    qInstallMessageHandler(before);
    EXPECT_EQ(said, QStringList{"trevanic.tray: ICON ALREADY VISIBLE"});
}

TEST(TrayIcon, MouseReportsReachTheirSlotsOnlyForIconOne) {
    struct Case {
        unsigned iconId;
        TrayMouse mouse;
        std::vector<int> wantReached;
    };
    // Right button down and the context-menu report lead to the same slot, 3. A middle click
    // reaches none, and neither does a report for an icon id other than 1, even with a mouse event
    // that would otherwise count.
    const Case cases[] = {
        {1, TrayMouse::LeftDown, {1}},   {1, TrayMouse::LeftDoubleClick, {2}},
        {1, TrayMouse::RightDown, {3}},  {1, TrayMouse::ContextMenu, {3}},
        {1, TrayMouse::MiddleDown, {}},  {2, TrayMouse::LeftDoubleClick, {}},
        {0, TrayMouse::RightDown, {}},
    };
    TrayProbe probe;
    for (const auto& c : cases) {
        SCOPED_TRACE("icon " + std::to_string(c.iconId) + " mouse 0x" + QString::number(static_cast<unsigned>(c.mouse), 16).toStdString());
        // One probe serves all rows, so what the previous row reached must be dropped first.
        probe.reached.clear();
        probe.shell->send(c.iconId, c.mouse);
        EXPECT_EQ(probe.reached, c.wantReached);
    }
}

TEST(TrayWindow, StartsWithTheIconDescribedButNotShown) {
    TrayWindow window;
    const platform::TrayIconData& nid = window.dlg.trayIconData();
    EXPECT_EQ(nid.id, 1u);
    EXPECT_EQ(nid.flags, 0x7u) << "callbacks, picture and tooltip";
    EXPECT_FALSE(nid.icon.isNull());
    EXPECT_EQ(nid.tip, "Trevanic");
    ASSERT_NE(window.dlg.trayMenu(), nullptr);
    QStringList items;
    for (QAction* item : window.dlg.trayMenu()->actions()) items << item->text();
    EXPECT_EQ(items, QStringList({"Next Wallpaper", "Pause", "Show", "Close"}));
    EXPECT_TRUE(window.shell->calls.empty()) << "the icon is never shown at start";
    EXPECT_TRUE(window.dlg.GetDlgItem(id::Minimize)->isEnabled());
    for (QAction* item : window.dlg.GetSystemMenu()->actions())
        if (item->data().toInt() == 0x10) {
            EXPECT_TRUE(item->isEnabled()) << "the window menu offers the About box";
        }
}

// Crosses three ways of minimising with a tray that takes the icon and one that does not. The rule
// kept is that the window can be got back in either case: hidden with an icon, or minimised on the
// task bar while it waits for a tray.
TEST(TrayWindow, EveryWayInEndsInTheTrayOrOnTheTaskBarNeverNowhere) {
    struct Case {
        const char* name;
        void (*minimise)(TrayWindow&);
    };
    const Case cases[] = {
        {"button 1039", [](TrayWindow& w) { w.dlg.item<QPushButton>(id::Minimize)->click(); }},
        {"window menu Minimize", [](TrayWindow& w) { w.minimiseFromWindowMenu(); }},
        {"the window manager minimises", [](TrayWindow& w) {
             w.dlg.showMinimized();
             // Runs the event loop for a moment so that the window can react to its new minimised
             // state.
             QTest::qWait(50);
         }},
    };
    for (const auto& c : cases) {
        for (const bool present : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (present ? ", tray takes the icon" : ", no tray"));
            TrayWindow window;
            // Set after the window is built and before it is minimised, since the answer to the
            // add decides which of the two branches below applies.
            window.shell->present = present;
            c.minimise(window);
            // One add is asked for even where the tray refuses it; the refusal is what sends the
            // window to the task bar.
            EXPECT_EQ(window.shell->calls, Calls{"add"});
            EXPECT_EQ(window.dlg.IsTrayIconShown(), present);
            if (present) {
                EXPECT_FALSE(window.dlg.isVisible()) << "hidden: no task-bar entry";
                window.shell->send(1, TrayMouse::LeftDoubleClick);
                EXPECT_TRUE(window.dlg.isVisible());
                EXPECT_FALSE(window.dlg.isMinimized()) << "comes back whole, not minimised";
            } else {
                EXPECT_TRUE(window.dlg.isVisible()) << "still reachable on the task bar";
                EXPECT_TRUE(window.dlg.isMinimized());
                EXPECT_TRUE(window.dlg.isWaitingForTray());
            }
        }
    }
}

TEST(TrayWindow, ATrayThatComesLaterTakesTheMinimisedWindow) {
    TrayWindow window;
    window.shell->present = false;
    window.dlg.dispatchCommand(id::Minimize);
    ASSERT_TRUE(window.dlg.isMinimized());
    window.shell->present = true;
    // Nothing here calls the window after present turns true, so it has to ask the tray again by
    // itself. qWaitFor runs the event loop that this needs and gives it up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.dlg.IsTrayIconShown(); }, 3000));
    EXPECT_FALSE(window.dlg.isVisible());
    EXPECT_FALSE(window.dlg.isWaitingForTray());
}

TEST(TrayWindow, RestoredBeforeTheTrayCameItStaysOut) {
    TrayWindow window;
    window.shell->present = false;
    window.dlg.dispatchCommand(id::Minimize);
    // Restoring the window must end the wait for a tray; otherwise the window would vanish from
    // under the user once a tray appeared.
    window.dlg.showNormal();
    window.shell->present = true;
    // Gives an attempt still pending from the minimising time to come up and show the icon, which
    // the checks below would then catch.
    QTest::qWait(1200);
    EXPECT_FALSE(window.dlg.IsTrayIconShown());
    EXPECT_TRUE(window.dlg.isVisible());
    EXPECT_FALSE(window.dlg.isWaitingForTray());
}

// The window comes back only once the tray has let go of the icon. If the removal is refused, the
// window stays hidden and the icon stays shown, so the two states still match and the icon can be
// used again.
TEST(TrayWindow, DoubleClickBringsTheWindowBackOnlyWhenTheIconWentAway) {
    for (const bool acceptRemove : {true, false}) {
        SCOPED_TRACE(acceptRemove ? "icon removed" : "tray refuses the removal");
        TrayWindow window;
        window.putIntoTray();
        window.shell->acceptRemove = acceptRemove;
        window.shell->send(1, TrayMouse::LeftDown);
        EXPECT_TRUE(window.shell->calls.empty()) << "a single click does nothing";
        window.shell->send(1, TrayMouse::LeftDoubleClick);
        EXPECT_EQ(window.shell->calls, Calls{"remove"});
        EXPECT_EQ(window.dlg.isVisible(), acceptRemove);
        EXPECT_EQ(window.dlg.IsTrayIconShown(), !acceptRemove);
    }
}

TEST(TrayWindow, RightButtonOpensShowAndCloseAtThePointerWithShowDefaultAfterwards) {
    TrayWindow window;
    window.putIntoTray();
    // Puts the pointer at a known place, so that the menu's position can be compared with it.
    QCursor::setPos(300, 200);
    struct Seen {
        QStringList items;
        QString defaultItem;
        QPoint at;
    };
    std::vector<Seen> seen;
    // Has to be armed before the mouse report is sent: the timer fires while the menu is open,
    // notes what it shows and closes it, which lets send() return. An ASSERT inside the timer ends
    // just that callback, so the size check on seen is what stops the test if a menu did not open.
    auto closeNextMenu = [&] {
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            Seen s;
            for (QAction* item : menu->actions()) s.items << item->text();
            s.defaultItem = menu->defaultAction() ? menu->defaultAction()->text() : QString();
            s.at = menu->pos();
            seen.push_back(s);
            menu->close();
        });
    };
    closeNextMenu();
    window.shell->send(1, TrayMouse::RightDown);
    // The second round uses the other report that opens the menu. It finds "Show" as default item,
    // which the first showing did not have yet.
    closeNextMenu();
    window.shell->send(1, TrayMouse::ContextMenu);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].items, QStringList({"Next Wallpaper", "Pause", "Show", "Close"}));
    EXPECT_EQ(seen[0].defaultItem, "") << "no default at the first showing";
    EXPECT_EQ(seen[1].defaultItem, "Show");
    EXPECT_EQ(seen[0].at, QPoint(300, 200));
    // Opening and dismissing the menu neither removes nor refreshes the icon.
    EXPECT_TRUE(window.shell->calls.empty());
}

TEST(TrayWindow, ShowBringsTheWindowBackAndTakesTheIconDown) {
    TrayWindow window;
    window.putIntoTray();
    window.dlg.dispatchCommand(id::TrayShow);
    EXPECT_TRUE(window.dlg.isVisible());
    EXPECT_FALSE(window.dlg.isMinimized());
    EXPECT_EQ(window.shell->calls, Calls{"remove"});
    EXPECT_FALSE(window.dlg.IsTrayIconShown());
}

TEST(TrayWindow, CloseWithABadFieldStaysInTheTrayAndSaysWhy) {
    TrayWindow window;
    auto* minutes = window.dlg.item<QLineEdit>(id::Minutes);
    minutes->setMaxLength(32767);  // as a paste of more text would arrive
    // The first whole number past the range of 0 to 99 that the message names.
    minutes->setText("100");
    // Going into the tray works with the bad value still in the field; it is the close that checks
    // it.
    window.putIntoTray();
    // Created right before the close, so the single text it holds comes from that command.
    ModalWatcher watcher;
    window.dlg.dispatchCommand(id::TrayClose);
    ASSERT_EQ(watcher.texts().size(), 1);
    EXPECT_EQ(watcher.texts().front().toStdString(), "Enter a whole number between 0 and 99.");
    EXPECT_FALSE(window.dlg.isVisible()) << "stays hidden";
    EXPECT_TRUE(window.dlg.IsTrayIconShown()) << "with its icon";
    EXPECT_TRUE(window.shell->calls.empty());
}

TEST(TrayWindow, CloseEndsWithOkSavesTheListAndTakesTheIconDown) {
    const std::string list = PrivateHome::programDir() + "/list.ini";
    std::filesystem::remove(list);
    TrayWindow window;
    // Removed a second time in case building the window wrote a list, so that the file found at
    // the end comes from the steps after this one.
    std::filesystem::remove(list);
    window.putIntoTray();
    window.dlg.dispatchCommand(id::TrayClose);
    EXPECT_EQ(window.dlg.result(), framework::IDOK);
    EXPECT_EQ(window.shell->calls, Calls{"remove"});
    EXPECT_TRUE(std::filesystem::exists(list));
}

// The icon was not shown, so ending the dialog must not ask the tray to remove it.
TEST(TrayWindow, EndingWhileVisibleAsksNothingOfTheTray) {
    TrayWindow window;
    window.dlg.EndDialog(framework::IDCANCEL);
    EXPECT_TRUE(window.shell->calls.empty());
}
