// A monkey on the real main window: random keys, clicks, drops and clicks on the tray icon, with a
// countdown running, for a set time. Every minute it stops, and list.ini and ini.ini must parse and
// hold what the window shows; a window the monkey closed is opened again over the same files. A
// crash or a sanitizer's finding ends the run, and so does a hang: a window that answers nothing
// for a minute.
//
// TREVANIC_MONKEY_SECONDS (default 60) and TREVANIC_MONKEY_SEED (default 37) set the run; the same
// seed makes the same choices, while the countdown's real second interleaves with them as it falls.
#include "engine/IniFile.h"
#include "engine/ListFile.h"
#include "imaging/PngFile.h"
#include "res/ResourceIds.h"
#include "support/ListContents.h"
#include "support/PrivateHome.h"
#include "support/RecordingTrayShell.h"
#include "ui/WallpaperDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

namespace id = res::ids;
using Clock = std::chrono::steady_clock;

int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

std::string png(int width, int height, std::uint8_t shade) {
    const imaging::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, shade)};
    return imaging::encodePng(image, {}).value();
}

/// Aborts the process when the window's thread has not come round for `limit`: a hang.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : thread_([this, limit] {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (Clock::now() - Clock::time_point(Clock::duration(beat_.load())) > limit) {
                std::fprintf(stderr, "monkey: the window answered nothing for %lld s: a hang\n",
                             static_cast<long long>(limit.count()));
                std::abort();
            }
        }
    }) {}
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }
    void beat() { beat_ = Clock::now().time_since_epoch().count(); }

