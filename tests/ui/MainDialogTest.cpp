/*
 * Compares the main window with a table of its controls, and checks how its fields, list, buttons
 * and start-up behave, using a real dialog that each test opens for itself. The table follows the
 * controlIndex property of the live widgets, so one test can match the two entry by entry and
 * another can walk the focus chain against the same order. The later tests drive the dialog
 * through UpdateData, dispatchCommand, accept or events sent straight to a widget, then look at
 * widgets, message boxes or files. The home environment is registered once for the whole run, so
 * the start-up test writes the log it needs before it opens the window.
 */
#include "framework/Application.h"
#include "framework/ListItems.h"
#include "platform/SystemColors.h"
#include "res/ResourceIds.h"
#include "support/ModalWatcher.h"
#include "support/OpenDialog.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"
#include "engine/IniFile.h"
#include "ui/WallpaperDlg.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using testsupport::ModalWatcher;
using testsupport::OpenDialog;
using testsupport::readFile;
using ui::CWallpaperDlg;

namespace {

namespace id = res::ids;
using testsupport::PrivateHome;
// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering it from a
// static initialiser puts it in place before the tests run; the constant itself exists only to
// make that call happen.
const auto* const kHome = testing::AddGlobalTestEnvironment(new PrivateHome);

// HotEdit is kept apart from Edit so that the countdown fields must be the window's own edit
// class, while the status line only has to be a line edit.
enum class Kind { Push, Group, List, Edit, HotEdit, Label, Check, Radio };

// Each cast gives a null pointer when the widget is of another class, and the pointer turns into
// the bool result. Derived classes pass as well, so a kind means "at least this class".
bool isKind(QWidget* w, Kind kind) {
    switch (kind) {
        case Kind::Push: return qobject_cast<QPushButton*>(w);
        case Kind::Group: return qobject_cast<QGroupBox*>(w);
        case Kind::List: return qobject_cast<QListWidget*>(w);
        case Kind::Edit: return qobject_cast<QLineEdit*>(w);
        case Kind::HotEdit: return qobject_cast<controls::CHotEdit*>(w);
        case Kind::Label: return qobject_cast<QLabel*>(w);
        case Kind::Check: return qobject_cast<QCheckBox*>(w);
        case Kind::Radio: return qobject_cast<QRadioButton*>(w);
    }
    // Reached only with a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new kind is added without its case.
    return false;
}

// The abstract button covers push buttons, check boxes and radio buttons in one cast. Lists and
// line edits fall through to an empty string, which is why their table entries carry an empty
// caption.
QString captionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

// Position and size are in dialog units, not pixels. An id of -1 is shared by several group boxes
// and labels, so an entry is identified by its place in the table and not by its id; moving an
// entry breaks the match with the live control.
struct Expected {
    int id;
    Kind kind;
    const char* caption;
    int x, y, cx, cy;
    bool tabStop;
};

// The window as it is meant to look, control by control, in tab order.
const Expected kControls[] = {
    {id::SetWallpaper, Kind::Push, "Set \n&Wallpaper", 269, 186, 63, 24, true},
    {id::SetBlankWallpaper, Kind::Push, "Set B&lank \nWallpaper", 269, 216, 63, 24, true},
    {-1, Kind::Group, "Wallpaper Actions", 254, 173, 93, 74, false},
    {id::InsertImages, Kind::Push, "Insert \n&Image Files", 16, 201, 63, 24, true},
    {id::DeleteFile, Kind::Push, "&Delete \nFile", 156, 216, 63, 24, true},
    {id::ClearList, Kind::Push, "Clear \n&File List", 156, 186, 63, 24, true},
    {id::MoveUp, Kind::Push, "&Up", 85, 186, 63, 24, true},
    {id::MoveDown, Kind::Push, "D&own", 85, 216, 63, 24, true},
    {-1, Kind::Group, "Image File Actions", 7, 173, 225, 74, false},
    {id::FileList, Kind::List, "", 13, 13, 214, 124, true},
    {-1, Kind::Group, "File List", 8, 5, 224, 161, false},
    {id::Seconds, Kind::HotEdit, "", 320, 62, 24, 14, true},
    {id::Minutes, Kind::HotEdit, "", 320, 76, 24, 14, true},
    {id::Hours, Kind::HotEdit, "", 320, 91, 24, 14, true},
    {id::SecondsUp, Kind::Push, "", 346, 62, 13, 7, true},
    {id::SecondsDown, Kind::Push, "", 346, 69, 13, 7, true},
    {id::MinutesUp, Kind::Push, "", 346, 77, 13, 7, true},
    {id::MinutesDown, Kind::Push, "", 346, 84, 13, 7, true},
    {id::HoursUp, Kind::Push, "", 346, 92, 13, 7, true},
    {id::HoursDown, Kind::Push, "", 346, 99, 13, 7, true},
    {id::Start, Kind::Push, "&Start", 380, 56, 63, 24, true},
    {id::Remaining, Kind::Label, "00:00:00", 386, 97, 50, 9, false},
    {id::RemainingLabel, Kind::Label, "Time Remaining :", 386, 88, 55, 8, false},
    {-1, Kind::Group, "", 254, 43, 205, 73, false},
    {id::CloseAfter, Kind::Check, "Close Program After", 362, 129, 86, 8, true},
    {id::CloseAfterLabel, Kind::Label, "Changing Wallpaper", 372, 137, 70, 8, false},
    {-1, Kind::Group, "", 254, 120, 205, 37, false},
    {id::ModeInterval, Kind::Radio, "Select Time Interval", 260, 50, 86, 8, false},
    {id::ModeEveryStart, Kind::Radio, "Change the", 260, 129, 82, 8, false},
    {-1, Kind::Label, "Wallpaper Every Time You Log In", 272, 137, 72, 15, false},
    {id::Minimize, Kind::Push, "O&K", 383, 186, 63, 24, true},
    {-1, Kind::Group, "Wallpaper Delay", 244, 4, 224, 162, false},
    {id::SecondsLabel, Kind::Label, "Seconds :", 284, 64, 32, 9, false},
    {id::MinutesLabel, Kind::Label, "Minutes  :", 284, 80, 32, 9, false},
    {id::HoursLabel, Kind::Label, "Hours     :", 284, 94, 32, 9, false},
    {id::Stop, Kind::Push, "Sto&p", 380, 56, 63, 24, true},
    {-1, Kind::Group, "", 384, 92, 55, 16, false},
    {-1, Kind::Group, "", 254, 17, 205, 21, false},
    {id::ModeNoDelay, Kind::Radio, "No Delay", 260, 24, 45, 10, false},
    {id::NoStartup, Kind::Check, "Don't run program at Start-Up", 338, 25, 112, 10, true},
    {-1, Kind::Group, "Program Actions", 367, 173, 93, 74, false},
    {id::CloseProgram, Kind::Push, "&Close", 383, 216, 63, 24, true},
    {id::ViewLog, Kind::Push, "View Log File", 162, 145, 62, 13, true},
    {id::Status, Kind::Edit, "", 15, 146, 136, 11, true},
};

// Takes only direct children of the client area that carry a controlIndex, which leaves out the
// inner widgets of composite controls and anything Qt adds by itself.
QList<QWidget*> controlsInTemplateOrder(const CWallpaperDlg& dlg) {
    QList<QWidget*> all;
    for (QWidget* w : dlg.clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("controlIndex").isValid()) all.push_back(w);
    // The order of a parent's children changes when one is raised or lowered, so the index decides
    // and not the order in which they were found.
    std::sort(all.begin(), all.end(), [](QWidget* a, QWidget* b) {
        return a->property("controlIndex").toInt() < b->property("controlIndex").toInt();
    });
    return all;
}

}  // namespace

