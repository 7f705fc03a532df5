// The applier against the real bare-X11 desktop of a private Xvfb.
#include "res/ResourceIds.h"
#include "support/ModalWatcher.h"
#include "support/PrivateHome.h"
#include "ui/WallpaperDlg.h"

#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>

using testsupport::ModalWatcher;
using testsupport::PrivateHome;
using testsupport::readFile;
using testsupport::writeFile;
using ui::CWallpaperDlg;

namespace {

namespace id = res::ids;

// GoogleTest owns the environment and sets it up before the first test, so programDir() already
// points into the private home when a fixture is built. All tests here share that home: a file
// left in the program folder is still there for the next test.
const auto* const kHome = testing::AddGlobalTestEnvironment(new PrivateHome);

std::string programFile(const char* name) { return PrivateHome::programDir() + "/" + name; }

/// The pixmap the root window shows, as the root's property names it; empty for none.
std::string rootPixmap() {
    QProcess xprop;
    xprop.start("xprop", {"-root", "_XROOTPMAP_ID"});
    xprop.waitForFinished();
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    // xprop ends the line with the pixmap's number, as in "pixmap id # 0x400001", which gives
    // "0x400001". Without the property there is no "# 0x" in the output and the result is empty.
    return out.contains("# 0x") ? out.section("# ", 1).trimmed().toStdString() : std::string();
}

/// Names in the program folder that only a write still under way should have.
std::string leftovers() {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(PrivateHome::programDir()))
        if (entry.path().filename().string().find(".trevanic-") != std::string::npos) names += entry.path().filename().string() + " ";
    return names;
}

struct KitRun {
    int exitCode = -1;
    std::string out;
};

/// `trevanic-kit apply IMAGE` in this process's environment: the same program folder and desktop.
KitRun kitApply(const std::string& image) {
    QProcess kit;
    kit.start(TREVANIC_KIT, {"apply", QString::fromStdString(image)});
    kit.waitForFinished(30000);
    // A kit that crashes gives -1, which no expected exit code equals. Only standard output is
    // kept.
    return {kit.exitStatus() == QProcess::NormalExit ? kit.exitCode() : -1, kit.readAllStandardOutput().toStdString()};
}

/// The colour the root window shows at x, y.
QRgb rootPixel(int x, int y) {
    QProcess grab;
    grab.start("import", {"-window", "root", "-crop", QString("1x1+%1+%2").arg(x).arg(y), "png:-"});
    grab.waitForFinished();
    return QImage::fromData(grab.readAllStandardOutput(), "PNG").pixel(0, 0);
}

// Gives each test a picture, an empty list and a window already created. The window reads the
// program folder in Create(), so a test that needs other files at the start must make a second
// window.
class Applier : public testing::Test {
protected:
    testsupport::TempDir pics;
    // The upper-case extension is deliberate work for the type lookup: each test that sets this
    // picture also needs PNG to be taken like png.
    std::string png = pics / "sea.PNG";
    CWallpaperDlg dlg;

    // Runs before each test and must undo what the shared process and home may still hold: a test
    // can leave TREVANIC_DESKTOP at kde, entries in list.ini or an old wallpaper.bmp. Create()
    // comes last because the window starts from these files.
    void SetUp() override {
        ::setenv("TREVANIC_DESKTOP", "x11", 1);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(10, 120, 200));
        ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
        std::filesystem::create_directories(PrivateHome::programDir());
        writeFile(programFile("list.ini"), "");
        std::filesystem::remove(programFile("wallpaper.bmp"));
        dlg.Create();  // empties log.txt
    }
    void TearDown() override {
        if (dlg.isVisible()) dlg.EndDialog(framework::IDCANCEL);
    }
    /// `path` put at the end of the list, and clicked.
    void select(const std::string& path) {
        // The new entry is found by its place, count minus one, and not by its path, so the same
        // path may be selected more than once in a test.
        dlg.List().append({path});
        dlg.m_listFiles.SetCurSel(dlg.m_listFiles.GetCount() - 1);
    }
    std::string statusField() { return dlg.item<QLineEdit>(id::Status)->text().toStdString(); }
};

}  // namespace