private:
    std::atomic<Clock::rep> beat_{Clock::now().time_since_epoch().count()};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class Monkey : public testing::Test {
protected:
    testsupport::ScopedHome home;
    std::string programDir = home.dataHome() + "/trevanic";
    std::string pics = home.home() + "/pictures";
    std::vector<std::string> droppable;  ///< pictures, a folder, a text named as a picture, a name not there
    std::mt19937 random{static_cast<std::mt19937::result_type>(fromEnvironment("TREVANIC_MONKEY_SEED", 37))};
    std::unique_ptr<ui::CWallpaperDlg> dlg;
    testsupport::RecordingTrayShell* tray = nullptr;
    Watchdog watchdog{std::chrono::seconds(60)};
    int depth = 0;  ///< steps on the stack: a modal loop runs the next one inside the last
    int actions = 0, checks = 0, reopened = 0, changes = 0;

    /// The wallpaper changes log.txt tells of: it covers one run of the window.
    int changesLogged() const {
        const std::string log = readFile(programDir + "/log.txt");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    void SetUp() override {
        ::setenv("TREVANIC_DESKTOP", "x11", 1);
        std::filesystem::create_directories(pics + "/holiday");
        std::filesystem::create_directories(programDir);
        const char* names[] = {"red.png", "green.png", "blue.png", "holiday/a.png", "holiday/b.png"};
        for (std::size_t i = 0; i < std::size(names); ++i) writeFile(pics + "/" + names[i], png(24, 16, static_cast<std::uint8_t>(40 * i)));
        writeFile(pics + "/notes.jpg", "a text file named as a picture");
        droppable = {pics + "/red.png", pics + "/green.png", pics + "/blue.png", pics + "/holiday", pics + "/notes.jpg",
                     pics + "/gone.png"};
        std::string list;
        for (int i = 0; i < 3; ++i) list += droppable[static_cast<std::size_t>(i)] + "\r\n";
        writeFile(programDir + "/list.ini", list);
        writeFile(programDir + "/ini.ini", engine::makeIniFile({3, 0, 0, 0, 0, 0, 0, 0}));
    }
    void TearDown() override {
        if (dlg && !dlg->result()) dlg->EndDialog(framework::IDCANCEL);
        dlg.reset();
    }

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    bool chance(int percent) { return pick(100) < percent; }

    /// A closed window ends; the monkey opens it again, over the files it left.
    bool windowEnded() const { return dlg->result() != 0; }

    void open() {
        ++depth;  // a box of the start runs steps inside it
        dlg = std::make_unique<ui::CWallpaperDlg>();
        auto recording = std::make_unique<testsupport::RecordingTrayShell>();
        tray = recording.get();
        dlg->setTrayShell(std::move(recording));
        dlg->Create();
        startCountdown();
        --depth;
    }

    /// The interval mode, a few seconds, and Start: the monkey mostly plays with a countdown running.
    void startCountdown() {
        if (windowEnded()) return;
        if (!dlg->isVisible()) dlg->dispatchCommand(id::TrayShow);
        dlg->dispatchCommand(id::ModeInterval);
        dlg->item<QLineEdit>(id::Seconds)->setText(QString::number(2 + pick(4)));
        dlg->dispatchCommand(id::Start);
    }

    /// One random action, on whatever the user would be facing now.
    void step() {
        watchdog.beat();
        ++depth;
        ++actions;
        if (QWidget* popup = QApplication::activePopupWidget()) onPopup(*popup);
        else if (QWidget* modal = QApplication::activeModalWidget()) onModal(*modal);
        else if (!windowEnded()) onWindow();
        --depth;
    }

    void onPopup(QWidget& popup) {
        static constexpr Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Right};
        QTest::keyClick(&popup, keys[pick(std::size(keys))]);
    }

    void onModal(QWidget& modal) {
        if (auto* files = qobject_cast<QFileDialog*>(&modal)) return onFileDialog(*files);
        if (chance(30)) return QTest::keyClick(&modal, chance(50) ? Qt::Key_Escape : Qt::Key_Return);
        clickSomething(modal);
    }

    /// Never lets a name be typed freely: the dialog would write wherever it was pointed.
    void onFileDialog(QFileDialog& files) {
        if (chance(40)) return files.reject();
        files.setDirectory(QString::fromStdString(pics));
        const bool saving = files.acceptMode() == QFileDialog::AcceptSave;
        const bool list = files.windowTitle().contains("List");
        QString name;
        if (saving) name = "monkey" + QString::number(pick(3)) + ".trv";
        else if (list) name = "monkey" + QString::number(pick(3)) + ".trv";
        else name = QFileInfo(QString::fromStdString(droppable[static_cast<std::size_t>(pick(3))])).fileName();
        if (auto* edit = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name);
        QMetaObject::invokeMethod(&files, "accept");
    }

    void onWindow() {
        if (!dlg->isVisible()) {
            // In the tray: the icon is the way back.
            static constexpr platform::TrayMouse mice[] = {platform::TrayMouse::LeftDoubleClick, platform::TrayMouse::RightDown,
                                                           platform::TrayMouse::LeftDown};
            if (dlg->IsTrayIconShown()) tray->send(1, mice[pick(std::size(mice))]);
            else dlg->dispatchCommand(id::TrayShow);
            return;
        }
        switch (pick(10)) {
            case 0: case 1: case 2: return clickSomething(*dlg);
            case 3: case 4: return typeSomething();
            case 5: return pressMnemonic();
            case 6: return dropSomething();
            case 7: return QTest::keyClick(dlg.get(), chance(50) ? Qt::Key_Z : Qt::Key_F10,
                                           chance(50) ? Qt::ControlModifier : Qt::NoModifier);
            case 8: if (chance(30)) startCountdown(); return;
            default: return clickSomething(*dlg);
        }
    }

    void clickSomething(QWidget& top) {
        QList<QWidget*> targets;
        for (QWidget* w : top.findChildren<QWidget*>())
            if (w->isVisible() && w->width() > 0 && w->height() > 0 &&
                (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || w->inherits("QAbstractItemView") ||
                 w->inherits("QMenuBar") || w->inherits("QComboBox")))
                targets << w;
        if (targets.isEmpty()) return QTest::keyClick(&top, Qt::Key_Escape);
        QWidget* target = targets[pick(static_cast<int>(targets.size()))];
        // "&Close" ends the window, which then opens again: now and then, not at every twentieth click.
        if (target == dlg->GetDlgItem(id::CloseProgram) && !chance(5)) return;
        if (auto* view = qobject_cast<QAbstractItemView*>(target)) target = view->viewport();
        const QPoint at(pick(target->width()), pick(target->height()));
        QTest::mouseClick(target, chance(85) ? Qt::LeftButton : Qt::RightButton, {}, at);
    }

    void typeSomething() {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != dlg.get()) focus = dlg.get();
        static constexpr Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Up, Qt::Key_Down,
                                           Qt::Key_Home, Qt::Key_End, Qt::Key_Space, Qt::Key_Return};
        if (chance(50)) QTest::keyClicks(focus, QString::number(pick(120)) + (chance(10) ? "x" : ""));
        else QTest::keyClick(focus, keys[pick(std::size(keys))]);
    }

    void pressMnemonic() {
        // Every mnemonic of the window but Close's and Esc: ending the window is rarer.
        static constexpr Qt::Key letters[] = {Qt::Key_W, Qt::Key_L, Qt::Key_I, Qt::Key_D, Qt::Key_F, Qt::Key_U,
                                              Qt::Key_O, Qt::Key_S, Qt::Key_P, Qt::Key_K, Qt::Key_A, Qt::Key_T, Qt::Key_H};
        if (chance(3)) return QTest::keyClick(dlg.get(), chance(50) ? Qt::Key_Escape : Qt::Key_C,
                                              chance(50) ? Qt::NoModifier : Qt::AltModifier);
        QTest::keyClick(dlg.get(), letters[pick(std::size(letters))], Qt::AltModifier);
    }

    void dropSomething() {
        QList<QUrl> urls;
        for (const std::string& path : droppable)
            if (chance(35)) urls << QUrl::fromLocalFile(QString::fromStdString(path));
        QMimeData mime;
        mime.setUrls(urls);
        QWidget* viewport = dlg->item<QListWidget>(id::FileList)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted()) return;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    }

    /// With no step on the stack and no modal loop: the files hold what the window shows.
    void check() {
        ++checks;
        // The write-through's delay, and the countdown's first second, when a Start saves its place.
        QTest::qWait(1200);
        const std::vector<std::string> shown = testsupport::listItems(dlg->m_listFiles);
        const core::ProgramState& state = dlg->State();
        EXPECT_EQ(shown, state.list.entries()) << "the list box shows the list";
        EXPECT_EQ(dlg->m_listFiles.GetCurSel(), state.list.selected());
        const std::string listIni = readFile(programDir + "/list.ini");
        EXPECT_EQ(engine::readListFile(listIni), shown) << "list.ini holds the list shown";
        EXPECT_EQ(listIni, engine::writeListFile(shown));

        const std::string ini = readFile(programDir + "/ini.ini");
        const engine::IniValues values = engine::readIniValues(ini);
        for (int i = 0; i < engine::kIniValueCount; ++i) EXPECT_TRUE(values[static_cast<std::size_t>(i)]) << "value " << i + 1;
        const engine::IniFields onDisk = engine::withValues({}, values);
        EXPECT_EQ(engine::toValues(onDisk), engine::toValues(state.iniFields())) << "ini.ini holds what the window has";
        EXPECT_EQ(engine::readPausedValue(ini).value_or(0), state.iniFields().paused);
        EXPECT_EQ(onDisk.closeAfter, dlg->item<QCheckBox>(id::CloseAfter)->isChecked() ? 1 : 0);
        const struct {
            int radio;
            engine::ChangeMode mode;
        } radios[] = {{id::ModeInterval, engine::ChangeMode::Interval},
                      {id::ModeEveryStart, engine::ChangeMode::EveryStart},
                      {id::ModeNoDelay, engine::ChangeMode::NoDelay}};
        for (const auto& r : radios) {
            if (dlg->item<QRadioButton>(r.radio)->isChecked()) {
                EXPECT_EQ(onDisk.mode, static_cast<int>(r.mode)) << "the radio checked";
            }
        }
    }
};

