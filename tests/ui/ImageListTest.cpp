/*
 * Drives the main window's picture list through its commands, file dialogs, drops and tooltips,
 * and checks the entries, the selection and the files written. Each test opens a window with a
 * given list and position, sends command ids straight to dispatchCommand(), and reads the result
 * back. Dialog drivers and box watchers must exist before the command that opens a dialog or box,
 * because the command returns only after it has closed. The tests share one program folder, where
 * list.ini and ini.ini are written when a window ends with OK; other files go into temporary
 * folders.
 */
#include "res/ResourceIds.h"
#include "support/FileDialogDriver.h"
#include "support/ListContents.h"
#include "support/ModalWatcher.h"
#include "support/OpenDialog.h"
#include "support/PrivateHome.h"
#include "engine/IniFile.h"
#include "engine/ListFile.h"
#include "engine/StatusLine.h"
#include "imaging/PngFile.h"
#include "ui/WallpaperDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QCursor>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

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

// Registered while globals are initialised, before any test runs. GoogleTest owns the object and
// deletes it, so nothing here may.
const auto* const kHome = testing::AddGlobalTestEnvironment(new PrivateHome);


// All names differ, so the order after a move or delete shows exactly which entry went where.
const Items kFive = {"a", "b", "c", "d", "e"};

/// A small real PNG, for the pictures a test inserts, drops and points at.
std::string pngBytes(int width, int height) {
    // Three bytes a pixel, all of the same value. The cast comes first so that the whole product
    // is computed as size_t; 600 by 400 needs 720,000 bytes.
    imaging::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 90)};
    return imaging::encodePng(image, {}).value();
}


// Ends the window as OK does while the process's current folder is `elsewhere`: the list is
// kept in the program folder, and nothing is written where the process happens to be.
void expectEndKeepsTheListInTheProgramFolder(OpenDialog& open, const testsupport::TempDir& elsewhere) {
    // Taken before the window ends, so the expectation comes from the entries on show and not from
    // the file under test.
    const std::string want = engine::writeListFile(open.items());
    open.dlg.EndDialog(framework::IDOK);
    EXPECT_EQ(readFile(PrivateHome::programDir() + "/list.ini"), want);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path())) << "nothing is written in the current folder";
}

}  // namespace