// Follows one change through each place it shows: the status line, the log, the bitmap and the
// root window. The misspelt words are the program's exact text, so the expectations must keep
// them.
TEST_F(Applier, ConvertsShowsAndLogsTheSelectedImage) {
    select(png);
    dlg.dispatchCommand(id::SetWallpaper);
    EXPECT_EQ(statusField(), "Wallpaper succesfuly : " + png);
    EXPECT_EQ(readFile(programFile("log.txt")), "Wallpaper succesfuly : " + png + "\n");
    const QImage written(QString::fromStdString(programFile("wallpaper.bmp")), "BMP");
    // The bitmap keeps the picture's own 40 x 30; fitting it to the screen is not done in this
    // file.
    EXPECT_EQ(written.size(), QSize(40, 30));
    EXPECT_EQ(written.pixel(5, 5), qRgb(10, 120, 200));
    EXPECT_FALSE(rootPixmap().empty()) << "the desktop shows a picture";
    EXPECT_EQ(leftovers(), "") << "no temporary is left in the program folder";

    dlg.dispatchCommand(id::SetWallpaper);
    EXPECT_EQ(readFile(programFile("log.txt")),
              "Wallpaper succesfuly : " + png + "\nWallpaper succesfuly : " + png + "\n") << "one line per attempt";
}

TEST_F(Applier, ARelativeEntryNamesAPictureInTheProgramFolderWhereverTheProcessRuns) {
    std::filesystem::copy_file(png, programFile("sea.PNG"), std::filesystem::copy_options::overwrite_existing);
    testsupport::TempDir elsewhere;
    // Declared after the folder it enters, so the old current folder is back before that one is
    // removed. Looking up sea.PNG from here would fail, which shows that the program folder is the
    // base.
    const testsupport::CurrentFolder inElsewhere(elsewhere.path());
    select("sea.PNG");
    dlg.dispatchCommand(id::SetWallpaper);
    EXPECT_EQ(statusField(), "Wallpaper succesfuly : sea.PNG") << "the entry is named as the list holds it";
    EXPECT_EQ(QImage(QString::fromStdString(programFile("wallpaper.bmp")), "BMP").size(), QSize(40, 30));
    // The program folder outlives the test, so the copy is taken out by hand.
    std::filesystem::remove(programFile("sea.PNG"));
}

