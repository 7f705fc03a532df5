// A picture for each monitor: which entry each monitor gets, in reading order, with pictures that
// cannot be read skipped, and what wallpaper.bmp, the status line and log.txt's lines say. The
// desktop is a stand-in that reads back the bitmaps it is handed; the conversion is the real one.
#include "core/MonitorPictures.h"

#include "base/Io.h"
#include "engine/StatusLine.h"
#include "imaging/PngFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using testsupport::TempDir;
using testsupport::writeFile;
using Names = std::vector<std::string>;

namespace {

// A 2x2 picture of one grey: its bitmap's first pixel says which picture it was.
std::string greyPng(std::uint8_t grey) {
    // Width 2, height 2 and three bytes for each pixel make the 12 bytes.
    const imaging::Image image{2, 2, std::vector<std::uint8_t>(12, grey)};
    return imaging::encodePng(image, {}).value();
}

// The grey of a 24-bit bitmap's first pixel.
int greyOfBitmap(const std::string& path) {
    // A bitmap file holds the offset of its pixels from byte 10 on, lowest byte first; two of its
    // four bytes are enough for a file this small. With the usual 14 + 40 bytes of headers the
    // offset is 54. The casts matter where char is signed: the grey 160 would otherwise read as
    // -96. A file that is missing or too short gives -1, which matches no picture.
    const base::Result<std::string> read = base::readWholeFile(path);
    if (!read.ok() || read.value().size() < 14) return -1;
    const std::string& bytes = read.value();
    const std::size_t offset = static_cast<std::uint8_t>(bytes[10]) | static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[11])) << 8;
    return offset < bytes.size() ? static_cast<std::uint8_t>(bytes[offset]) : -1;
}

// Sets up four readable pictures, one that is not, three monitors and a desktop that turns each
// bitmap it gets back into the name of its picture. The request's `show` holds a pointer to the
// fixture, so a copy of the request must not outlive it.
class MonitorPictures : public testing::Test {
protected:
    TempDir dir;
    std::map<int, std::string> pictureOfGrey;
    // What the desktop was handed: the monitor's name and the picture its bitmap was made from.
    std::vector<core::MonitorShown> handed;
    // Makes `show` fail, but only after it has noted what it was handed.
    bool refuse = false;
    core::MonitorsRequest request;

    void SetUp() override {
        std::filesystem::create_directories(dir / "program");
        const Names pictures = {"a.png", "c.png", "d.png", "e.png"};
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            // Gives 40, 80, 120 and 160. Each grey must be different and fit a byte: six pictures
            // would still do, while a seventh would wrap from 280 to 24.
            const auto grey = static_cast<std::uint8_t>(40 * (i + 1));
            writeFile(dir / pictures[i], greyPng(grey));
            pictureOfGrey[grey] = pictures[i];
        }
        writeFile(dir / "b.png", "a text file named as a picture");
        // Given as the desktop lists them; the change takes them in reading order.
        request.monitors = desktop::inReadingOrder({desktop::monitorAt("RIGHT", {3000, 0, 1280, 1024}),
                                                    desktop::monitorAt("LEFT", {0, 100, 1920, 1080}),
                                                    desktop::monitorAt("MIDDLE", {1920, 0, 1080, 1920})});
        // MIDDLE is second in reading order, after LEFT, even though LEFT's top edge lies lower
        // (100 against 0). The window's picture is therefore at index 1 of the expected rows.
        request.windowMonitor = "MIDDLE";
        request.programDir = dir / "program";
        // Entries such as "a.png" are looked for here, while wallpaper.bmp is written to the
        // program folder below it.
        request.relativeTo = dir.path();
        // The bitmaps are read during the call, because those made for the change are gone once it
        // has ended.
        request.show = [this](const std::vector<desktop::MonitorPicture>& given, engine::Placement) -> base::Status {
            for (const desktop::MonitorPicture& p : given)
                handed.push_back({p.monitor.name, pictureOfGrey[greyOfBitmap(p.bmpPath)]});
            if (refuse) return base::fail("the desktop is busy");
            return {};
        };
    }

    // If wallpaper.bmp is missing or cannot be read, the grey is -1 and the name comes out empty.
    std::string wallpaperPicture() { return pictureOfGrey[greyOfBitmap(dir / "program/wallpaper.bmp")]; }
    // The order of a directory listing is not fixed, so compare the result as it is only where a
    // single name is expected.
    Names programFolder() {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "program"))
            names.push_back(entry.path().filename().string());
        return names;
    }
    static std::string success(const std::string& image, const std::string& monitor) {
        return engine::status::onMonitor(engine::status::success(image), monitor);
    }
};

// The message without a reason. The status line goes on with " (" and a reason, whose words the
// test leaves open.
const std::string kUnreadable = engine::status::notConverted("b.png", "");

}  // namespace