// A control that is added, dropped or moved in the window needs the same change in kControls, at
// the same position.
TEST(MainDialog, EveryControlHasItsIdKindCaptionAndPlace) {
    OpenDialog open;
    const QList<QWidget*> controls = controlsInTemplateOrder(open.dlg);
    // Has to stop the test: the loop below indexes the live controls by table position and would
    // run past their end if there were fewer.
    ASSERT_EQ(controls.size(), static_cast<qsizetype>(std::size(kControls)));
    const auto units = open.dlg.baseUnits();
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const Expected& want = kControls[i];
        QWidget* have = controls[static_cast<qsizetype>(i)];
        // Counts from 1 and adds the id, because the id alone cannot tell the -1 entries apart.
        SCOPED_TRACE("control #" + std::to_string(i + 1) + " id " + std::to_string(want.id));
        EXPECT_EQ(have->property("controlId").toInt(), want.id);
        EXPECT_TRUE(isKind(have, want.kind)) << "have " << have->metaObject()->className();
        if (want.id != id::Remaining) {
            EXPECT_EQ(captionOf(have).toStdString(), want.caption);
        }
        // The expected pixels are worked out from the dialog's own base units, so the table holds
        // whatever size those units have on the machine.
        const QRect wantRect = framework::dialogUnitsToPixels(units, want.x, want.y, want.cx, want.cy);
        EXPECT_EQ(have->geometry(), wantRect);
        // Compares two truth values. A false tabStop rules out StrongFocus only, so a radio button
        // may still accept the focus under another policy.
        EXPECT_EQ(have->focusPolicy() == Qt::StrongFocus, want.tabStop);
    }
    EXPECT_EQ(captionOf(open.dlg.GetDlgItem(id::Remaining)), "00:00:00");
}

