// The window used with the keyboard alone: Tab, the arrow keys, Space and the file dialog's own
// keys choose each mode, start and stop a countdown, insert a picture and set it, on the bare
// X11 desktop of a private Xvfb. Tab's order itself is held by MainDialogTest.
#include "res/ResourceIds.h"
#include "support/FileDialogDriver.h"
#include "support/CountdownWindow.h"
#include "support/OpenDialog.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using testsupport::FileDialogDriver;
using testsupport::OpenDialog;
using testsupport::PrivateHome;

namespace {

namespace id = res::ids;

const auto* const kHome = testing::AddGlobalTestEnvironment(new PrivateHome);

int focusedId() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->property("controlId").toInt() : 0;
}

/// Presses Tab until control `target` has the focus; the Tab stops passed on the way, in order.
std::vector<int> tabTo(int target) {
    std::vector<int> passed;
    for (int presses = 0; presses < 40 && focusedId() != target; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        passed.push_back(focusedId());
    }
    EXPECT_EQ(focusedId(), target) << "Tab reaches control " << target;
    return passed;
}

void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

}  // namespace

TEST(Keyboard, TabArrowsAndSpaceAloneChooseEachModeCountInsertAndSet) {
    testsupport::TempDir pics;
    const std::string picture = pics / "sea.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(20, 90, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
    OpenDialog open({.recordTray = true, .desktop = "x11"});
    open.activate();
    auto& dlg = open.dlg;
    ASSERT_EQ(focusedId(), id::SetWallpaper);

    // The modes: Tab reaches the chosen one, the arrows choose each in turn.
    const int modes[] = {id::ModeNoDelay, id::ModeInterval, id::ModeEveryStart};
    int chosen = 0;
    for (int i = 0; i < 3; ++i)
        if (dlg.item<QRadioButton>(modes[i])->isChecked()) chosen = i;
    tabTo(modes[chosen]);
    for (int step = 1; step <= 3; ++step) {
        press(Qt::Key_Down);
        const int now = modes[(chosen + step) % 3];
        EXPECT_EQ(focusedId(), now);
        EXPECT_TRUE(dlg.item<QRadioButton>(now)->isChecked()) << now;
    }
    while (focusedId() != id::ModeInterval) press(Qt::Key_Down);

    // A picture inserted through the file dialog, typed there, and set.
    tabTo(id::InsertImages);
    FileDialogDriver driver([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(pics.path()));
        QTest::keyClicks(d.focusWidget(), "sea.png");
        return true;
    });
    press(Qt::Key_Space);
    ASSERT_TRUE(driver.answered());
    ASSERT_EQ(open.items(), std::vector<std::string>{picture});
    // No window manager here hands the focus back when the dialog ends, as every desktop's does.
    open.activate();
    EXPECT_EQ(focusedId(), id::InsertImages) << "the focus comes back where it was";
    tabTo(id::FileList);
    press(Qt::Key_Space);
    EXPECT_EQ(open.selected(), 0);
    tabTo(id::SetWallpaper);
    press(Qt::Key_Space);
    EXPECT_EQ(open.statusLine().toStdString(), "Wallpaper succesfuly : " + picture);
    EXPECT_TRUE(std::filesystem::exists(PrivateHome::programDir() + "/wallpaper.bmp"));

    // A countdown of five seconds, started and stopped.
    tabTo(id::Seconds);
    dlg.item<QLineEdit>(id::Seconds)->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "5");
    tabTo(id::Start);
    press(Qt::Key_Space);
    EXPECT_TRUE(dlg.isTimerRunning(testsupport::kCountdownTimer)) << "Start counts";
    EXPECT_FALSE(dlg.GetDlgItem(id::Start)->isVisible());
    EXPECT_FALSE(dlg.isVisible()) << "the countdown goes on in the tray";
    dlg.OnTrayShow();  // the tray menu's Show, which the desktop's own keys reach
    // The window's focus, which it takes back once the window manager activates it (none runs here).
    QWidget* focus = dlg.focusWidget();
    ASSERT_EQ(focus, dlg.GetDlgItem(id::Stop)) << "Stop, in Start's place, took its focus";
    QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(id::Start));
    EXPECT_FALSE(dlg.isTimerRunning(testsupport::kCountdownTimer)) << "Stop holds the count";
}
