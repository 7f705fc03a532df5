// The commands of the window that end it, show the About and Options boxes, open
// help and the log, take back list changes, and reach the menus from the keyboard:
// through the real dialog, a private home and the bare X11 desktop of a private Xvfb.
#include "res/ResourceIds.h"
#include "support/FileDialogDriver.h"
#include "support/ListContents.h"
#include "support/ModalWatcher.h"
#include "support/OpenDialog.h"
#include "support/PrivateHome.h"
#include "support/RecordingTrayShell.h"
#include "engine/IniFile.h"
#include "platform/Registry.h"
#include "ui/AboutDlg.h"
#include "ui/OptionsDlg.h"
#include "ui/WallpaperDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>

using testsupport::FileDialogDriver;
using testsupport::ModalWatcher;
using testsupport::OpenDialog;
using testsupport::PrivateHome;
using testsupport::readFile;
using testsupport::writeFile;
using ui::CWallpaperDlg;
using Items = std::vector<std::string>;

namespace {

namespace id = res::ids;

// The home is shared, but each OpenDialog writes list.ini and ini.ini afresh before it creates its
// window, so no test starts from the list of an earlier one.
const auto* const kHome = testing::AddGlobalTestEnvironment(new PrivateHome);


std::string programFile(const char* name) { return PrivateHome::programDir() + "/" + name; }

// The window with a tray of its own making, on the bare X11 desktop of the private Xvfb.
const OpenDialog::Setup kRecorded{.recordTray = true, .desktop = "x11"};

/// Answers the next modal dialog of type T: `answer` gets it while it runs.
template <typename T>
class NextDialog {
public:
    // Build it before the command that opens the dialog. That command returns only when the dialog
    // ends, so the answer has to come from this timer, which ticks inside the dialog's own event
    // loop. The answer must also end the dialog, or the command never returns.
    explicit NextDialog(std::function<void(T&)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // A modal widget of another type gives null here and is left alone, so a ModalWatcher
            // can run at the same time.
            if (!dialog || seen_) return;
            // Set before the answer runs, because the answer may process events and let the timer
            // tick again while the dialog is still active.
            seen_ = true;
            answer_(*dialog);
        });
        timer_.start();
    }
    bool seen() const { return seen_; }

private:
    std::function<void(T&)> answer_;
    QTimer timer_;
    bool seen_ = false;
};

/// The popup menu open now, or null.
QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// A null argument removes the value, so that a test can start from a missing one. A failed ASSERT
// leaves only this helper; the calling test goes on.
void setDesktopStyle(const char* style, const char* tile) {
    platform::RegKey key;
    ASSERT_EQ(platform::Registry::instance().openKey(platform::RegRoot::CurrentUser, platform::kDesktopKey,
                                                     platform::regaccess::ReadWrite, key),
              platform::RegStatus::Success);
    for (const auto& [name, value] : {std::pair{"WallpaperStyle", style}, {"TileWallpaper", tile}}) {
        if (value) ASSERT_EQ(key.setValue(name, value), platform::RegStatus::Success);
        else (void)key.deleteValue(name);
    }
}

std::pair<std::string, std::string> desktopStyle() {
    platform::RegKey key;
    (void)platform::Registry::instance().openKey(platform::RegRoot::CurrentUser, platform::kDesktopKey,
                                                 platform::regaccess::Read, key);
    // A missing value reads as "-", which differs from every value the tests store.
    return {key.readString("WallpaperStyle").value_or("-"), key.readString("TileWallpaper").value_or("-")};
}

}  // namespace