// The dialog's members must refer to the very widgets found by id, not to others of the same
// class; otherwise the code would read one field while the user types in another.
TEST(MainDialog, OwnControlsTakeOverTheListAndTheCountdownFields) {
    OpenDialog open;
    CWallpaperDlg& dlg = open.dlg;
    EXPECT_EQ(dlg.m_listFiles.widget(), dlg.GetDlgItem(id::FileList));
    const std::pair<controls::CHotEdit*, int> fields[] = {
        {dlg.m_editSeconds, id::Seconds}, {dlg.m_editMinutes, id::Minutes}, {dlg.m_editHours, id::Hours}};
    // Inside this loop "id" is the number from the pair and hides the namespace alias of the same
    // name.
    for (const auto& [field, id] : fields) {
        EXPECT_EQ(field, dlg.GetDlgItem(id));
        // The comparison above also passes when both sides are null, so this check guards the
        // maxLength call that follows.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->maxLength(), 2) << id;
    }
}

// Checks neighbouring pairs only, so the step from the last stop back to the first is not covered.
TEST(MainDialog, TabOrderFollowsTheTemplate) {
    OpenDialog open;
    QList<QWidget*> tabStops;
    for (QWidget* w : controlsInTemplateOrder(open.dlg))
        if (w->focusPolicy() == Qt::StrongFocus) tabStops.push_back(w);
    for (qsizetype i = 0; i + 1 < tabStops.size(); ++i) {
        // The focus chain also holds widgets that are not tab stops, and these are passed over.
        // After MoveDown, for example, the group box entry is skipped and FileList must come next.
        // The chain is a ring, so the walk ends at the latest on the widget it began with.
        QWidget* next = tabStops[i]->nextInFocusChain();
        while (next && next->focusPolicy() != Qt::StrongFocus) next = next->nextInFocusChain();
        EXPECT_EQ(next, tabStops[i + 1]) << "after control id " << tabStops[i]->property("controlId").toInt();
    }
}

TEST(MainDialog, WindowIsFixedWithMinimiseButNoMaximise) {
    OpenDialog open;
    CWallpaperDlg& dlg = open.dlg;
    EXPECT_EQ(dlg.windowTitle(), "Trevanic");
    const auto units = dlg.baseUnits();
    // 476 by 252 dialog units is the client area alone; the frame and the title bar are not part
    // of it.
    const QRect client = framework::dialogUnitsToPixels(units, 0, 0, 476, 252);
    EXPECT_EQ(dlg.clientArea()->size(), client.size());
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "no sizing border";
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dlg.windowIcon().isNull());
    // Start and Stop have the same rectangle in kControls, so only one of them may show at a time.
    // isVisible also needs the parents to be shown, so the check on Start proves that the window
    // itself is up.
    EXPECT_FALSE(dlg.GetDlgItem(id::Stop)->isVisible()) << "Stop starts hidden";
    EXPECT_TRUE(dlg.GetDlgItem(id::Start)->isVisible());
}

