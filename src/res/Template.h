#pragma once
// Dialogs and menus described as data: positions in dialog units, captions with "&"
// mnemonics and "\n" line breaks, and the window-style bits that matter to us.

#include <cstdint>
#include <span>

namespace res {

enum class ControlKind {
    PushButton,
    DefPushButton,
    GroupBox,
    ListBox,
    Edit,
    HotEdit,     ///< an edit of the program's own class; a dialog that has none makes a plain edit
    Static,      ///< a text label
    StaticIcon,  ///< an icon; the caption holds the icon's resource number as text
    AutoCheckBox,
    AutoRadioButton,
    DropDownList,
};

namespace style {
inline constexpr std::uint32_t Group = 0x00020000;
inline constexpr std::uint32_t TabStop = 0x00010000;
inline constexpr std::uint32_t Border = 0x00800000;
inline constexpr std::uint32_t VScroll = 0x00200000;
inline constexpr std::uint32_t HScroll = 0x00100000;
inline constexpr std::uint32_t EditCenter = 0x0001;
inline constexpr std::uint32_t EditAutoHScroll = 0x0080;
inline constexpr std::uint32_t EditReadOnly = 0x0800;
inline constexpr std::uint32_t StaticCenter = 0x0001;
inline constexpr std::uint32_t StaticCenterImage = 0x0200;
inline constexpr std::uint32_t ListNotify = 0x0001;
inline constexpr std::uint32_t ListSort = 0x0002;
inline constexpr std::uint32_t ListNoIntegralHeight = 0x0100;
inline constexpr std::uint32_t ListDisableNoScroll = 0x1000;
// Window styles of the dialog itself.
inline constexpr std::uint32_t SysMenu = 0x00080000;
inline constexpr std::uint32_t MinimizeBox = 0x00020000;
inline constexpr std::uint32_t MaximizeBox = 0x00010000;
inline constexpr std::uint32_t ThickFrame = 0x00040000;
inline constexpr std::uint32_t ModalFrame = 0x00000080;
}  // namespace style

struct ControlTemplate {
    int id;  ///< -1 for controls nobody addresses
    ControlKind kind;
    const char* caption;
    int x, y, cx, cy;  ///< dialog units
    std::uint32_t style;
    std::span<const char* const> items = {};  ///< initial items of a drop-down list
};

/// A label that names a field (its buddy): its mnemonic moves there and a screen reader reads it with it.
struct ControlLabel {
    int label;
    int control;
};

/// A label that carries on a control's caption on the lines below it ("Change the" / "Wallpaper Every ...").
struct CaptionTail {
    int control;
    int tail;
};

/// What a screen reader calls a control that shows no words of its own.
struct ControlName {
    int control;
    const char* name;
};

/// How a dialog is used without a mouse or without the eye; empty: as the controls stand.
struct DialogAccess {
    std::span<const int> tabOrder = {};    ///< Tab's order where it differs from the controls' order
    std::span<const int> radioGroup = {};  ///< radios that one Tab stop and the arrow keys move among
    std::span<const ControlLabel> labels = {};
    std::span<const CaptionTail> tails = {};
    std::span<const ControlName> names = {};
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontFamily;
    int fontPoints;
    int x, y, cx, cy;  ///< dialog units; cx, cy are the client area
    std::uint32_t style;
    int menuId;  ///< 0: no menu bar
    std::span<const ControlTemplate> controls;
    DialogAccess access = {};
};

struct MenuItemTemplate {
    enum class Kind { Command, Separator, ColumnBreak, Popup };
    Kind kind;
    int id;
    const char* text;
    std::span<const MenuItemTemplate> popup = {};
};

struct MenuTemplate {
    int id;
    std::span<const MenuItemTemplate> items;
};

}  // namespace res
