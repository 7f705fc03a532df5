// What desktops answer when asked about their monitors and what they show: mutter's
// DisplayConfig state, sway's outputs and its swaybg's arguments, Plasma's script output,
// xfconf's property folders; and the commands handed back to sway.

#include "desktop/KdeBackend.h"
#include "desktop/MutterMonitors.h"
#include "desktop/SwayBackend.h"
#include "desktop/XfceBackend.h"

#include <glib.h>
#include <gtest/gtest.h>

using namespace desktop;

namespace {

// Builds the state from GVariant's text form, so the monitor reader can be tested without a
// running mutter. Text that does not parse is a mistake in the test itself and is reported as a
// failure with no monitors.
std::vector<Monitor> fromMutter(const char* text) {
    GError* error = nullptr;
    // No type is given, so it is inferred from the text. That lets a value of the wrong shape get
    // as far as the reader.
    GVariant* state = g_variant_parse(nullptr, text, nullptr, nullptr, &error);
    if (!state) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return {};
    }
    std::vector<Monitor> monitors = monitorsFromMutterState(state);
    // The parser hands over a reference, which is released once the monitors have been read out.
    g_variant_unref(state);
    return monitors;
}

// Two monitors as GetCurrentState lists them: Virtual-2 turned a quarter, its current mode not its first.
constexpr const char* kMutterState = R"((uint32 1,
  [(('Virtual-1', 'MetaVendor', 'Virtual', '0x1'), [('1280x800@60', 1280, 800, 60.0, 1.0, [1.0, 2.0], {'is-current': <true>})], @a{sv} {}),
   (('Virtual-2', 'MetaVendor', 'Virtual', '0x2'), [('1920x1080@60', 1920, 1080, 60.0, 1.0, [1.0], @a{sv} {}),
                                                   ('1024x768@60', 1024, 768, 60.0, 1.0, [1.0], {'is-current': <true>})], @a{sv} {})],
  [(0, 0, SCALE, uint32 0, true, [('Virtual-1', 'MetaVendor', 'Virtual', '0x1')], @a{sv} {}),
   (X2, 0, 1.0, uint32 1, false, [('Virtual-2', 'MetaVendor', 'Virtual', '0x2')], @a{sv} {})],
  {'layout-mode': <uint32 MODE>}))";

// Fills in the three placeholders. The search minds case, so MODE does not hit layout-mode and X2
// does not hit 0x2. A placeholder missing from the text would make replace throw.
std::string mutterState(const char* scale, const char* x2, const char* mode) {
    std::string text = kMutterState;
    text.replace(text.find("SCALE"), 5, scale);
    text.replace(text.find("X2"), 2, x2);
    text.replace(text.find("MODE"), 4, mode);
    return text;
}

// The second monitor's current mode, 1024 x 768, turns into 768 x 1024; taking its first mode
// instead would give 1080 x 1920. In logical layout at scale 2 the first monitor covers 1280 / 2 =
// 640 units, which is why the second then starts at x 640, while the device sizes stay as they
// were.
TEST(MutterMonitors, LogicalMonitorsWithTheirCurrentModesTurned) {
    // Physical layout (mode 2): layout units are device pixels.
    EXPECT_EQ(fromMutter(mutterState("1.0", "1280", "2").c_str()),
              (std::vector<Monitor>{{"Virtual-1", {0, 0, 1280, 800}, 1280, 800},
                                    {"Virtual-2", {1280, 0, 768, 1024}, 768, 1024}}));
    // Logical layout (mode 1) at scale 2: the first covers half its pixels in the layout.
    EXPECT_EQ(fromMutter(mutterState("2.0", "640", "1").c_str()),
              (std::vector<Monitor>{{"Virtual-1", {0, 0, 640, 400}, 1280, 800},
                                    {"Virtual-2", {640, 0, 768, 1024}, 768, 1024}}));
    // This text is a valid GVariant of another type, so parsing succeeds and it is the reader that
    // has to turn it down.
    EXPECT_TRUE(fromMutter("(uint32 1, 'not the state')").empty());
}

