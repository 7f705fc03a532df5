// The settings kept between runs and the start at log-on, through the real dialog,
// the real files of a private home, and GLib's own reading of the autostart entry.
// GLib first: Qt defines "signals" as a keyword, which GLib uses as a name.
#include <glib.h>

#include "engine/IniFile.h"
#include "res/ResourceIds.h"
#include "support/PrivateHome.h"
#include "ui/WallpaperDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::ScopedHome;
using testsupport::writeFile;
using ui::CWallpaperDlg;

namespace {

namespace id = res::ids;

// Gives each test a fresh home, a start-up command in the machine settings and helpers around one
// dialog. The usual course is to write the files, call start, act on the widgets, call close, and
// only then read ini.ini for what was saved. Log-on entries are judged by sessionArgv, which asks
// what would be run and not how the file is spelled.
class Settings : public testing::Test {
protected:
    // Must stay the first member: the paths below are initialised from it in order of declaration,
    // and the dialog, declared later, is destroyed before it.
    ScopedHome home;
    std::string programDir = home.dataHome() + "/trevanic";
    std::string autostartEntry = home.configHome() + "/autostart/trevanic-wallpaper.desktop";
    std::unique_ptr<CWallpaperDlg> dlg;
    // A program with a blank, a quote and a percent sign in its path, quoted as an Exec line wants it.
    std::string program = home.home() + "/my apps/tre\"vanic 100%";
    // The same path as above in its quoted form: the inner quote gets a backslash, the percent
    // sign is doubled, and -c stands outside the quotes as a second argument. Read back, it must
    // give exactly programArgv.
    std::string startupCommand = "\"" + home.home() + "/my apps/tre\\\"vanic 100%%\" -c";

    void SetUp() override {
        // The packager's start-up command, from the machine settings.
        std::filesystem::create_directories(home.home() + "/etc/trevanic");
        // The command already contains quotes and a backslash, so it is escaped once more to stand
        // as a string in the registry file.
        writeFile(home.home() + "/etc/trevanic/machine.reg",
                  "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Orvellan\\Trevanic]\r\n"
                  "\"Wallpaper\"=\"" + escaped(startupCommand) + "\"\r\n");
        // Drops the registry object so that the next use reads the file just written. A test that
        // changes a .reg file afterwards has to do this again.
        platform::Registry::resetInstanceForTesting();
        std::filesystem::create_directories(programDir);
    }
    // Ends a dialog that a test left open, also after a failed assertion. It does nothing when the
    // test has closed it already.
    void TearDown() override { close(framework::IDCANCEL); }

