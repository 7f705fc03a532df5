// The menu bar of the main window and the menu shown at the tray icon. "File" has no
// mnemonic: Alt+F belongs to the "Clear File List" button. Text after a tab is the
// item's keyboard shortcut.
#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace res {
namespace {

using Kind = MenuItemTemplate::Kind;
namespace id = ids;

constexpr MenuItemTemplate kFile[] = {
    {Kind::Command, id::MenuNewList, "New List"},
    {Kind::Command, id::MenuSaveList, "Save List"},
    {Kind::Command, id::MenuLoadList, "Load List"},
    {Kind::Separator, 0, ""},
    {Kind::Command, id::MenuExit, "Exit"},
};
constexpr MenuItemTemplate kActions[] = {
    {Kind::Command, id::MenuInsertImages, "Insert Images"},
    {Kind::Command, id::MenuDeleteFile, "Delete File"},
    {Kind::Command, id::MenuMoveUp, "Move Up File"},
    {Kind::Command, id::MenuMoveDown, "Move Down File"},
    {Kind::Command, id::MenuClearList, "Clear File List"},
    {Kind::Separator, 0, ""},
    {Kind::Command, id::MenuUndoList, "Undo\tCtrl+Z"},
};
constexpr MenuItemTemplate kTools[] = {
    {Kind::Command, id::MenuOptions, "Options"},
};
constexpr MenuItemTemplate kHelp[] = {
    {Kind::Command, id::MenuHelp, "Help"},
    {Kind::ColumnBreak, id::MenuHelpIndex, ""},
    {Kind::Command, id::MenuAbout, "About..."},
};
constexpr MenuItemTemplate kMainBar[] = {
    {Kind::Popup, 0, "File", kFile},
    {Kind::Popup, 0, "&Actions", kActions},
    {Kind::Popup, 0, "&Tools", kTools},
    {Kind::Popup, 0, "&Help", kHelp},
};

constexpr MenuItemTemplate kTrayItems[] = {
    {Kind::Command, id::TrayNext, "Next Wallpaper"},
    {Kind::Command, id::TrayPauseOrResume, "Pause"},
    {Kind::Command, id::TrayShow, "Show"},
    {Kind::Command, id::TrayClose, "Close"},
};
constexpr MenuItemTemplate kTrayBar[] = {
    {Kind::Popup, 0, "Tray", kTrayItems},
};

}  // namespace

const MenuTemplate kMainMenu{ids::MainMenu, kMainBar};
const MenuTemplate kTrayMenu{ids::TrayMenu, kTrayBar};

}  // namespace res