// One good change comes first, so that there is a picture, a bitmap and a log line which the
// failures could spoil. Each case then runs through the window and again through the kit.
TEST_F(Applier, FailuresSayWhyAndLeaveTheWallpaperAlone) {
    select(png);
    dlg.dispatchCommand(id::SetWallpaper);
    const std::string shownBefore = rootPixmap();
    const std::string bitmapBefore = readFile(programFile("wallpaper.bmp"));
    ASSERT_FALSE(bitmapBefore.empty());

    writeFile(pics / "broken.jpg", "not a JPEG at all, just text");
    writeFile(pics / "notes.txt", "a note, not a picture");
    // A PNG whose header claims 70000 x 70000: refused before anything is allocated.
    const std::string bomb = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\x11\x70\0\x01\x11\x70\x08\x02\0\0\0", 29) +
                             std::string("\0\0\0\0", 4);
    // The data holds zero bytes, so both of its pieces are built with an explicit length; a plain
    // literal would be cut at the first zero.
    writeFile(pics / "bomb.png", bomb);
    std::filesystem::create_directories(pics / "my.pics");
    writeFile(pics / "my.pics/sea", "x");

    struct Case {
        const char* name;
        std::string path;
        // Only the start of the line is compared where a reason in brackets follows, since that
        // wording can come from a decoder or the desktop.
        std::string wantStart;
        // The last case alone overrides this. Its picture is good, but kde is reached over a
        // session bus whose address leads nowhere, so the failure comes from the desktop and not
        // from the image.
        const char* desktop = "x11";
    };
    const Case cases[] = {
        {"a file that is gone", pics / "gone.jpg", "File not found : " + pics / "gone.jpg"},
        {"a folder that is gone", pics / "no folder/sea.jpg", "File not found : " + pics / "no folder/sea.jpg"},
        {"content that cannot be decoded", pics / "broken.jpg",
         "Wallpaper not changed, image not converted : " + pics / "broken.jpg" + " ("},
        {"an extension not in the table", pics / "notes.txt", "Unknown image type : " + pics / "notes.txt" + " ("},
        {"a dot only in a folder's name", pics / "my.pics/sea", "Unknown image type : " + pics / "my.pics/sea"},
        {"an image over the size limit", pics / "bomb.png",
         "Wallpaper not changed, image not converted : " + pics / "bomb.png" + " (image is 70000 x 70000"},
        {"a desktop that refuses", png, "Wallpaper not changed, the desktop refused it : " + png + " (", "kde"},
    };
    // The log is kept over the whole loop, so the expected text grows with it: one line from the
    // good change and one for each of the seven cases, eight at the end.
    std::string wantLog = "Wallpaper succesfuly : " + png + "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("TREVANIC_DESKTOP", c.desktop, 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        select(c.path);
        dlg.dispatchCommand(id::SetWallpaper);
        // rfind with position 0 looks only at the start, so a result of 0 means that the line
        // begins with wantStart.
        EXPECT_EQ(statusField().rfind(c.wantStart, 0), 0u) << "have " << statusField();
        const QLineEdit* status = dlg.item<QLineEdit>(id::Status);
        EXPECT_EQ(status->cursorPosition(), 0) << "the verdict at the start of the line shows";
        EXPECT_EQ(status->toolTip().toStdString(), statusField()) << "the whole line on hover";
        wantLog += statusField() + "\n";
        EXPECT_EQ(readFile(programFile("log.txt")), wantLog);
        EXPECT_EQ(readFile(programFile("wallpaper.bmp")), bitmapBefore);
        EXPECT_EQ(rootPixmap(), shownBefore);
        EXPECT_EQ(leftovers(), "") << "no temporary is left in the program folder";

        // The kit inherits the environment just set, so it meets the same desktop as the window.
        // Its run adds nothing to wantLog; a line it wrote to the log would fail the next case's
        // comparison.
        const KitRun shell = kitApply(c.path);
        EXPECT_EQ(shell.exitCode, 1);
        EXPECT_EQ(shell.out, statusField() + "\n") << "the shell's line is the window's";
        EXPECT_EQ(readFile(programFile("wallpaper.bmp")), bitmapBefore);
        EXPECT_EQ(rootPixmap(), shownBefore);
    }
}

TEST_F(Applier, AWallpaperThatCannotBeWrittenIsSaidSo) {
    // A folder with something in it stands where the bitmap belongs, and a file cannot be renamed
    // over a folder.
    std::filesystem::create_directories(programFile("wallpaper.bmp") + "/in the way");
    select(png);
    dlg.dispatchCommand(id::SetWallpaper);
    EXPECT_EQ(statusField().rfind("Wallpaper not changed, image not converted : " + png + " (cannot replace", 0), 0u)
        << statusField();
    // remove_all is needed here: the plain remove in SetUp throws on a folder that is not empty,
    // which would fail the next test.
    std::filesystem::remove_all(programFile("wallpaper.bmp"));
}

// Compares the two ways of setting a wallpaper. The kit goes first with a red picture, so the
// later blue pixel must come from a later change.
TEST_F(Applier, TheKitMakesTheWindowsChangeFromTheShell) {
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(220, 20, 30));
    ASSERT_TRUE(red.save(QString::fromStdString(pics / "red.bmp"), "BMP"));
    const KitRun first = kitApply(pics / "red.bmp");
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, "Wallpaper succesfuly : " + pics / "red.bmp" + "\n");
    // An 8 x 8 picture shown unscaled in the middle of a screen of ordinary size would not reach
    // 5, 5.
    EXPECT_EQ(rootPixel(5, 5), qRgb(220, 20, 30)) << "stretched over the screen";

    select(png);
    dlg.dispatchCommand(id::SetWallpaper);
    const std::string fromWindow = readFile(programFile("wallpaper.bmp"));
    // The kit writes over the window's bitmap with the same source, so equal bytes mean that both
    // convert alike.
    const KitRun second = kitApply(png);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, statusField() + "\n");
    EXPECT_EQ(readFile(programFile("wallpaper.bmp")), fromWindow) << "the same bitmap in the same place";
    EXPECT_EQ(rootPixel(5, 5), qRgb(10, 120, 200));
    EXPECT_EQ(readFile(programFile("log.txt")), "Wallpaper succesfuly : " + png + "\n") << "the shell keeps no log";
}