TEST(MenuKeys, TheMenuBarOpensFromTheKeyboard) {
    struct Case {
        const char* name;
        // The keys go to the top-level window and not to a chosen widget, so Qt's own focus and
        // shortcut handling decides who gets them.
        std::function<void(QWindow*)> keys;
        const char* menu;
    };
    // Alt+F is not among these keys: it presses the button that empties the list, as the first
    // ListUndo test shows. The File menu is reached with F10, or with Alt alone and then Return.
    const Case cases[] = {
        {"Alt+A", [](QWindow* w) { QTest::keyClick(w, Qt::Key_A, Qt::AltModifier); }, "&Actions"},
        {"Alt+T", [](QWindow* w) { QTest::keyClick(w, Qt::Key_T, Qt::AltModifier); }, "&Tools"},
        {"Alt+H", [](QWindow* w) { QTest::keyClick(w, Qt::Key_H, Qt::AltModifier); }, "&Help"},
        {"F10", [](QWindow* w) { QTest::keyClick(w, Qt::Key_F10); }, "File"},
        {"Alt alone, then Return", [](QWindow* w) {
             QTest::keyClick(w, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyClick(w, Qt::Key_Return);
         }, "File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, so no open menu or keyboard focus carries over. The single
        // entry is there to be lost if a key reaches a button.
        OpenDialog open({.listIni = "/pics/a.jpg\r\n", .recordTray = true, .desktop = "x11"});
        open.activate();
        c.keys(open.dlg.windowHandle());
        // A menu may open only after the key call has returned, so events are processed for up to
        // two seconds until a popup is there.
        ASSERT_TRUE(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        EXPECT_EQ(openMenu()->title().toStdString(), c.menu);
        openMenu()->close();
        EXPECT_EQ(open.items(), Items{"/pics/a.jpg"}) << "no key reached a button";
    }
}

TEST(ListUndo, AltFThenCtrlZGivesTheListBack) {
    OpenDialog open(kRecorded.withList({"/pics/a.jpg", "/pics/b.jpg", "/pics/c.jpg"}, 1));
    open.activate();
    QWindow* window = open.dlg.windowHandle();
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);  // by habit, for the File menu
    // The button may act a moment after the key call returns. Ctrl+Z must not be sent before the
    // list is empty, or there would be nothing to take back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.items().empty(); }, 2000)) << "the button empties the list";
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(open.items(), (Items{"/pics/a.jpg", "/pics/b.jpg", "/pics/c.jpg"}));
    EXPECT_EQ(open.selected(), 1) << "and its selection";

    open.dlg.EndDialog(framework::IDCANCEL);
    // Read only after the window has ended: the file must hold the restored list, not the emptied
    // one.
    EXPECT_EQ(readFile(programFile("list.ini")), "/pics/a.jpg\r\n/pics/b.jpg\r\n/pics/c.jpg\r\n");
}

TEST(ListUndo, EachChangeComesBackInTurnAndOnlyTheLastTwenty) {
    testsupport::TempDir lists;
    writeFile(lists / "other.trv", "/x.jpg\r\n");
    // Held by pointer because the second half of the test needs a different window with its own
    // starting list.
    auto open = std::make_unique<OpenDialog>(kRecorded.withList({"a", "b", "c"}, 2));
    // Finds the menu item by the command id kept in its data, and looks it up on each call, since
    // the item belongs to whichever window is open at the time.
    auto undoItem = [&] {
        for (QAction* action : open->dlg.menuBar()->findChildren<QAction*>())
            if (action->data().toInt() == id::MenuUndoList) return action;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(undoItem(), nullptr);
    EXPECT_FALSE(undoItem()->isEnabled()) << "nothing to take back yet";
    EXPECT_EQ(undoItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

    // Leaves a and b, with the selection moved to b at index 1; the second step back below expects
    // just that.
    open->dlg.dispatchCommand(id::DeleteFile);  // c
    // The driver is in place before the load command, which waits in the file dialog. Returning
    // true accepts the dialog with the typed name.
    FileDialogDriver load([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(lists.path()));
        FileDialogDriver::typeFileName(d, "other.trv");
        return true;
    });
    open->dlg.dispatchCommand(id::MenuLoadList);
    ASSERT_EQ(open->items(), Items{"/x.jpg"});
    open->dlg.dispatchCommand(id::MenuNewList);
    // Clearing an empty list must not count as a change. If it did, the first undo below would
    // give an empty list instead of /x.jpg.
    open->dlg.dispatchCommand(id::ClearList);  // already empty: nothing to remember
    EXPECT_TRUE(undoItem()->isEnabled());

    // Three changes were remembered: the deletion, the load and the new list. They come back
    // latest first: /x.jpg with nothing selected, then a and b with 1 selected, then a, b and c
    // with 2 selected.
    const struct {
        Items items;
        int selected;
    } back[] = {{{"/x.jpg"}, -1}, {{"a", "b"}, 1}, {{"a", "b", "c"}, 2}};
    for (const auto& want : back) {
        undoItem()->trigger();
        EXPECT_EQ(open->items(), want.items);
        EXPECT_EQ(open->selected(), want.selected);
    }
    EXPECT_FALSE(undoItem()->isEnabled());
    // Sent as a command because triggering a disabled menu item does nothing in Qt; this way the
    // handler itself meets an empty history.
    open->dlg.dispatchCommand(id::MenuUndoList);
    EXPECT_EQ(open->items(), (Items{"a", "b", "c"})) << "nothing more to take back";

    Items many;
    for (int i = 0; i < 25; ++i) many.push_back("p" + std::to_string(i));
    // The old window goes first. Assignment alone would build the new one while the old still
    // lived over the same program folder.
    open.reset();
    open = std::make_unique<OpenDialog>(kRecorded.withList(many, 0));
    // The selection starts at 0 and each deletion takes the first entry left, so they go in the
    // order p0, p1 and so on up to p24.
    for (int i = 0; i < 25; ++i) open->dlg.dispatchCommand(id::DeleteFile);
    ASSERT_EQ(open->items(), Items{});
    for (int i = 0; i < 25; ++i) open->dlg.dispatchCommand(id::MenuUndoList);
    // Of 25 undos the first 20 bring back p24 down to p5. The steps for p0 to p4 were pushed out
    // by later ones, so the last five undos change nothing and the list is p5 to p24.
    EXPECT_EQ(open->items(), Items(many.begin() + 5, many.end())) << "the last 20 deletions come back";
}

// Both commands have to pass the same check of the fields before the window may end.
TEST(Ending, ExitAndCloseWaitForAGoodFieldThenSaveAndEnd) {
    for (const int command : {id::MenuExit, id::CloseProgram}) {
        SCOPED_TRACE(command);
        OpenDialog open(kRecorded.withList({"/pics/a.jpg", "/pics/b.jpg"}, 0));
        open.dlg.dispatchCommand(id::ModeInterval);  // the interval mode, where the fields can be edited
        auto* minutes = open.dlg.item<QLineEdit>(id::Minutes);
        minutes->setText("ab");
        {
            // The watcher lives only for the bad value and closes the one message expected. The
            // second attempt, with 5 in the field, must end the window without a box.
            ModalWatcher watcher;
            open.dlg.dispatchCommand(command);
            ASSERT_EQ(watcher.texts().size(), 1);
            EXPECT_EQ(watcher.texts().front(), "Enter a whole number.");
        }
        EXPECT_TRUE(open.dlg.isVisible()) << "the program goes on";
        // A result of 0 means that the dialog has not ended; OpenDialog's destructor relies on the
        // same sign.
        EXPECT_EQ(open.dlg.result(), 0);

        minutes->setText("5");
        open.dlg.dispatchCommand(command);
        EXPECT_FALSE(open.dlg.isVisible());
        EXPECT_EQ(open.dlg.result(), framework::IDOK);
        EXPECT_EQ(readFile(programFile("list.ini")), "/pics/a.jpg\r\n/pics/b.jpg\r\n");
    }
}

TEST(Ending, OkWithTheIconAlreadyInTheTrayAddsNoSecondIcon) {
    OpenDialog open(kRecorded);
    open.dlg.dispatchCommand(id::Minimize);
    ASSERT_TRUE(open.dlg.IsTrayIconShown());
    // Shown directly, not through the tray, so the icon stays up and the next Minimize finds it
    // already there.
    open.dlg.show();  // shown again with the icon still up
    open.dlg.dispatchCommand(id::Minimize);
    EXPECT_FALSE(open.dlg.isVisible());
    // Comparing the whole record rules out a second add and also a modify or remove in between.
    EXPECT_EQ(open.shell->calls, std::vector<std::string>{"add"});
}

TEST(About, ShowsTheVersionAndClosesWithReturnFromTheMenuAndTheWindowMenu) {
    OpenDialog open(kRecorded);
    // Found by its text once and used later; it belongs to the window's own menu, so it stays
    // valid while open lives.
    QAction* windowMenuItem = nullptr;
    for (QAction* item : open.dlg.GetSystemMenu()->actions())
        if (item->text() == "&About Wallpaper...") windowMenuItem = item;
    ASSERT_NE(windowMenuItem, nullptr);
    EXPECT_TRUE(windowMenuItem->isEnabled());

    for (const bool fromWindowMenu : {false, true}) {
        SCOPED_TRACE(fromWindowMenu ? "window menu" : "Help menu");
        // Filled while the box runs and checked afterwards, since the box need not exist any more
        // once the command has returned.
        QStringList texts;
        QString tooltip;
        NextDialog<ui::CAboutDlg> about([&](ui::CAboutDlg& box) {
            EXPECT_EQ(box.windowTitle(), "About...");
            for (QLabel* label : box.findChildren<QLabel*>())
                if (!label->text().isEmpty()) texts << label->text();
            tooltip = box.m_btnOK.button()->toolTip();
            EXPECT_TRUE(box.m_btnOK.button()->isDefault());
            // Return on the default button ends the box, which lets the command below return.
            QTest::keyClick(box.m_btnOK.button(), Qt::Key_Return);
        });
        if (fromWindowMenu) windowMenuItem->trigger();
        else open.dlg.dispatchCommand(id::MenuAbout);
        ASSERT_TRUE(about.seen());
        // Stops the test before front() if no text was collected. Labels without text were passed
        // over, so four counts only those that say something.
        ASSERT_EQ(texts.size(), 4);
        EXPECT_EQ(texts.front(), "Trevanic Version 1.3");
        EXPECT_EQ(tooltip, "Close Box");
        EXPECT_TRUE(open.dlg.isVisible()) << "the main window stays";
    }
}

TEST(Options, OpensOnTheStoredStyle) {
    struct Case {
        const char* style;  // null: the value is missing
        const char* tile;
        const char* shown;
    };
    // Tile at 1 wins whatever the style says, as 2/1 shows. Otherwise style 0 is Center, and 2, 10
    // or a missing style is Strech. A missing tile value counts as not tiled.
    const Case cases[] = {
        {"2", "0", "Strech"}, {"0", "1", "Tile"},  {"2", "1", "Tile"},  {"0", "0", "Center"},
        {"10", "0", "Strech"}, {"0", nullptr, "Center"}, {nullptr, nullptr, "Strech"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style ? c.style : "missing") + "/" + (c.tile ? c.tile : "missing"));
        setDesktopStyle(c.style, c.tile);
        ui::COptionsDlg options;
        // Create() opens the box without a modal loop, so the test can look at its controls
        // directly and must end it itself.
        options.Create();
        ASSERT_NE(options.m_cboStyle, nullptr);
        EXPECT_EQ(options.m_cboStyle->currentText().toStdString(), c.shown);
        QStringList items;
        for (int i = 0; i < options.m_cboStyle->count(); ++i) items << options.m_cboStyle->itemText(i);
        // The order and the spelling are both fixed here; other tests find their choice by these
        // texts.
        EXPECT_EQ(items, (QStringList{"Center", "Tile", "Strech"}));
        EXPECT_EQ(options.m_btnOK.button()->toolTip(), "Save Settings");
        EXPECT_FALSE(options.m_btnCancel.button()->toolTip().isEmpty());
        options.EndDialog(framework::IDCANCEL);
    }
}

namespace {
// A picture of one colour, for changes that must succeed.
bool writeSeaBluePng(const std::string& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(10, 120, 200));
    return image.save(QString::fromStdString(path), "PNG");
}
}  // namespace

TEST(Options, OkWritesTheStyleAndSetsTheWallpaperAgainCancelWritesNothing) {
    testsupport::TempDir pics;
    const std::string png = pics / "sea.png";
    ASSERT_TRUE(writeSeaBluePng(png, 40, 30));

    struct Case {
        const char* name;
        bool selected;
        // Chosen by the text in the box, so the cases do not depend on an index.
        const char* choose;  // null: Cancel
        std::pair<std::string, std::string> stored;
        bool logged;
    };
    // Tile is stored as style 0 and tile 1, Center as 0 and 0, Strech as 2 and 0. Without a
    // selected image the style is still stored, but there is no picture to set again and so no log
    // line.
    const Case cases[] = {
        {"Tile and OK", true, "Tile", {"0", "1"}, true},
        {"Center and OK", true, "Center", {"0", "0"}, true},
        {"OK with no image selected", false, "Strech", {"2", "0"}, false},
        {"Cancel", true, nullptr, {"9", "9"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 9 and 9 match none of the choices, so any write shows; after Cancel they must still be
        // there.
        setDesktopStyle("9", "9");
        // A new window empties log.txt, so each case finds only its own line there.
        OpenDialog open(kRecorded.withList({png}, c.selected ? 0 : -1));
        NextDialog<ui::COptionsDlg> options([&](ui::COptionsDlg& dlg) {
            if (!c.choose) {
                // Escape goes to the style box, whose list is closed, and passes from there to the
                // dialog as Cancel.
                QTest::keyClick(dlg.m_cboStyle, Qt::Key_Escape);
                return;
            }
            dlg.m_cboStyle->setCurrentIndex(dlg.m_cboStyle->findText(c.choose));
            QTest::keyClick(dlg.m_btnOK.button(), Qt::Key_Return);
        });
        open.dlg.dispatchCommand(id::MenuOptions);
        ASSERT_TRUE(options.seen());
        EXPECT_EQ(desktopStyle(), c.stored);
        const std::string log = readFile(programFile("log.txt"));
        EXPECT_EQ(log, c.logged ? "Wallpaper succesfuly : " + png + "\n" : "");
    }
}

TEST(Options, AStyleThatCannotBeStoredIsSaidAndThePictureSetAgainAsItWas) {
    testsupport::TempDir pics;
    const std::string png = pics / "sea.png";
    ASSERT_TRUE(writeSeaBluePng(png, 8, 8));
    // A folder where the settings file should be: nothing can be written there.
    const std::string hive = std::string(std::getenv("XDG_CONFIG_HOME")) + "/trevanic/user.reg";
    // Earlier tests have stored settings in a file of this name; it must go before a folder can
    // take its place.
    std::filesystem::remove_all(hive);
    std::filesystem::create_directories(hive);

    OpenDialog open(kRecorded.withList({png}, 0));
    // Two watchers share the event loop: this one closes only message boxes, the next answers only
    // the options box, so neither takes the other's dialog.
    ModalWatcher watcher;
    NextDialog<ui::COptionsDlg> options([&](ui::COptionsDlg& dlg) {
        dlg.m_cboStyle->setCurrentIndex(dlg.m_cboStyle->findText("Tile"));
        QTest::keyClick(dlg.m_btnOK.button(), Qt::Key_Return);
    });
    open.dlg.dispatchCommand(id::MenuOptions);
    // Done before the checks, since a failing ASSERT leaves the test at once and would keep the
    // settings blocked for the tests after it.
    std::filesystem::remove_all(hive);
    ASSERT_TRUE(options.seen());
    ASSERT_EQ(watcher.texts().size(), 1);
    EXPECT_EQ(watcher.texts().front(),
              "The new wallpaper style was not stored: the change could not be saved. The wallpaper keeps the style "
              "it had.");
    // The log line shows that the picture was applied although its new style could not be kept.
    EXPECT_EQ(readFile(programFile("log.txt")), "Wallpaper succesfuly : " + png + "\n") << "set again all the same";
}

TEST(Help, AMissingPageOrViewerIsSaidOnTheStatusLine) {
    // The test program has no help page beside it.
    OpenDialog open(kRecorded);
    open.dlg.dispatchCommand(id::MenuHelp);
    EXPECT_EQ(open.statusLine(), "Help cannot be shown: TrevanicHelp.html is not installed with the program");
}

TEST(ViewLog, AViewerOfTheMachineSettingsGetsTheLogsPath) {
    // A relative name is a viewer in the program folder, wherever the process runs.
    struct Case {
        const char* name;
        std::string folder;      // where the viewer is
        std::string registered;  // how the machine settings name it
    };
    testsupport::TempDir tools, elsewhere;
    const Case cases[] = {
        {"an absolute name", tools.path(), tools / "my viewer"},
        {"a name relative to the program folder", programFile("viewers"), "viewers/my viewer"},
    };
    // The process runs in an empty folder, so the relative name can only be found from the program
    // folder.
    const testsupport::CurrentFolder inElsewhere(elsewhere.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(c.folder);
        // The space in the name is part of the test: the path must reach the system as one word,
        // not be split into a program and an argument.
        const std::string viewer = c.folder + "/my viewer", record = tools / "argv";
        // Both cases write to the same record. An old one would satisfy the wait below before the
        // new viewer had run.
        std::filesystem::remove(record);
        // A small shell script plays the viewer: it writes its own path and then each argument on
        // a line of its own, so the record shows exactly how it was called.
        writeFile(viewer, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n");
        ::chmod(viewer.c_str(), 0755);
        // The private home sets XDG_CONFIG_DIRS to its etc folder, which is where the machine
        // settings are looked for.
        const std::string etc = PrivateHome::home() + "/etc/trevanic";
        std::filesystem::create_directories(etc);
        writeFile(etc + "/machine.reg",
                  "Windows Registry Editor Version 5.00\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSWinWrite.wpc\\Clients]\r\n"
                  "\"" + c.registered + "\"=\"\"\r\n");
        // The registry takes its locations at first use and may have been made already, so it is
        // dropped after the file is written and before the window opens.
        platform::Registry::resetInstanceForTesting();

        {
            OpenDialog open(kRecorded);
            open.dlg.dispatchCommand(id::ViewLog);
            // The viewer is a separate process and may finish after the command returns. The shell
            // creates the record before it writes to it, so the wait asks for content and not just
            // for the file.
            ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record) && !readFile(record).empty(); }, 5000));
            // Three lines: the viewer's full path, even when it was registered by a relative name,
            // then -open, then the full path of the log.
            EXPECT_EQ(readFile(record), viewer + "\n-open\n" + programFile("log.txt") + "\n");
            EXPECT_EQ(open.statusLine(), "");
        }
        // Removing the file is not enough; the registry is dropped again as well, so that later
        // tests do not see this viewer.
        std::filesystem::remove(etc + "/machine.reg");
        platform::Registry::resetInstanceForTesting();
    }
    // This folder lies in the shared program folder, unlike the temporary ones, which remove
    // themselves.
    std::filesystem::remove_all(programFile("viewers"));
}