TEST(ImageList, MovesKeepTheMovedItemSelected) {
    struct Case {
        const char* name;
        int command;
        int selected;
        Items want;
        int wantSelected;
    };
    // A position of -1 stands for no selection, both going in and coming out. Moving "c" up from 2
    // swaps it with "b" and the selection follows to 1; at either end there is no neighbour to
    // swap with, so list and selection stay.
    const Case cases[] = {
        {"up from the middle", id::MoveUp, 2, {"a", "c", "b", "d", "e"}, 1},
        {"down from the middle", id::MoveDown, 2, {"a", "b", "d", "c", "e"}, 3},
        {"up at the top does nothing", id::MoveUp, 0, kFive, 0},
        {"down at the bottom does nothing", id::MoveDown, 4, kFive, 4},
        {"up with no selection does nothing", id::MoveUp, -1, kFive, -1},
        {"down with no selection does nothing", id::MoveDown, -1, kFive, -1},
        {"the menu's move shares the handler", id::MenuMoveUp, 1, {"b", "a", "c", "d", "e"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so no move builds on the result of an earlier one.
        OpenDialog open({.list = kFive, .listPosition = c.selected});
        open.dlg.dispatchCommand(c.command);
        EXPECT_EQ(open.items(), c.want);
        EXPECT_EQ(open.selected(), c.wantSelected);
    }
}

TEST(ImageList, DeleteSelectsTheItemThatTakesThePlace) {
    struct Case {
        const char* name;
        Items before;
        int selected;
        Items want;
        int wantSelected;
    };
    // The selection keeps its index where an entry still stands there: removing 2 of five leaves 2
    // selected, now "d". Removing 4 leaves indexes 0 to 3, so it drops to 3, and an emptied list
    // gives -1.
    const Case cases[] = {
        {"the last of five selects the new last", kFive, 4, {"a", "b", "c", "d"}, 3},
        {"the middle selects the one that moved up", kFive, 2, {"a", "b", "d", "e"}, 2},
        {"the only item leaves an empty list", {"a"}, 0, {}, -1},
        {"no selection does nothing", kFive, -1, kFive, -1},
        {"the first of five", kFive, 0, {"b", "c", "d", "e"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDialog open({.list = c.before, .listPosition = c.selected});
        open.dlg.dispatchCommand(id::MenuDeleteFile);
        EXPECT_EQ(open.items(), c.want);
        EXPECT_EQ(open.selected(), c.wantSelected);
    }
}

TEST(ImageList, ClearAndNewListEmptyItWithoutAsking) {
    for (const int command : {id::ClearList, id::MenuClearList, id::MenuNewList}) {
        OpenDialog open({.list = kFive, .listPosition = 2});
        // Watching starts before the command, so a question box would be recorded and fail the
        // check below.
        ModalWatcher watcher;
        open.dlg.dispatchCommand(command);
        EXPECT_EQ(open.items(), Items{});
        EXPECT_EQ(open.selected(), -1);
        EXPECT_TRUE(watcher.texts().isEmpty()) << "no question";
    }
}

TEST(ImageList, InsertAppendsThePickInTheDialogsOrder) {
    testsupport::TempDir pics;
    // Pictures (PNG under any of the names): Insert takes what the kit reads, as a drop does.
    for (const char* name : {"b.jpg", "a.PNG", "c.gif"}) writeFile(pics / name, pngBytes(2, 2));
    // The first entry begins with the whole text of the selected fourth one, so finding the
    // selection again by matching the start of the text would land on 0 instead of 3. b.jpg is
    // already present to show that a duplicate is accepted.
    OpenDialog open({.list = {"C:\\pics\\a.jpg.bmp", "x", pics / "b.jpg", "C:\\pics\\a.jpg"}, .listPosition = 3});
    ASSERT_TRUE(open.dlg.UpdateData(true));  // remembers the selected text, as any earlier command would
    // The folder is declared before the object that makes it current, so it is destroyed after
    // that object.
    testsupport::TempDir elsewhere;
    const testsupport::CurrentFolder inElsewhere(elsewhere.path());

    QString title;
    QStringList filters;
    QString folder;
    // The starting folder is read before setDirectory() replaces it; afterwards it would just be
    // `pics`. The names are typed as b, a, c, an order that no sorting would give, so the list
    // checked below shows that the dialog's order is kept.
    FileDialogDriver driver([&](QFileDialog& d) {
        title = d.windowTitle();
        filters = d.nameFilters();
        folder = d.directory().absolutePath();
        d.setDirectory(QString::fromStdString(pics.path()));
        FileDialogDriver::typeFileName(d, "\"b.jpg\" \"a.PNG\" \"c.gif\"");
        return true;
    });
    open.dlg.dispatchCommand(id::InsertImages);
    // If no dialog had opened, the captured title, filters and folder would still be empty and the
    // checks below would fail without saying why.
    ASSERT_TRUE(driver.answered());
    EXPECT_EQ(title, "Select Images");
    EXPECT_EQ(filters, (QStringList{"Image Files (*.jpg *.jpeg *.bmp *.gif *.png *.ico *.tif *.tiff *.tga *.pcx)",
                                    "BMP Files (*.bmp)", "JPG Files (*.jpg *.jpeg)", "GIF Files (*.gif)",
                                    "PCX Files (*.pcx)", "PNG Files (*.png)", "ICO Files (*.ico)",
                                    "TIF Files (*.tif *.tiff)", "TGA Files (*.tga)", "WebP Files (*.webp)",
                                    "AVIF Files (*.avif)", "HEIF Files (*.heic *.heif)", "JPEG XL Files (*.jxl)",
                                    "All Image Files (*.bmp *.gif *.jpg *.jpeg *.png *.ico *.tif *.tiff *.tga *.pcx *.webp "
                                    "*.avif *.heic *.heif *.jxl)"}));
    EXPECT_EQ(folder.toStdString(), QDir::homePath().toStdString())
        << "with no Pictures folder, the first dialog opens in the home folder";
    // A file already in the list goes in again: duplicates are allowed.
    EXPECT_EQ(open.items(), (Items{"C:\\pics\\a.jpg.bmp", "x", pics / "b.jpg", "C:\\pics\\a.jpg", pics / "b.jpg",
                                   pics / "a.PNG", pics / "c.gif"}));
    EXPECT_EQ(open.selected(), 3) << "the selected entry keeps its place, though an earlier one fits too";
    expectEndKeepsTheListInTheProgramFolder(open, elsewhere);
}

TEST(ImageList, InsertOpensWhereTheLastPicturesCameFromAndListsKeepTheirOwnFolder) {
    testsupport::TempDir pics;
    writeFile(pics / "a.png", pngBytes(2, 2));
    OpenDialog open;
    // Makes an answer for the driver. `folder` and `name` are captured by copy because the
    // returned function runs after this call's parameters are gone.
    auto pickFrom = [&](const std::string& folder, const char* name) {
        return [&, folder, name](QFileDialog& d) {
            d.setDirectory(QString::fromStdString(folder));
            FileDialogDriver::typeFileName(d, name);
            return true;
        };
    };
    FileDialogDriver first(pickFrom(pics.path(), "a.png"));
    open.dlg.dispatchCommand(id::InsertImages);
    ASSERT_TRUE(first.answered());
    QString insertFolder, loadFolder;
    // Only the starting folder matters here, so the dialog is cancelled by returning false and the
    // list stays as it was.
    FileDialogDriver again([&](QFileDialog& d) {
        insertFolder = d.directory().absolutePath();
        return false;
    });
    open.dlg.dispatchCommand(id::InsertImages);
    ASSERT_TRUE(again.answered());
    EXPECT_EQ(insertFolder.toStdString(), pics.path());
    // The same probe on the list dialog: it must not have picked up the folder that Insert
    // remembered.
    FileDialogDriver load([&](QFileDialog& d) {
        loadFolder = d.directory().absolutePath();
        return false;
    });
    open.dlg.dispatchCommand(id::MenuLoadList);
    ASSERT_TRUE(load.answered());
    EXPECT_NE(loadFolder.toStdString(), pics.path()) << "a picture's folder is not where lists are looked for";
}

TEST(ImageList, CancelledInsertAddsNothingAndShowsNothing) {
    OpenDialog open({.list = {"a"}, .listPosition = 0});
    testsupport::TempDir elsewhere;
    const testsupport::CurrentFolder inElsewhere(elsewhere.path());
    // Installed before the command, so a message about the cancelled pick would be caught.
    ModalWatcher boxes;
    FileDialogDriver driver([](QFileDialog&) { return false; });
    open.dlg.dispatchCommand(id::MenuInsertImages);
    ASSERT_TRUE(driver.answered());
    EXPECT_EQ(open.items(), Items{"a"});
    EXPECT_TRUE(boxes.texts().isEmpty());
    // Ending with OK still writes the list, so a cancelled pick must leave the single entry in the
    // file too.
    expectEndKeepsTheListInTheProgramFolder(open, elsewhere);
}

TEST(ImageList, APickThatDoesNotFitTheNameBufferIsRefused) {
    testsupport::TempDir pics;
    QString typed;
    // Counting from 1000 keeps all names the same length: 4 digits, 190 letters and ".jpg" make
    // 198 characters, short enough for common file systems. The 520 names come to 102,960
    // characters before quotes and folder, so it is their total length that is too much, not any
    // single name.
    for (int i = 0; i < 520; ++i) {
        const std::string name = std::to_string(1000 + i) + std::string(190, 'p') + ".jpg";
        // The content is not a picture, yet the box expected below is about the number of files,
        // so the size of the pick is what decides.
        writeFile(pics / name, "x");
        typed += "\"" + QString::fromStdString(name) + "\" ";
    }
    OpenDialog open({.list = {"a"}, .listPosition = 0});
    FileDialogDriver driver([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(pics.path()));
        FileDialogDriver::typeFileName(d, typed);
        return true;
    });
    ModalWatcher boxes;
    open.dlg.dispatchCommand(id::InsertImages);
    // Exactly one box, checked before front(), which needs a non-empty list.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().front(), "You have selected too many files !");
    EXPECT_EQ(boxes.titles().front(), "Trevanic") << "the one caption of the program's boxes";
    EXPECT_EQ(open.items(), Items{"a"}) << "nothing is added";
}

TEST(ImageList, SavedListLoadsBackTheSame) {
    testsupport::TempDir lists, elsewhere;
    const testsupport::CurrentFolder inElsewhere(elsewhere.path());
    // Covers what a line-based file could lose: an empty entry, characters outside ASCII with a
    // space beside them, and a path of 605 characters.
    const Items items = {"/pics/one.jpg", "", "/pics/\xc3\xa9t\xc3\xa9 two.png", "/" + std::string(600, 'l') + ".bmp"};
    OpenDialog open({.list = items, .listPosition = 0});
    FileDialogDriver save([&](QFileDialog& d) {
        // EXPECT and not ASSERT: this function returns bool, and ASSERT's plain return would not
        // compile in it.
        EXPECT_EQ(d.windowTitle(), "Save Image List");
        EXPECT_EQ(d.nameFilters(), QStringList{"Image List Files (*.trv)"});
        d.setDirectory(QString::fromStdString(lists.path()));
        // Typed without an extension; the file read below is holiday.trv, so saving has to add it.
        FileDialogDriver::typeFileName(d, "holiday");
        return true;
    });
    open.dlg.dispatchCommand(id::MenuSaveList);
    // Each entry ends with CRLF, the last one too. The empty entry is therefore a bare CRLF, which
    // lets loading bring it back.
    EXPECT_EQ(readFile(lists / "holiday.trv"), "/pics/one.jpg\r\n\r\n/pics/\xc3\xa9t\xc3\xa9 two.png\r\n/" +
                                                    std::string(600, 'l') + ".bmp\r\n");
    EXPECT_EQ(open.selected(), 3) << "saving leaves the last item selected";

    // The list is emptied first, so the entries checked after loading can only come from the file.
    open.dlg.dispatchCommand(id::MenuNewList);
    FileDialogDriver load([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Open Image List");
        EXPECT_EQ(d.directory().absolutePath().toStdString(), lists.path()) << "where the last list was saved";
        d.setDirectory(QString::fromStdString(lists.path()));
        FileDialogDriver::typeFileName(d, "holiday.trv");
        return true;
    });
    open.dlg.dispatchCommand(id::MenuLoadList);
    EXPECT_EQ(open.items(), items);
    // Loading selects nothing, unlike saving, which left the last entry selected.
    EXPECT_EQ(open.selected(), -1);
    expectEndKeepsTheListInTheProgramFolder(open, elsewhere);
}

// Zero bytes tell an empty list from a list with one empty entry, which would be saved as a single
// CRLF.
TEST(ImageList, SavingAnEmptyListWritesNoBytes) {
    testsupport::TempDir lists;
    OpenDialog open;
    FileDialogDriver save([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(lists.path()));
        FileDialogDriver::typeFileName(d, "empty.trv");
        return true;
    });
    open.dlg.dispatchCommand(id::MenuSaveList);
    // file_size() throws when the file is missing, so its existence is asserted first.
    ASSERT_TRUE(std::filesystem::exists(lists / "empty.trv"));
    EXPECT_EQ(std::filesystem::file_size(lists / "empty.trv"), 0u);
}

TEST(ImageList, LoadThatCannotReadKeepsTheList) {
    OpenDialog open({.list = {"keep me"}, .listPosition = 0});
    // One watcher covers both attempts, so the count of one below also shows that cancelling
    // brought up no box.
    ModalWatcher boxes;
    FileDialogDriver cancel([](QFileDialog&) { return false; });
    open.dlg.dispatchCommand(id::MenuLoadList);
    EXPECT_EQ(open.items(), Items{"keep me"}) << "cancel changes nothing";

    // The typed name does not exist, so the failure comes after the dialog was accepted, and the
    // old entries must survive that too.
    FileDialogDriver missing([](QFileDialog& d) {
        FileDialogDriver::typeFileName(d, "no such list.trv");
        return true;
    });
    open.dlg.dispatchCommand(id::MenuLoadList);
    EXPECT_EQ(open.items(), Items{"keep me"});
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().contains("no such list.trv")) << boxes.texts().front().toStdString();
}

TEST(ImageList, PathsThatAreNotUtf8KeepTheirBytes) {
    struct Case {
        const char* name;
        std::string listIni;
        Items want;
    };
    // The letter é is the two bytes c3 a9 in UTF-8 and the single byte e9 in Latin-1. In the last
    // case CRLF stands between c3 and a9: each half stays in its own entry as a lone byte, neither
    // joined nor replaced.
    const Case cases[] = {
        {"UTF-8 throughout", "/p/\xc3\xa9t\xc3\xa9.jpg\r\n/p/a.jpg\r\n", {"/p/\xc3\xa9t\xc3\xa9.jpg", "/p/a.jpg"}},
        {"one Latin-1 path among UTF-8 ones", "/p/\xc3\xa9.jpg\r\n/p/\xe9t\xe9.jpg\r\n/p/a.jpg\r\n",
         {"/p/\xc3\xa9.jpg", "/p/\xe9t\xe9.jpg", "/p/a.jpg"}},
        {"a character cut by the line end", "/p/\xc3\r\n\xa9.jpg\r\n", {"/p/\xc3", "\xa9.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDialog open({.listIni = c.listIni});
        EXPECT_EQ(open.items(), c.want);
        open.dlg.EndDialog(framework::IDOK);
        // The file must come back byte for byte, so a conversion that merely displays well is not
        // enough.
        EXPECT_EQ(readFile(PrivateHome::programDir() + "/list.ini"), c.listIni);
    }
}

TEST(ImageList, ListIniIsReadAtStartAndWrittenAtTheEnd) {
    {
        // Written by hand: LF endings, and no ending after the last line; none of it is lost.
        OpenDialog open({.listIni = "a\n\nb\r\nc\rd\nkept", .listPosition = 3});
        // LF, CRLF and a lone CR each end a line, and the two LFs in a row give an empty entry.
        // Position 3, counted from zero, is "c".
        EXPECT_EQ(open.items(), (Items{"a", "", "b", "c", "d", "kept"}));
        EXPECT_EQ(open.selected(), 3) << "the saved position is selected";
        // The saved position 3 is selected at first, so the selection moves to "a" before the
        // delete. That leaves "", "b", "c", "d", "kept", and selecting 1 then means "b".
        open.dlg.m_listFiles.SetCurSel(0);  // clicked
        open.dlg.dispatchCommand(id::DeleteFile);
        open.dlg.m_listFiles.SetCurSel(1);
        open.dlg.EndDialog(framework::IDOK);
        // Whatever endings were read, CRLF is written after each entry, including the last, which
        // had none.
        EXPECT_EQ(readFile(PrivateHome::programDir() + "/list.ini"), "\r\nb\r\nc\r\nd\r\nkept\r\n");
        // The value at index 4 of ini.ini holds the list position.
        EXPECT_EQ(engine::readIniValues(readFile(PrivateHome::programDir() + "/ini.ini"))[4], 1)
            << "the selected entry is the saved position";
    }
    // Two entries allow positions 0 and 1; 7 is not pulled back to the last one.
    OpenDialog outside({.listIni = "a\r\nb\r\n", .listPosition = 7});
    EXPECT_EQ(outside.selected(), -1) << "a position beyond the list selects nothing";
}

namespace {

/// Drags `paths` (file URIs; a path starting "http" is sent as it is) over the list and drops
/// them; whether the list took the drop.
bool dropOnList(CWallpaperDlg& dlg, const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls << (p.rfind("http", 0) == 0 ? QUrl(QString::fromStdString(p)) : QUrl::fromLocalFile(QString::fromStdString(p)));
    QMimeData mime;
    mime.setUrls(urls);
    // An item view receives drag and drop events on its viewport, not on the outer widget.
    QWidget* viewport = dlg.m_listFiles.widget()->viewport();
    // The events hold only a pointer to `mime`. sendEvent() returns once the event is handled, so
    // the local object lives long enough.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    // Qt sends no drop to a widget that refused the drag. Events sent by hand skip that rule, so
    // it is kept here.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

}  // namespace

TEST(ImageList, DroppedPicturesAndFoldersAreAppendedAndUndoneAsOneStep) {
    testsupport::TempDir dir;
    const std::string png = pngBytes(4, 3);
    const std::string folder = dir / "holiday été";
    std::filesystem::create_directories(folder + "/sub");
    // Created out of name order, with a space and mixed case, and with PNG data under a .jpg name,
    // so both the sorting and the recognition of pictures are put to work.
    for (const char* name : {"c.png", "a.PNG", "b 2.jpg", ".hidden.png", "sub/d.png"}) writeFile(folder + "/" + name, png);
    writeFile(folder + "/notes.txt", "not a picture");
    // The name ends like a picture but the content is text, so this must count as skipped: the
    // extension alone is not enough.
    writeFile(folder + "/fake.gif", "text with a picture's name");
    writeFile(dir / "single.png", png);
    writeFile(dir / "readme", "no extension");

    OpenDialog open({.list = {"x"}, .listPosition = 0});
    // Mixes a file, a folder and two things that cannot be taken. The expected entries follow the
    // drop's order, with the folder replaced on the spot by its sorted pictures.
    ASSERT_TRUE(dropOnList(open.dlg, {dir / "single.png", folder, dir / "readme", "https://example.org/p.png"}));
    EXPECT_EQ(open.items(), (Items{"x", dir / "single.png", folder + "/a.PNG", folder + "/b 2.jpg", folder + "/c.png"}))
        << "the folder's pictures in name order, its subfolders and hidden files left out";
    EXPECT_EQ(open.statusLine().toStdString(), engine::status::filesSkipped(4, "dropped"))
        << "notes.txt, fake.gif, readme and the web address";
    EXPECT_EQ(open.selected(), 0) << "the selection stays";

    open.dlg.dispatchCommand(id::MenuUndoList);
    EXPECT_EQ(open.items(), Items{"x"}) << "one Undo takes the whole drop back";
    EXPECT_EQ(open.selected(), 0);
}

TEST(ImageList, DropsAreRefusedWhileTheCountdownRuns) {
    testsupport::TempDir dir;
    writeFile(dir / "p.png", pngBytes(4, 3));
    OpenDialog open({.list = {dir / "p.png"}, .listPosition = 0});
    // Thirty seconds leave ample time for the refused drop before the countdown could run out.
    open.dlg.item<QLineEdit>(id::Seconds)->setText("30");
    open.dlg.dispatchCommand(id::Start);
    // Shows that the countdown really started; without it, a refused drop could have some other
    // cause.
    ASSERT_FALSE(open.dlg.GetDlgItem(id::FileList)->isEnabled());
    EXPECT_FALSE(dropOnList(open.dlg, {dir / "p.png"}));
    EXPECT_EQ(open.items(), Items{dir / "p.png"});
    open.dlg.dispatchCommand(id::Stop);
    EXPECT_TRUE(dropOnList(open.dlg, {dir / "p.png"})) << "taken again once the countdown stops";
    // The same picture is now listed twice, because a drop does not filter out duplicates.
    EXPECT_EQ(open.items(), (Items{dir / "p.png", dir / "p.png"}));
}

TEST(ImageList, TooltipShowsThePictureWithoutWaitingForIt) {
    testsupport::TempDir dir;
    writeFile(dir / "wide.png", pngBytes(600, 400));
    // The second file is never created, so its row shows what the tip says about a missing
    // picture.
    OpenDialog open({.list = {dir / "wide.png", dir / "gone.jpg"}});
    open.dlg.show();
    QTest::qWait(50);  // the window's own activation first: it would hide a tip
    QListWidget* list = open.dlg.m_listFiles.widget();
    // Puts the real pointer and the event at the same spot, the middle of the row. The row's
    // rectangle is in viewport coordinates, so it is mapped to the screen for the pointer and the
    // tip.
    const auto rest = [&](int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QCursor::setPos(list->viewport()->mapToGlobal(at));
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
    };

    // Nothing runs the event loop between this and the next check, so the text seen there was set
    // while the event itself was handled.
    rest(0);
    // The tip shows at once, before the picture is read: the window never waits for a decode.
    EXPECT_TRUE(QToolTip::text().contains("Reading the picture")) << QToolTip::text().toStdString();
    // Waiting runs the event loop, which lets the finished picture reach the tip. It returns as
    // soon as the text fits; ten seconds is only the limit.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text().contains("600 x 400 pixels, PNG"); }, 10000))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("<img src='data:image/png;base64,")) << "with the thumbnail";
    EXPECT_TRUE(QToolTip::text().contains(QString::fromStdString(dir / "wide.png")));

    // The tip still holds the first picture's text, so the wait is for words that belong to the
    // missing file alone.
    rest(1);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text().contains("File not found"); }, 10000))
        << QToolTip::text().toStdString();
}

TEST(ImageList, ADropThatDoesNotFitTheNameBufferIsRefusedAsInsertRefusesIt) {
    testsupport::TempDir pics;
    const std::string png = pngBytes(1, 1);
    // Real pictures this time, since a drop leaves out files that are not; fakes would be skipped
    // and never reach the length limit. The names are 198 characters long here too.
    for (int i = 0; i < 520; ++i) writeFile(pics / (std::to_string(1000 + i) + std::string(190, 'p') + ".png"), png);
    OpenDialog open({.list = {"a"}, .listPosition = 0});
    ModalWatcher boxes;
    // The list accepts the drop as an event even though it adds nothing; the refusal is told by
    // the box.
    EXPECT_TRUE(dropOnList(open.dlg, {pics.path()}));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().front(), "You have selected too many files !");
    EXPECT_EQ(open.items(), Items{"a"}) << "nothing is added";
}