TEST_F(Applier, ALogThatCannotBeWrittenIsSaid) {
    // A folder in the log's place cannot be opened for writing, even by root.
    std::filesystem::remove(programFile("log.txt"));
    std::filesystem::create_directories(programFile("log.txt"));
    select(png);
    dlg.dispatchCommand(id::SetWallpaper);
    // The change itself succeeds; the log's trouble is only added in brackets after the usual
    // line.
    EXPECT_EQ(statusField(), "Wallpaper succesfuly : " + png + " (not written to log.txt: cannot open log.txt: Is a directory)");

    // A second window meets the blocked log already in Create(), where the log is emptied, and so
    // reports it before any change is tried.
    CWallpaperDlg restarted;
    restarted.Create();
    EXPECT_EQ(restarted.item<QLineEdit>(id::Status)->text().toStdString(),
              "The change log cannot be kept: cannot open log.txt: Is a directory");
    restarted.EndDialog(framework::IDCANCEL);
    // The folder is empty, so a plain remove is enough, and the next window can make its log
    // again.
    std::filesystem::remove(programFile("log.txt"));
}

TEST_F(Applier, NoSelectionDoesNothingAtAll) {
    // A failed attempt first puts a known line in the status field and the log. Were both empty, a
    // command that wrongly cleared them could not be told from one that did nothing.
    const std::string gone = pics / "gone.png";
    select(gone);
    dlg.dispatchCommand(id::SetWallpaper);
    const std::string earlier = "File not found : " + gone;
    ASSERT_EQ(statusField(), earlier);
    select(png);
    dlg.m_listFiles.SetCurSel(-1);
    dlg.dispatchCommand(id::SetWallpaper);
    EXPECT_EQ(statusField(), earlier);
    EXPECT_EQ(readFile(programFile("log.txt")), earlier + "\n");
    // SetUp removed the bitmap and the missing picture made none, so one found here would come
    // from the command without a selection.
    EXPECT_FALSE(std::filesystem::exists(programFile("wallpaper.bmp")));
}

TEST_F(Applier, ARemovedLogNeverStopsTheApplier) {
    // Create() made the log; taking it away afterwards is what a user could do while the program
    // runs.
    std::filesystem::remove(programFile("log.txt"));
    select(png);
    dlg.dispatchCommand(id::SetWallpaper);
    EXPECT_EQ(statusField(), "Wallpaper succesfuly : " + png);
    EXPECT_FALSE(std::filesystem::exists(programFile("log.txt"))) << "the log is not made again mid-run";
}

TEST_F(Applier, BlankRemovesThePictureAndTouchesNothingElse) {
    select(png);
    dlg.dispatchCommand(id::SetWallpaper);
    const std::string bitmap = readFile(programFile("wallpaper.bmp"));
    const std::string log = readFile(programFile("log.txt"));
    ASSERT_FALSE(rootPixmap().empty());

    // Must exist before the command: a message box runs its own event loop inside dispatchCommand,
    // and only the watcher's timer closes it. Without it a refusal would block the test.
    ModalWatcher boxes;
    dlg.dispatchCommand(id::SetBlankWallpaper);
    EXPECT_TRUE(rootPixmap().empty()) << "no picture on the desktop";
    EXPECT_EQ(statusField(), "Wallpaper succesfuly : " + png);
    EXPECT_EQ(readFile(programFile("log.txt")), log);
    EXPECT_EQ(readFile(programFile("wallpaper.bmp")), bitmap);
    EXPECT_TRUE(boxes.texts().isEmpty());

    ::setenv("TREVANIC_DESKTOP", "kde", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    dlg.dispatchCommand(id::SetBlankWallpaper);
    // Exactly one box in total, because the successful call above opened none.
    ASSERT_EQ(boxes.texts().size(), 1) << "a refusal is said";
    EXPECT_TRUE(boxes.texts().front().startsWith("The wallpaper was not removed: "));
}
