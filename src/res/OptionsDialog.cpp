// The Options dialog: the wallpaper style and whether each monitor shows a picture of its own,
// 170 x 86 dialog units.
#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace res {
namespace {

using K = ControlKind;
namespace id = ids;

constexpr const char* kStyles[] = {"Center", "Tile", "Strech"};

constexpr ControlTemplate kControls[] = {
    {id::Ok, K::DefPushButton, "OK", 29, 65, 50, 14, style::TabStop | style::Group},
    {id::Cancel, K::PushButton, "Cancel", 90, 65, 50, 14, style::TabStop},
    {-1, K::GroupBox, "Wallpaper Style", 54, 8, 62, 32, 0},
    {id::StyleCombo, K::DropDownList, "", 61, 22, 48, 45, style::VScroll | style::TabStop, kStyles},
    {id::PicturePerMonitor, K::AutoCheckBox, "A different picture on each monitor", 23, 46, 140, 10,
     style::TabStop | style::Group},
};

}  // namespace

// Popup, caption, window menu, modal frame.
const DialogTemplate kOptionsDialog{
    ids::OptionsDialog, "Options", "MS Sans Serif", 8, 0, 0, 170, 86, 0x80C800C0, 0, kControls};

}  // namespace res