TEST(ImageList, InsertADropAndAddAreEachTakenBackByOneUndo) {
    testsupport::TempDir pics;
    const std::string png = pngBytes(2, 2);
    for (const char* name : {"p.png", "q.png"}) writeFile(pics / name, png);
    const Items added = {pics / "p.png", pics / "q.png"};
    // Three routes into the list that must each count as one step for Undo, however many files
    // they bring.
    const struct {
        const char* name;
        // An ASSERT inside one of these functions leaves only that function, so the loop checks
        // the entries again before it goes on to Undo.
        std::function<void(OpenDialog&)> append;
    } ways[] = {
        {"Insert Image Files",
         [&](OpenDialog& open) {
             FileDialogDriver driver([&](QFileDialog& d) {
                 d.setDirectory(QString::fromStdString(pics.path()));
                 FileDialogDriver::typeFileName(d, "\"p.png\" \"q.png\"");
                 return true;
             });
             open.dlg.dispatchCommand(id::InsertImages);
             ASSERT_TRUE(driver.answered());
         }},
        {"a drop", [&](OpenDialog& open) { ASSERT_TRUE(dropOnList(open.dlg, added)); }},
        {"Add on the bus", [&](OpenDialog& open) { ASSERT_TRUE(open.dlg.OnAddImages(added).ok()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        OpenDialog open({.list = {"x"}, .listPosition = 0});
        way.append(open);
        // Both pictures must have arrived, or the Undo below would prove nothing about taking two
        // back at once.
        ASSERT_EQ(open.items(), (Items{"x", pics / "p.png", pics / "q.png"}));
        open.dlg.dispatchCommand(id::MenuUndoList);
        EXPECT_EQ(open.items(), Items{"x"}) << "one Undo takes both back";
    }
}

TEST(ImageList, ARelativeEntrysTooltipShowsItsPictureFromTheProgramFolder) {
    // The picture is written before the window opens, so the folder may not exist yet; creating
    // one that is already there is no error.
    std::filesystem::create_directories(PrivateHome::programDir());
    // The size of 5 by 4 is used by no other picture here, so the tip's text can only come from
    // this file.
    writeFile(PrivateHome::programDir() + "/near.png", pngBytes(5, 4));
    OpenDialog open({.list = {"near.png"}});
    open.dlg.show();
    QTest::qWait(50);
    QListWidget* list = open.dlg.item<QListWidget>(id::FileList);
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QCursor::setPos(list->viewport()->mapToGlobal(at));
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &help);
    // The entry has no folder part, so the size can appear only if the path was resolved against
    // the program folder before reading.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text().contains("5 x 4 pixels, PNG"); }, 10000))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("near.png")) << "the entry as the list holds it";
}