TEST(MainDialog, MenuBarHoldsEveryItem) {
    OpenDialog open;
    QStringList have;
    for (QAction* popup : open.dlg.menuBar()->actions()) {
        have << popup->text();
        // Flattens the menus into one list: two leading blanks mark an item below its popup and
        // "-" marks a separator. A single comparison then covers texts, order and nesting. Each
        // entry of the bar must have a menu, since it is followed without a check.
        for (QAction* item : popup->menu()->actions()) have << "  " + (item->isSeparator() ? "-" : item->text());
    }
    // "File" has no mnemonic: Alt+F is the "Clear File List" button's.
    const QStringList want = {"File",    "  New List",      "  Save List",   "  Load List",      "  -",
                              "  Exit",  "&Actions",        "  Insert Images", "  Delete File",  "  Move Up File",
                              "  Move Down File", "  Clear File List", "  -", "  Undo", "&Tools", "  Options",
                              "&Help",   "  Help",          "  -",           "  About..."};
    EXPECT_EQ(have, want);
}

TEST(MainDialog, ButtonsHaveTooltipsAndLightUpUnderThePointer) {
    OpenDialog open;
    CWallpaperDlg& dlg = open.dlg;
    const struct {
        int id;
        const char* tip;
    } tips[] = {{id::SetWallpaper, "Set Wallpaper"},          {id::SetBlankWallpaper, "Set Blank Wallpaper"},  {id::InsertImages, "Insert the Image Files"},
                {id::Minimize, "Minimize Program"},       {id::Stop, "Stop Wallpaper Timer"}, {id::Start, "Start Wallpaper Timer"},
                {id::DeleteFile, "Delete Selected File"},   {id::ClearList, "Clear File List"},      {id::CloseProgram, "Close Program"},
                {id::MoveUp, "Move Up Selected File"},  {id::MoveDown, "Move Down Selected File"}, {id::SecondsUp, "Increase"},
                {id::SecondsDown, "Decrease"},               {id::MinutesUp, "Increase"},             {id::MinutesDown, "Decrease"},
                {id::HoursUp, "Increase"},               {id::HoursDown, "Decrease"},             {id::ViewLog, "Press to view log file"}};
    for (const auto& t : tips) EXPECT_EQ(dlg.GetDlgItem(t.id)->toolTip().toStdString(), t.tip) << t.id;

    // Every button of the window is taken over, in the order the buttons are set up.
    for (ui::HoverButton* b : {&dlg.m_btnSetWallpaper, &dlg.m_btnSetBlank, &dlg.m_btnInsert, &dlg.m_btnDelete,
                               &dlg.m_btnClear, &dlg.m_btnMinimize, &dlg.m_btnClose, &dlg.m_btnStart, &dlg.m_btnStop,
                               &dlg.m_btnUp, &dlg.m_btnDown, &dlg.m_btnSecUp, &dlg.m_btnSecDown, &dlg.m_btnMinUp,
                               &dlg.m_btnMinDown, &dlg.m_btnHourUp, &dlg.m_btnHourDown, &dlg.m_btnViewLog})
        EXPECT_NE(b->button(), nullptr);

    // Under the pointer, also while another window is active: lighter face, green text.
    QPushButton* button = dlg.m_btnSetWallpaper.button();
    // Done before the face colour is read, because a widget's palette answers for its current
    // state and a disabled button may have another colour.
    button->setEnabled(true);
    // A precondition, not a result: in an active window the checks below would not show that the
    // highlight works without activation.
    ASSERT_FALSE(dlg.isActiveWindow());
    const QColor face = button->palette().color(QPalette::Button);
    EXPECT_EQ(dlg.m_btnSetWallpaper.currentBackground(), face);
    // The event is built and sent by hand, so the result does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(dlg.m_btnSetWallpaper.isHovered());
    EXPECT_EQ(dlg.m_btnSetWallpaper.currentBackground(),
              platform::toQColor(platform::hoverBackground(platform::fromQColor(face))));
    EXPECT_EQ(dlg.m_btnSetWallpaper.currentText(), QColor(0, 128, 0));
    QEvent leave(QEvent::Leave);
    // Leaving must bring back exactly the colour read at the start, so the hover colour may not
    // replace the stored face.
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(dlg.m_btnSetWallpaper.isHovered());
    EXPECT_EQ(dlg.m_btnSetWallpaper.currentBackground(), face);
}