TEST_F(Monkey, PlaysWithTheWindowAndTheFilesKeepUp) {
    const int seconds = fromEnvironment("TREVANIC_MONKEY_SECONDS", 60);
    const int seed = fromEnvironment("TREVANIC_MONKEY_SEED", 37);
    std::printf("monkey: seed %d for %d s; again with TREVANIC_MONKEY_SEED=%d TREVANIC_MONKEY_SECONDS=%d\n", seed,
                seconds, seed, seconds);
    std::fflush(stdout);
    open();
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    const auto checkEvery = std::chrono::seconds(std::min(60, std::max(10, seconds / 2)));
    Clock::time_point nextCheck = Clock::now() + checkEvery;
    // Each tick asks for the next first, on a timer of its own: Qt never runs a timer again while its
    // own tick runs, and an action that opens a modal loop needs the next ones to run inside it.
    bool playing = true, checking = false;
    std::function<void()> tick;
    tick = [&] {
        if (!playing) return;
        QTimer::singleShot(15, tick);
        if (checking) return;
        const bool atTop = depth == 0 && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
        if (atTop && windowEnded()) {
            changes += changesLogged();
            dlg.reset();
            ++reopened;
            open();
        } else if (atTop && Clock::now() >= nextCheck) {
            checking = true;
            check();
            checking = false;
            nextCheck = Clock::now() + checkEvery;
        } else if (!atTop && Clock::now() >= nextCheck) {
            // Time to look: whatever is open is closed first.
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            else if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
        } else {
            step();
        }
    };
    QTimer::singleShot(15, tick);
    while (Clock::now() < end && !HasFailure()) {
        watchdog.beat();
        QTest::qWait(50);
    }
    playing = false;
    // Out of any modal loop before the last look.
    for (int i = 0; i < 50 && (QApplication::activeModalWidget() || QApplication::activePopupWidget()); ++i) {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        else if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
        QTest::qWait(20);
    }
    if (dlg && dlg->result() == 0) check();
    changes += changesLogged();
    std::printf("monkey: %d actions, %d changes of the wallpaper, %d checks, the window opened again %d times\n",
                actions, changes, checks, reopened);
}

}  // namespace