TEST(SwayReplies, ActiveOutputsWithTheirModesTurned) {
    // The layout comes from rect and the device size from current_mode, with width and height
    // swapped for a quarter turn: flipped-270 makes 1024 x 768 into 768 x 1024. The inactive
    // output has no current_mode and is left out.
    const std::string reply = R"([
        {"name": "HEADLESS-1", "active": true, "scale": 2.0, "transform": "normal",
         "rect": {"x": 0, "y": 0, "width": 640, "height": 400}, "current_mode": {"width": 1280, "height": 800}},
        {"name": "HEADLESS-2", "active": true, "scale": 1.0, "transform": "flipped-270",
         "rect": {"x": 640, "y": 0, "width": 768, "height": 1024}, "current_mode": {"width": 1024, "height": 768}},
        {"name": "HDMI-A-1", "active": false, "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}])";
    EXPECT_EQ(swayOutputs(reply), (std::vector<Monitor>{{"HEADLESS-1", {0, 0, 640, 400}, 1280, 800},
                                                        {"HEADLESS-2", {640, 0, 768, 1024}, 768, 1024}}));
    EXPECT_TRUE(swayOutputs("not json").empty());
}

TEST(SwayReplies, WhatSwaybgShowsOnEachOutput) {
    // As sway starts its swaybg for "output * bg ... fill" and then "output HEADLESS-1 bg ... stretch".
    const std::vector<std::string> arguments = {"swaybg", "-o", "*", "-i", "/usr/share/backgrounds/sway/blue.png",
                                                "-m", "fill", "-o", "HEADLESS-1", "-i", "/c/wallpaper-1.bmp", "-m",
                                                "stretch", "-c", "#000000", "-o", "HEADLESS-2", "-c", "#3366cc",
                                                "-m", "solid_color"};
    // Options after an -o belong to that output until the next -o. An output with a colour but no
    // -i is kept with an empty path, which differs from an output that is not mentioned at all.
    EXPECT_EQ(swaybgPictures(arguments), (std::map<std::string, std::string>{
                                             {"*", "/usr/share/backgrounds/sway/blue.png"},
                                             {"HEADLESS-1", "/c/wallpaper-1.bmp"},
                                             {"HEADLESS-2", ""}}));
}

TEST(SwayReplies, WhatAChangeLeavesUnexplainedOnTheOutputsNow) {
    using Shown = std::map<std::string, std::string>;
    // HEADLESS-3 plays the output added after the change: ours holds no picture for it.
    const std::vector<Monitor> three = {{"HEADLESS-1", {0, 0, 1280, 800}, 1280, 800},
                                        {"HEADLESS-2", {1280, 0, 1024, 768}, 1024, 768},
                                        {"HEADLESS-3", {2304, 0, 800, 600}, 800, 600}};
    const std::vector<std::string> ours = {"/c/wallpaper-1.bmp", "/c/wallpaper-2.bmp"};
    const std::string blue = "/usr/share/backgrounds/sway/blue.png";
    struct Case {
        const char* name;
        Shown shown;
        std::string instead;
    };
    // The result is empty when what is shown can be explained by our change, and otherwise names
    // the first output that cannot. HEADLESS-3 may be bare or show the picture set for all, as
    // long as the others show ours. With blue alone set for all, no output shows ours, so
    // HEADLESS-1 is named. An entry for DP-1 explains nothing, because that output is not among
    // the monitors.
    const Case cases[] = {
        {"each named output shows ours, the one added bare",
         {{"HEADLESS-1", ours[0]}, {"HEADLESS-2", ours[1]}}, ""},
        {"the one added shows the picture set for all before the change",
         {{"*", blue}, {"HEADLESS-1", ours[0]}, {"HEADLESS-2", ours[1]}}, ""},
        {"one picture of ours for all", {{"*", ours[0]}}, ""},
        {"the user gave one output another picture",
         {{"HEADLESS-1", ours[0]}, {"HEADLESS-2", blue}}, blue + " on HEADLESS-2"},
        {"the user gave one output a colour", {{"HEADLESS-1", ""}, {"HEADLESS-2", ours[1]}}, "no picture on HEADLESS-1"},
        {"only the picture set for all, not ours", {{"*", blue}}, blue + " on HEADLESS-1"},
        {"only outputs that are gone", {{"DP-1", ours[0]}}, "no picture on HEADLESS-1"},
        {"no swaybg", {}, "no picture (its swaybg is not running)"},
    };
    for (const Case& c : cases) EXPECT_EQ(swayShownInstead(c.shown, three, ours), c.instead) << c.name;
}

TEST(SwayReplies, ACommandCarriesThePathWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::string path;
        // Empty where the path must be refused.
        std::optional<std::string> command;
    };
    // The path sits in single quotes for the shell, inside double quotes for sway. A quote of
    // either kind, a backslash or a newline could break out of that or be changed on the way, so
    // such a path gets an error and no command.
    const Case cases[] = {
        {"plain", "/home/ann/.cache/trevanic/wallpaper-1.bmp",
         "output \"HDMI-A-1\" bg \"'/home/ann/.cache/trevanic/wallpaper-1.bmp'\" stretch #000000"},
        // Quoted as one shell word, sway expands none of these.
        {"blanks, $, ; and ,", "/home/John Smith/$HOME;x,y/w.bmp",
         "output \"HDMI-A-1\" bg \"'/home/John Smith/$HOME;x,y/w.bmp'\" stretch #000000"},
        {"a double quote", "/tmp/a\"b.bmp", std::nullopt},
        {"a single quote", "/tmp/it's.bmp", std::nullopt},
        {"a backslash", "/tmp/a\\b.bmp", std::nullopt},
        {"a newline", "/tmp/a\nb.bmp", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const base::Result<std::string> command = swayBackgroundCommand("HDMI-A-1", c.path, "stretch");
        // Success has to match the table before either value is read; after this line, a command
        // that is ok also has an expected text to compare with.
        ASSERT_EQ(command.ok(), c.command.has_value()) << command.message();
        if (command.ok()) {
            EXPECT_EQ(command.value(), *c.command);
        }
    }
}

TEST(PlasmaReplies, ScreensAndTheColourTheScriptPrinted) {
    // Starts at a colour the script's output does not contain, so the first check shows that it
    // was replaced.
    std::uint32_t colour = 0x123456;
    // A screen line holds the number, x, y, width and height. "screen 2 x" is cut short and is
    // skipped without losing the others. The output carries no scale, so the device size equals
    // the layout size.
    const std::vector<Monitor> screens =
        plasmaScreens("screen 0 0 0 1280 800\nscreen 1 1280 0 640 400\nscreen 2 x\ncolour #336699\n", colour);
    EXPECT_EQ(screens, (std::vector<Monitor>{{"0", {0, 0, 1280, 800}, 1280, 800}, {"1", {1280, 0, 640, 400}, 640, 400}}));
    EXPECT_EQ(colour, 0x336699u);
    plasmaScreens("colour 51,102,153\n", colour);
    EXPECT_EQ(colour, 0x336699u) << "as Plasma's configuration stores colours";
    plasmaScreens("colour not-a-colour\n", colour);
    EXPECT_EQ(colour, 0x336699u) << "kept when unreadable";
}

// The name is what stands between "monitor" and the next slash, with no separator after the
// prefix: monitoreDP-1 gives eDP-1. The last path has no workspace folder and gives an empty name.
TEST(XfceBackdropFolders, NameTheMonitorTheyAreFor) {
    EXPECT_EQ(xfceFolderMonitor("/backdrop/screen0/monitorHDMI-1/workspace0"), "HDMI-1");
    EXPECT_EQ(xfceFolderMonitor("/backdrop/screen0/monitoreDP-1/workspace12"), "eDP-1");
    EXPECT_EQ(xfceFolderMonitor("/backdrop/screen0/monitor0/image-path"), "");
}

}  // namespace