// Each case opens its own dialog, so a refused value or a moved focus cannot carry over into the
// next one.
TEST(MainDialog, ReadingRefusesBadFieldsAndKeepsTheWindowOpen) {
    struct Case {
        const char* name;
        int field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"minutes above 99", id::Minutes, "100", "Enter a whole number between 0 and 99."},
        {"pasted letters in the seconds", id::Seconds, "ab", "Enter a whole number."},
        {"empty hours", id::Hours, "", "Enter a whole number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDialog open;
        CWallpaperDlg& dlg = open.dlg;
        dlg.dispatchCommand(id::ModeInterval);  // the interval mode, where the fields can be edited
        auto* edit = dlg.item<QLineEdit>(c.field);
        // With the usual limit of 2, setText would cut "100" down to "10", which is within 0 to
        // 99, and the refusal would not be reached.
        edit->setMaxLength(32767);  // as a paste of more text would arrive
        edit->setText(QString::fromLatin1(c.text));
        // Moves the focus off the field under test, so that finding it there at the end shows that
        // the refusal put it back.
        dlg.GetDlgItem(id::Status)->setFocus();

        // Must exist before accept is called, because the message box is modal and holds up the
        // call until something answers it.
        ModalWatcher watcher;
        dlg.accept();  // the standard OK: read, validate, then end
        // Stops the test when no message came, since front on an empty list is undefined.
        ASSERT_EQ(watcher.texts().size(), 1);
        EXPECT_EQ(watcher.texts().front().toStdString(), c.message);
        EXPECT_EQ(watcher.titles().front(), "Trevanic");
        EXPECT_TRUE(dlg.isVisible()) << "the window stays open";
        // Asks the dialog for its own focus child, which is remembered even while the window is
        // not the active one.
        EXPECT_EQ(dlg.focusWidget(), edit) << "the focus is on the bad field";
    }
}

// A round trip: values go from the widgets into the dialog's members, the widgets are spoiled, and
// the members are written out again. 99 is the highest number the range message allows, and the
// accented file name shows that text outside ASCII survives.
TEST(MainDialog, ExchangeReadsTheFieldsAndWritesBackWhatItRead) {
    OpenDialog open;
    CWallpaperDlg& dlg = open.dlg;
    auto* minutes = dlg.item<QLineEdit>(id::Minutes);
    auto* closeAfter = dlg.item<QCheckBox>(id::CloseAfter);
    auto* status = dlg.item<QLineEdit>(id::Status);
    const QString line = QString::fromUtf8("Wallpaper succesfuly : /pics/\xc3\xa9t\xc3\xa9.jpg");
    dlg.item<QLineEdit>(id::Seconds)->setText("7");
    minutes->setText("99");
    dlg.item<QLineEdit>(id::Hours)->setText("98");
    closeAfter->setChecked(true);
    status->setText(line);
    ASSERT_TRUE(dlg.UpdateData(true));

    // Overwrites every widget with something else. Without this step a write that did nothing
    // would pass, because the old contents would still be there.
    for (int field : {id::Seconds, id::Minutes, id::Hours}) dlg.item<QLineEdit>(field)->setText("1");
    closeAfter->setChecked(false);
    status->clear();
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.item<QLineEdit>(id::Seconds)->text(), "7");
    EXPECT_EQ(minutes->text(), "99");
    EXPECT_EQ(dlg.item<QLineEdit>(id::Hours)->text(), "98");
    EXPECT_TRUE(closeAfter->isChecked());
    EXPECT_EQ(status->text(), line);
    EXPECT_EQ(open.selected(), -1) << "no selection reads as none";
}

