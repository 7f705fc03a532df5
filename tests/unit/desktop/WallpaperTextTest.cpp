// The texts handed to desktops: file URIs, the script for KDE Plasma, pcmanfm-qt's settings.

#include "desktop/FileUri.h"
#include "desktop/KdeBackend.h"
#include "desktop/PcmanfmSettings.h"
#include "desktop/XfceBackend.h"

#include <QImage>
#include <gtest/gtest.h>

#include <optional>

using namespace desktop;

namespace {

// Undoes the escaping independently of the code under test. A % with fewer than two characters
// after it is copied as it is; one followed by something other than hex digits makes std::stoi
// throw.
std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            // Together with the loop's own step this passes all three characters of the escape.
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

TEST(FileUri, EncodesEveryUnsafeByteAndDecodesBackExactly) {
    struct Case {
        const char* name;
        std::string path;
        std::string uri;
    };
    // The percent sign must be escaped too: b%41 becomes b%2541, which decodes back to b%41. Left
    // alone it would decode to bA, the name of another file.
    const Case cases[] = {
        {"plain", "/home/ann/wallpaper.bmp", "file:///home/ann/wallpaper.bmp"},
        {"space and quotes", "/tmp/my \"best\" 'pic'.bmp", "file:///tmp/my%20%22best%22%20%27pic%27.bmp"},
        {"shell characters", "/tmp/$(rm -rf);x`y`.bmp", "file:///tmp/%24%28rm%20-rf%29%3Bx%60y%60.bmp"},
        {"newline and percent", "/tmp/a\nb%41.bmp", "file:///tmp/a%0Ab%2541.bmp"},
        {"UTF-8 accents", "/tmp/\xc3\xa9t\xc3\xa9.bmp", "file:///tmp/%C3%A9t%C3%A9.bmp"},
        {"bytes that are not UTF-8", std::string("/tmp/\xff\xfe.bmp"), "file:///tmp/%FF%FE.bmp"},
        {"query and fragment marks", "/tmp/a?b#c.bmp", "file:///tmp/a%3Fb%23c.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string uri = fileUri(c.path);
        EXPECT_EQ(uri, c.uri);
        EXPECT_EQ(percentDecode(uri.substr(7)), c.path);
    }
}

TEST(JavaScriptStringLiteral, NothingEndsTheLiteralEarly) {
    struct Case {
        const char* name;
        std::string text;
        std::string literal;
    };
    const Case cases[] = {
        {"plain", "abc", "\"abc\""},
        {"double quote", "a\"b", "\"a\\u0022b\""},
        {"backslash", "a\\b", "\"a\\u005Cb\""},
        {"newline and line separator bytes", "a\n\xe2\x80\xa8", "\"a\\u000A\\u00E2\\u0080\\u00A8\""},
        {"single quote stays: the literal uses double quotes", "it's", "\"it's\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(javaScriptStringLiteral(c.text), c.literal);
    }
}

TEST(XfceBackdropFolders, FindsEveryMonitorAndWorkspaceThatHasAPicture) {
    const std::vector<std::string> names = {
        "/backdrop/screen0/monitorHDMI-1/workspace0/last-image",
        "/backdrop/screen0/monitorHDMI-1/workspace0/image-style",
        "/backdrop/screen0/monitorHDMI-1/workspace1/last-image",
        "/backdrop/screen0/monitoreDP-1/workspace0/last-image",
        "/backdrop/screen0/monitor0/image-path",           // the old layout: not what xfdesktop reads now
        "/backdrop/screen0/monitorX/workspace0/last-image/extra",
        "/backdrop/single-workspace-mode",
    };
    // The folder is the name without its /last-image ending, in the order of the input. The
    // image-style entry adds nothing, and a name that goes on after last-image does not count.
    const std::vector<std::string> want = {
        "/backdrop/screen0/monitorHDMI-1/workspace0",
        "/backdrop/screen0/monitorHDMI-1/workspace1",
        "/backdrop/screen0/monitoreDP-1/workspace0",
    };
    EXPECT_EQ(xfceBackdropFolders(names), want);
}

}  // namespace

TEST(PcmanfmSettings, AValueIsReadFromItsOwnGroupOnly) {
    struct Case {
        const char* name;
        std::string ini;
        // Empty when the key is not in the group, which differs from a key that is there with an
        // empty value.
        std::optional<std::string> value;
    };
    // The first case also shows that spaces around the = and the carriage return at the line's end
    // do not belong to the value. In the second the key stands in an earlier group and must not
    // carry over into [Desktop].
    const Case cases[] = {
        {"in the group", "[Desktop]\nBgColor = #123456\r\n", "#123456"},
        {"another group's key", "[Window]\nBgColor=#ffffff\n[Desktop]\nX=1\n", std::nullopt},
        {"a group whose name begins the same", "[Desktop2]\nBgColor=#ffffff\n", std::nullopt},
        {"a longer key is another key", "[Desktop]\nBgColorX=#ffffff\n", std::nullopt},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iniValue(c.ini, "Desktop", "BgColor"), c.value);
    }
}

TEST(PcmanfmSettings, OnePixelBmpDecodesToItsColour) {
    // Three different channel values, so red and blue in the wrong order would show: swapped, the
    // pixel would read 0xfe8012.
    const std::string bmp = onePixelBmp(0x1280fe);
    QImage image;
    // The length is passed along because the data is binary and holds zero bytes. Qt is told the
    // format by name, and acts as a reader independent of the code that wrote the bytes.
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bmp.data()), static_cast<int>(bmp.size()), "BMP"));
    EXPECT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x12, 0x80, 0xfe));
}
