// The Options dialog: the wallpaper style, 125 x 70 dialog units.
#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace res {
namespace {

using K = ControlKind;
namespace id = ids;

constexpr const char* kStyles[] = {"Center", "Tile", "Strech"};

constexpr ControlTemplate kControls[] = {
    {id::Ok, K::DefPushButton, "OK", 7, 49, 50, 14, style::TabStop | style::Group},
    {id::Cancel, K::PushButton, "Cancel", 68, 49, 50, 14, style::TabStop},
    {-1, K::GroupBox, "Wallpaper Style", 32, 8, 62, 32, 0},
    {id::StyleCombo, K::DropDownList, "", 39, 22, 48, 45, style::VScroll | style::TabStop, kStyles},
};

}  // namespace

// Popup, caption, window menu, modal frame.
const DialogTemplate kOptionsDialog{
    ids::OptionsDialog, "Options", "MS Sans Serif", 8, 0, 0, 125, 70, 0x80C800C0, 0, kControls};

}  // namespace res