TEST_F(MonitorPictures, EachMonitorTakesTheNextPictureInReadingOrderSkippingOneThatCannotBeRead) {
    struct Case {
        const char* name;
        Names list;
        int first;
        std::vector<core::MonitorShown> shown;  // in reading order: LEFT, MIDDLE, RIGHT
        int taken;
        bool skipped;
    };
    // `taken` counts the entries used up, skipped ones included. From 0 these are a, b, c and d,
    // so 4 for three monitors; from 3 they are d, e and a, so 3. In the last row RIGHT gets a.png
    // again, but the repeat adds nothing to the 3 entries there are.
    const Case cases[] = {
        {"from the first, past b", {"a.png", "b.png", "c.png", "d.png", "e.png"}, 0,
         {{"LEFT", "a.png"}, {"MIDDLE", "c.png"}, {"RIGHT", "d.png"}}, 4, true},
        {"round the end", {"a.png", "b.png", "c.png", "d.png", "e.png"}, 3,
         {{"LEFT", "d.png"}, {"MIDDLE", "e.png"}, {"RIGHT", "a.png"}}, 3, false},
        {"from b itself", {"a.png", "b.png", "c.png", "d.png", "e.png"}, 1,
         {{"LEFT", "c.png"}, {"MIDDLE", "d.png"}, {"RIGHT", "e.png"}}, 4, true},
        {"fewer pictures than monitors", {"a.png", "b.png", "c.png"}, 0,
         {{"LEFT", "a.png"}, {"MIDDLE", "c.png"}, {"RIGHT", "a.png"}}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the pictures handed over for the row before must go
        // first.
        handed.clear();
        const core::MonitorsChange change = core::rotateOverMonitors(c.list, c.first, request);
        ASSERT_TRUE(change.change.shown()) << change.change.statusLine;
        EXPECT_EQ(change.shown, c.shown);
        EXPECT_EQ(change.taken, c.taken);
        EXPECT_EQ(change.windowImage, c.shown[1].image);
        // The first monitor's picture first: a desktop whose monitors cannot be read shows it on all.
        EXPECT_EQ(handed, c.shown);
        EXPECT_EQ(wallpaperPicture(), c.shown[0].image);
        Names log;
        // The reason in this line is not fixed here, so its text is taken from the result. The
        // comparison then checks that it comes first and that one line for each monitor follows in
        // reading order.
        if (c.skipped) log.push_back(change.logLines.front());
        for (const core::MonitorShown& m : c.shown) log.push_back(success(m.image, m.monitor));
        EXPECT_EQ(change.logLines, log);
        if (c.skipped) {
            // rfind() from position 0 can match only at the very start, which makes this a test
            // for a prefix.
            EXPECT_EQ(change.change.statusLine.rfind(kUnreadable + " (", 0), 0u)
                << "the status line names the picture skipped: " << change.change.statusLine;
        } else {
            // With nothing skipped, the status line names the picture on the window's monitor, not
            // the first one handed over.
            EXPECT_EQ(change.change.statusLine, engine::status::success(c.shown[1].image));
        }
        EXPECT_EQ(programFolder(), Names{"wallpaper.bmp"}) << "no bitmap of the change is left behind";
    }
}

TEST_F(MonitorPictures, NothingChangesWhenNoPictureCanBeReadOrTheDesktopRefuses) {
    writeFile(dir / "program/wallpaper.bmp", "the bitmap before");
    const core::MonitorsChange unreadable = core::rotateOverMonitors({"b.png", "missing.png"}, 0, request);
    EXPECT_EQ(unreadable.change.outcome, core::ChangeOutcome::NotConverted);
    // Without a readable picture no bitmap reaches the desktop.
    EXPECT_TRUE(handed.empty());
    // One line for each entry tried, in list order, so the missing file comes last.
    EXPECT_EQ(unreadable.logLines.size(), 2u);
    EXPECT_EQ(unreadable.logLines.back(), engine::status::fileNotFound("missing.png"));
    // Entries that failed count as taken too, so both are used up.
    EXPECT_EQ(unreadable.taken, 2);

    refuse = true;
    const core::MonitorsChange refused = core::rotateOverMonitors({"a.png", "c.png"}, 0, request);
    EXPECT_EQ(refused.change.outcome, core::ChangeOutcome::NotShown);
    // Names a.png, the first picture handed over, and not c.png, which was meant for the window's
    // monitor; the reason is the desktop's own.
    EXPECT_EQ(refused.change.statusLine, engine::status::notShown("a.png", "the desktop is busy"));
    EXPECT_TRUE(refused.shown.empty());
    // The old file has to survive a refusal byte for byte, so a change must not give it up before
    // the desktop has accepted.
    EXPECT_EQ(base::readWholeFile(dir / "program/wallpaper.bmp").value(), "the bitmap before");
    EXPECT_EQ(programFolder(), Names{"wallpaper.bmp"});
}

TEST_F(MonitorPictures, SetWallpaperPutsThePictureOnTheWindowsMonitorAndKeepsTheOthers) {
    const std::vector<core::MonitorShown> before = {{"LEFT", "a.png"}, {"MIDDLE", "c.png"}, {"RIGHT", "b.png"}};
    const core::MonitorsChange change = core::placeOnWindowMonitor("e.png", before, request);
    ASSERT_TRUE(change.change.shown()) << change.change.statusLine;
    // RIGHT's picture can no longer be read: it shows the new one too.
    const std::vector<core::MonitorShown> after = {{"LEFT", "a.png"}, {"MIDDLE", "e.png"}, {"RIGHT", "e.png"}};
    EXPECT_EQ(change.shown, after);
    // Here the window's monitor leads what the desktop is handed, while `shown` stays in reading
    // order.
    EXPECT_EQ(handed.front(), (core::MonitorShown{"MIDDLE", "e.png"})) << "the selected picture first";
    EXPECT_EQ(wallpaperPicture(), "e.png");
    EXPECT_EQ(change.change.statusLine, engine::status::success("e.png"));
    // LEFT keeps a.png and so gets no line.
    EXPECT_EQ(change.logLines, (Names{success("e.png", "MIDDLE"), success("e.png", "RIGHT")}))
        << "a line for each monitor changed";
    // A picture chosen by hand uses up no entries of the list.
    EXPECT_EQ(change.taken, 0);

    // With the chosen picture unreadable, nothing is put in its place and the wallpaper stays.
    const core::MonitorsChange unreadable = core::placeOnWindowMonitor("b.png", after, request);
    EXPECT_FALSE(unreadable.change.shown());
    EXPECT_EQ(wallpaperPicture(), "e.png");
}