    // Puts a backslash before each quote and backslash, so tre\"vanic becomes tre\\\"vanic.
    static std::string escaped(const std::string& value) {
        std::string out;
        for (char c : value) {
            if (c == '"' || c == '\\') out.push_back('\\');
            out.push_back(c);
        }
        return out;
    }
    // Both files have to be on disk before the dialog is created, because it loads them then. In
    // the values, the first three are seconds, minutes and hours, index 4 is the list position (-1
    // for none) and index 6 is the mode: 0 interval, 1 every start, 2 no delay.
    void start(const std::array<int, 8>& values, const std::string& list = "a\r\nb\r\nc\r\n") {
        writeFile(programDir + "/ini.ini", engine::makeIniFile(values));
        writeFile(programDir + "/list.ini", list);
        dlg = std::make_unique<CWallpaperDlg>();
        dlg->Create();
    }
    // Ends the dialog only while it is visible, then destroys it. A second call finds a null
    // pointer and has no effect.
    void close(int result) {
        if (dlg && dlg->isVisible()) dlg->EndDialog(result);
        dlg.reset();
    }
    bool enabled(int id) const { return dlg->GetDlgItem(id)->isEnabled(); }
    // The abstract button type lets this serve both check boxes and radio buttons.
    bool checked(int id) const { return dlg->item<QAbstractButton>(id)->isChecked(); }
    std::string text(int id) const { return dlg->item<QLineEdit>(id)->text().toStdString(); }
    /// What a session would run, read with GLib's desktop-entry and shell-quoting rules
    /// (field codes: "%%" is a percent sign); empty when it would run nothing.
    std::vector<std::string> sessionArgv() const {
        GKeyFile* file = g_key_file_new();
        std::vector<std::string> argv;
        // A file that cannot be loaded leaves the result empty. An entry without a Hidden key
        // counts as active, because GLib answers false for a key it does not find.
        if (g_key_file_load_from_file(file, autostartEntry.c_str(), G_KEY_FILE_NONE, nullptr) &&
            !g_key_file_get_boolean(file, "Desktop Entry", "Hidden", nullptr)) {
            gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
            gchar** words = nullptr;
            // Parsing fails on an unclosed quote or an empty line, and then no words are handed
            // over to be freed.
            if (exec && g_shell_parse_argv(exec, nullptr, &words, nullptr)) {
                for (gchar** w = words; *w; ++w) {
                    std::string word = *w;
                    // Each search resumes one place after the percent sign just written, so that
                    // sign is not paired again: "100%%" becomes "100%", and "%%%%" becomes "%%"
                    // and not a single sign.
                    for (std::size_t at = word.find("%%"); at != std::string::npos; at = word.find("%%", at + 1))
                        word.replace(at, 2, "%");
                    argv.push_back(word);
                }
                g_strfreev(words);
            }
            // Safe for a missing Exec key too, since g_free accepts null.
            g_free(exec);
        }
        g_key_file_free(file);
        return argv;
    }
    std::vector<std::string> programArgv() const { return {program, "-c"}; }
};

TEST_F(Settings, EverySettingComesBackAndTheFileKeepsItsShape) {
    start({5, 7, 1, 1, 1, 40, 0, 1});
    EXPECT_EQ(text(id::Seconds), "5");
    EXPECT_EQ(text(id::Minutes), "7");
    EXPECT_EQ(text(id::Hours), "1");
    EXPECT_TRUE(checked(id::CloseAfter));
    EXPECT_TRUE(checked(id::ModeInterval));
    EXPECT_EQ(dlg->m_listFiles.GetCurSel(), 1) << "the saved position";

    dlg->item<QLineEdit>(id::Seconds)->setText("42");
    dlg->m_listFiles.SetCurSel(2);
    dlg->item<QCheckBox>(id::CloseAfter)->setChecked(false);
    // Carries the edited widgets into the dialog's members before it is ended.
    dlg->UpdateData(true);
    // The length is taken before the dialog ends. "42" needs one character more than "5", so the
    // size can only stay the same if values sit in fields of fixed width.
    const std::size_t length = readFile(programDir + "/ini.ini").size();
    close(framework::IDOK);

    const std::string ini = readFile(programDir + "/ini.ini");
    EXPECT_EQ(ini.size(), length) << "the file keeps its length";
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(ini.rfind("Seconds=42", 0), 0u) << "and its labels";
    const auto values = engine::readIniValues(ini);
    const engine::IniValues want{42, 7, 1, 0, 2, 0, 0, 0};  // not running, position 2, nothing elapsed
    EXPECT_EQ(values, want);
}

TEST_F(Settings, EachModeOffersItsControls) {
    struct Row {
        int radio;
        int mode;
        bool fields, closeAfter, noStartup;
    };
    const Row rows[] = {
        {id::ModeInterval, 0, true, false, false},
        {id::ModeEveryStart, 1, false, true, false},
        {id::ModeNoDelay, 2, false, false, true},
    };
    // Starts in mode 2, and the rows go through 0, 1 and 2, so every command really changes the
    // mode, including the last one.
    start({0, 10, 0, 0, -1, 0, 2, 0});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        dlg->dispatchCommand(row.radio);
        // Reads the file again on each call, so the wait below sees a write that arrives later
        // than the command.
        const auto savedMode = [&] { return engine::readIniValues(readFile(programDir + "/ini.ini"))[6]; };
        EXPECT_TRUE(QTest::qWaitFor([&] { return savedMode() == row.mode; }, 2000)) << "ini.ini keeps the mode";
        // Only the command was sent and no radio button was clicked, so the dialog has to move the
        // mark itself and clear the other two.
        for (const Row& other : rows) EXPECT_EQ(checked(other.radio), other.radio == row.radio);
        for (int control : {id::Seconds, id::Minutes, id::Hours, id::SecondsUp, id::SecondsDown, id::MinutesUp,
                            id::MinutesDown, id::HoursUp, id::HoursDown, id::SecondsLabel, id::MinutesLabel,
                            id::HoursLabel, id::Remaining, id::RemainingLabel})
            EXPECT_EQ(enabled(control), row.fields) << control;
        EXPECT_EQ(enabled(id::Start), row.mode == 0) << "Start";
        EXPECT_EQ(enabled(id::CloseAfter), row.closeAfter);
        EXPECT_EQ(enabled(id::CloseAfterLabel), row.closeAfter);
        EXPECT_EQ(enabled(id::NoStartup), row.noStartup);
    }
}