// The text read is "C:\pics\a.jpg" from row 3. Row 0 begins with that text and goes on with
// ".bmp", and row 2 differs from it only in case, so the rows tell a kept selection, a prefix
// match and an exact match apart.
TEST(MainDialog, WritingTheSelectionKeepsAFittingEntryElseTakesTheFirstThatBeginsWithIt) {
    OpenDialog open({.list = {"C:\\pics\\a.jpg.bmp", "C:\\pics\\b.jpg", "c:\\PICS\\A.JPG", "C:\\pics\\a.jpg",
                              "D:\\nowhere"},
                     .listPosition = 3});
    CWallpaperDlg& dlg = open.dlg;
    QListWidget* list = dlg.item<QListWidget>(id::FileList);
    ASSERT_TRUE(dlg.UpdateData(true));
    dlg.UpdateData(false);
    EXPECT_EQ(framework::selectedRow(*list), 3) << "a selected entry that fits keeps its place";

    // Row 1 does not begin with the text read earlier, so the search runs from the top and stops
    // at row 0, before it reaches the exact entry in row 3.
    framework::selectRow(*list, 1);
    dlg.UpdateData(false);
    EXPECT_EQ(framework::selectedRow(*list), 0) << "otherwise the first that begins with it";

    // Reads "D:\nowhere" and then deletes that row, which leaves the dialog holding a text that no
    // entry begins with.
    framework::selectRow(*list, 4);
    ASSERT_TRUE(dlg.UpdateData(true));
    dlg.dispatchCommand(id::DeleteFile);  // reads nothing: the text read stays "D:\\nowhere"
    framework::selectRow(*list, 0);
    dlg.UpdateData(false);
    EXPECT_EQ(framework::selectedRow(*list), 0) << "no match leaves the selection alone";
}

TEST(MainDialog, StartUsesTheProgramFolderWhereverItRunsAndEmptiesTheLog) {
    const std::string dir = PrivateHome::programDir();
    std::filesystem::create_directories(dir);
    // The log gets a line beforehand, so finding it empty later shows that the start cleared it.
    testsupport::writeFile(dir + "/log.txt", "a line of the last run\n");
    testsupport::TempDir elsewhere;
    // Declared after the temporary folder and therefore destroyed before it.
    const testsupport::CurrentFolder inElsewhere(elsewhere.path());

    OpenDialog open;
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path())) << "nothing is made in the current folder";
    // Checked apart from the contents, so that an absent log cannot be taken for an empty one.
    EXPECT_TRUE(std::filesystem::exists(dir + "/log.txt"));
    EXPECT_EQ(readFile(dir + "/log.txt"), "");
    EXPECT_TRUE(std::filesystem::exists(dir + "/ini.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/list.ini"));
    EXPECT_EQ(open.dlg.item<QLabel>(id::Remaining)->text(), "00:00:00");
    EXPECT_EQ(open.dlg.item<QLineEdit>(id::Status)->text(), "") << "an empty status line";
}

TEST(MainDialog, StartUpTimerRunsOnlyWithTheFlag) {
    // Overrides the one question the dialog's start asks about the command line, so both answers
    // can be tried in one process.
    struct FlaggedApp : framework::Application {
        bool flag;
        explicit FlaggedApp(bool f) : flag(f) {}
        bool startedWithFlagC() const override { return flag; }
    };
    for (const bool flag : {false, true}) {
        // Created before the dialog, so that it is in place when the dialog starts, and destroyed
        // after it.
        FlaggedApp app(flag);
        OpenDialog open;
        EXPECT_EQ(open.dlg.isTimerRunning(2), flag);
        if (flag) {
            // qWait keeps the event loop running, so the timer can fire. By the end of the 700 ms
            // it must have ticked and stopped itself.
            QTest::qWait(700);
            EXPECT_FALSE(open.dlg.isTimerRunning(2)) << "the start-up tick happens once";
        }
    }
}
