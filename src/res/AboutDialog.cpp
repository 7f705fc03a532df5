// The About box: 242 x 68 dialog units, a modal frame with caption and window menu.
#include "res/ResourceIds.h"
#include "res/Templates.h"
#include "trevanic/BuildInfo.h"

namespace res {
namespace {

using K = ControlKind;
namespace id = ids;

constexpr ControlTemplate kControls[] = {
    {-1, K::StaticIcon, "128", 11, 21, 20, 20, 0},
    {-1, K::Static, "Trevanic Version " TREVANIC_VERSION, 46, 10, 119, 8, 0},
    {-1, K::Static, "Made by Orvellan", 46, 23, 73, 8, 0},
    {-1, K::Static, "Free for anyone to use and share", 46, 35, 114, 8, 0},
    {-1, K::Static, "Written for Linux desktops, " TREVANIC_RELEASE_YEAR, 46, 48, 119, 8, 0},
    {id::Ok, K::DefPushButton, "OK", 175, 24, 50, 14, style::TabStop | style::Group},
};

}  // namespace

// Popup, caption, window menu, modal frame.
const DialogTemplate kAboutDialog{
    ids::AboutDialog, "About...", "MS Sans Serif", 8, 0, 0, 242, 68, 0x80C800C0, 0, kControls};

}  // namespace res
