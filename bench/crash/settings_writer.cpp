// Rewrites ini.ini, list.ini and the user hive in a loop until it is killed ("write"),
// or checks that each file holds one of the two contents the loop writes ("check").
#include "base/AtomicFile.h"
#include "base/Io.h"
#include "engine/IniFile.h"
#include "platform/Registry.h"

#include <cstdio>
#include <string>

namespace {

// The two rows differ in all eight places, so a file that mixes values of both matches neither: 5,
// 99, 98 and so on fails the first row at 99 and the second at 5.
constexpr std::array<std::array<int, 8>, 2> kSettings{{{5, 10, 0, 1, 3, 40, 0, 0}, {59, 99, 98, 0, -1, 0, 2, 1}}};
// The lists are 20 and 20012 bytes long and differ from the third byte after the first slash, so a
// shortened file or one written half over the other equals neither.
const std::string kLists[2] = {"/p/a.jpg\r\n/p/b.jpg\r\n", std::string(20000, 'x') + "\r\n/p/c.png\r\n"};
const std::string kHiveValues[2] = {"2", std::string(30000, 'n')};

// A failed open prints a line and still returns the key as openKey left it; the caller gets no
// other sign.
platform::RegKey desktopKey() {
    platform::RegKey key;
    if (platform::Registry::instance().openKey(platform::RegRoot::CurrentUser, platform::kDesktopKey,
                                               platform::regaccess::ReadWrite, key) != platform::RegStatus::Success)
        std::fprintf(stderr, "cannot open the desktop key\n");
    return key;
}

// Returns only when a write fails, with 1; otherwise it runs until killed. A kill between the
// three writes leaves files of different rounds, which check() accepts because it compares each
// file on its own.
int write(const std::string& dir) {
    platform::RegKey key = desktopKey();
    for (unsigned round = 0;; ++round) {
        // Even rounds write set 0 and odd rounds set 1. When the counter wraps, it goes from an
        // odd number to 0, so the sets still alternate.
        const unsigned which = round % 2;
        // The new values are put into the text now on disk, so each round builds on the last one.
        // A file that cannot be read counts as empty text.
        const base::Result<std::string> old = base::readWholeFile(dir + "/ini.ini");
        const std::string ini = old.ok() ? old.value() : std::string();
        if (!base::writeFileAtomically(dir + "/ini.ini", engine::rewriteIniValues(ini, kSettings[which])).ok()) return 1;
        if (!base::writeFileAtomically(dir + "/list.ini", kLists[which]).ok()) return 1;
        if (key.setValue("WallpaperStyle", kHiveValues[which]) != platform::RegStatus::Success) return 1;
    }
}

// Prints the names of the files that hold neither content; exit status 1 when any.
int check(const std::string& dir) {
    int damaged = 0;
    const base::Result<std::string> ini = base::readWholeFile(dir + "/ini.ini");
    const engine::IniValues values = engine::readIniValues(ini.ok() ? ini.value() : std::string());
    // Becomes true when all eight values equal one and the same row; seven matches out of eight
    // are not enough.
    bool iniWhole = false;
    for (const auto& settings : kSettings) {
        bool same = true;
        for (int i = 0; i < 8; ++i) same = same && values[i] == settings[i];
        iniWhole = iniWhole || same;
    }
    if (!iniWhole) std::printf("damaged: ini.ini\n"), ++damaged;
    const base::Result<std::string> list = base::readWholeFile(dir + "/list.ini");
    // A list that cannot be read counts as damaged too.
    if (!list.ok() || (list.value() != kLists[0] && list.value() != kLists[1])) std::printf("damaged: list.ini\n"), ++damaged;
    const std::string style = desktopKey().readString("WallpaperStyle").value_or("");
    // Damage that the registry itself reports counts even when the value read is one of the two.
    if (!platform::Registry::instance().damageReport().empty() || (style != kHiveValues[0] && style != kHiveValues[1]))
        std::printf("damaged: user.reg\n"), ++damaged;
    return damaged ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: settings_writer write|check PROGRAM_DIR\n");
        return 2;
    }
    const std::string mode = argv[1];
    // Any word other than "write" runs the check.
    return mode == "write" ? write(argv[2]) : check(argv[2]);
}