TEST_F(Settings, TheLogOnEntryFollowsTheModeAndTheBox) {
    start({0, 10, 0, 0, -1, 0, 2, 0});
    EXPECT_TRUE(checked(id::NoStartup)) << "no entry yet: it differs from the command";
    EXPECT_TRUE(sessionArgv().empty()) << "no delay with the box checked registers nothing";

    dlg->item<QCheckBox>(id::NoStartup)->setChecked(false);
    // Setting the box from code does not count as a click, so the command is sent separately,
    // after the new state is in place for it to read.
    dlg->dispatchCommand(id::NoStartup);
    EXPECT_EQ(sessionArgv(), programArgv()) << "the session runs exactly the start-up command";
    dlg->item<QCheckBox>(id::NoStartup)->setChecked(true);
    dlg->dispatchCommand(id::NoStartup);
    EXPECT_TRUE(sessionArgv().empty());

    // The box is still checked here, yet both modes must register: it matters only in the mode
    // without delay.
    for (int radio : {id::ModeInterval, id::ModeEveryStart}) {
        // Removes the entry first, so that the one found afterwards was written by this mode and
        // not left by the step before.
        std::filesystem::remove(autostartEntry);
        dlg->dispatchCommand(radio);
        EXPECT_EQ(sessionArgv(), programArgv()) << radio;
    }
    writeFile(home.configHome() + "/autostart/other.desktop", "[Desktop Entry]\nExec=other\n");
    dlg->dispatchCommand(id::ModeNoDelay);  // the box is still checked
    EXPECT_TRUE(sessionArgv().empty());
    EXPECT_TRUE(std::filesystem::exists(home.configHome() + "/autostart/other.desktop")) << "not ours: untouched";
}

TEST_F(Settings, AnEntryOfThePackagersIsHiddenNotLeftRunning) {
    // Has the same file name as the user's entry. In the autostart rules the user's file takes the
    // place of a system file of that name, so merely deleting the user's file would let this one
    // run again.
    const std::string systemEntry = home.home() + "/etc/autostart/trevanic-wallpaper.desktop";
    std::filesystem::create_directories(home.home() + "/etc/autostart");
    const std::string packaged = "[Desktop Entry]\nType=Application\nName=Trevanic\nExec=trevanic -c\n"
                                 "X-Trevanic-Run-Value=Wallpaper\n";
    writeFile(systemEntry, packaged);
    start({0, 10, 0, 0, -1, 0, 2, 0});  // no delay; the box starts checked, so the start unregisters
    EXPECT_TRUE(std::filesystem::exists(autostartEntry)) << "the user's entry overrides the packager's";
    EXPECT_TRUE(sessionArgv().empty()) << "and runs nothing (Hidden=true)";
    EXPECT_EQ(readFile(systemEntry), packaged) << "the packager's file is not ours to change";

    // Registering again must also lift the Hidden mark, otherwise sessionArgv would stay empty.
    dlg->item<QCheckBox>(id::NoStartup)->setChecked(false);
    dlg->dispatchCommand(id::NoStartup);
    EXPECT_EQ(sessionArgv(), programArgv());
}

TEST_F(Settings, AStartUpCommandThatCannotBeReadRegistersNothingAndSaysWhy) {
    writeFile(home.home() + "/etc/trevanic/machine.reg",
              "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Orvellan\\Trevanic]\r\n"
              "\"Wallpaper\"=\"\"\r\n");
    // SetUp reset the registry before this text was written, so it is reset once more.
    platform::Registry::resetInstanceForTesting();
    start({0, 10, 0, 0, -1, 0, 0, 0});  // the interval mode registers at every start
    EXPECT_FALSE(std::filesystem::exists(autostartEntry)) << "an entry that runs nothing is worse than none";
    EXPECT_EQ(text(id::Status).rfind("Not registered to start at log-on: ", 0), 0u) << text(id::Status);
}

TEST_F(Settings, ADamagedSettingsFileIsSaidWithWhereItWasKept) {
    std::filesystem::create_directories(home.configHome() + "/trevanic");
    writeFile(home.configHome() + "/trevanic/user.reg", "not a settings file at all\r\n");
    platform::Registry::resetInstanceForTesting();
    start({0, 10, 0, 0, -1, 0, 2, 0});
    // Only the fixed part of the backup's name is compared; whatever follows the dash is left
    // open.
    EXPECT_NE(text(id::Status).find("user.reg.damaged-"), std::string::npos) << text(id::Status);
}

TEST_F(Settings, TheBoxStartsCheckedExactlyWhenTheEntryDiffers) {
    struct Row {
        const char* name;
        std::string entryCommand;  // empty: no entry
        bool wantChecked;
    };
    const Row rows[] = {
        {"the same command", startupCommand, false},
        {"no entry", "", true},
        {"another command", "/usr/bin/trevanic -c", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(autostartEntry);
        if (!row.entryCommand.empty()) {
            platform::RegKey run;
            ASSERT_EQ(platform::Registry::instance().openKey(platform::RegRoot::CurrentUser, platform::kRunKey,
                                                             platform::regaccess::ReadWrite, run),
                      platform::RegStatus::Success);
            // Uses the same value name, "Wallpaper", as the machine settings, since that is the
            // entry the dialog compares with its command.
            ASSERT_EQ(run.setValue("Wallpaper", row.entryCommand), platform::RegStatus::Success);
        }
        start({0, 10, 0, 0, -1, 0, 0, 0});  // interval mode, so the start itself registers
        // The start registers the command in this mode, so by now the entry matches in every row.
        // The box can be right only if the dialog compared before it registered.
        EXPECT_EQ(checked(id::NoStartup), row.wantChecked);
        // Ends this dialog before the next row rewrites the files, so that its closing save cannot
        // overwrite them.
        close(framework::IDCANCEL);
    }
}

TEST_F(Settings, AFileMissingOrShortStartsFromDefaultsAndIsCompletedAtTheEnd) {
    writeFile(programDir + "/list.ini", "");
    // The length is given because the text contains zero bytes, at which a plain literal would be
    // cut off. Each line has 8 characters of label, 1 digit, 1 zero byte, 5 blanks and 2 for the
    // line end, 17 in all, so two lines make 34.
    writeFile(programDir + "/ini.ini", std::string("Seconds=9\0     \r\nMinutes=3\0     \r\n", 34));
    // Built by hand, because start would write a complete ini.ini over the short one.
    dlg = std::make_unique<CWallpaperDlg>();
    dlg->Create();
    EXPECT_EQ(text(id::Seconds), "9");
    EXPECT_EQ(text(id::Minutes), "3");
    EXPECT_TRUE(checked(id::ModeNoDelay)) << "the default mode";
    EXPECT_EQ(text(id::Status), "") << "said nothing";
    close(framework::IDCANCEL);
    const std::string ini = readFile(programDir + "/ini.ini");
    EXPECT_EQ(ini.rfind("Seconds=9", 0), 0u) << "the lines that were there are kept";
    // 9 and 3 come from the file; the other six are defaults, among them -1 for no list position
    // and 2 for no delay.
    const engine::IniValues want{9, 3, 0, 0, -1, 0, 2, 0};
    EXPECT_EQ(engine::readIniValues(ini), want);
    EXPECT_NE(ini.find("CloseAfter="), std::string::npos) << "the missing lines come with their labels";
}

TEST_F(Settings, ALinkedFileIsWrittenThroughAndKeepsItsMode) {
    const std::string real = home.home() + "/dotfiles/ini.ini";
    std::filesystem::create_directories(home.home() + "/dotfiles");
    writeFile(real, engine::makeIniFile({1, 2, 3, 0, -1, 0, 0, 0}));
    ::chmod(real.c_str(), 0640);
    writeFile(programDir + "/list.ini", "");
    // A link cannot be created where a file already exists; removing a path that is not there is
    // no error.
    std::filesystem::remove(programDir + "/ini.ini");
    std::filesystem::create_symlink(real, programDir + "/ini.ini");
    dlg = std::make_unique<CWallpaperDlg>();
    dlg->Create();
    EXPECT_EQ(text(id::Hours), "3");
    dlg->item<QLineEdit>(id::Hours)->setText("4");
    dlg->UpdateData(true);
    close(framework::IDOK);
    EXPECT_TRUE(std::filesystem::is_symlink(programDir + "/ini.ini")) << "the link stays";
    // Reads the target and not the link. Had the save put a new file in the link's place, the
    // target would still say 3.
    EXPECT_EQ(engine::readIniValues(readFile(real))[2], 4);
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask leaves only the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Settings, AListThatCannotBeReadIsSaidAndLeftAlone) {
    writeFile(programDir + "/ini.ini", engine::defaultIniFile());
    std::filesystem::remove(programDir + "/list.ini");
    std::filesystem::create_directories(programDir + "/list.ini");  // unreadable as a file, even by root
    dlg = std::make_unique<CWallpaperDlg>();
    dlg->Create();
    EXPECT_NE(text(id::Status).find("The image list cannot be read"), std::string::npos) << text(id::Status);
    // Ending the dialog is the moment when the list could be written back, so the directory is
    // checked after it.
    close(framework::IDCANCEL);
    EXPECT_TRUE(std::filesystem::is_directory(programDir + "/list.ini")) << "not replaced by an empty list";
}

}  // namespace
