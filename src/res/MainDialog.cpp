// The main window: 476 x 252 dialog units, controls in their drawing order; Tab goes as the window is read.
// Mnemonics take the letters nobody else has: the two check boxes find none left (every letter of
// their captions belongs to a button, a menu or a field).
#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace res {
namespace {

using namespace style;
using K = ControlKind;
namespace id = ids;

// Push buttons in the table all carry this, which makes them Tab stops; Group is left out, so none
// of them starts a group of its own.
constexpr std::uint32_t kButton = TabStop;
// The low bits are read by control kind: 0x0001 is EditCenter here, but ListNotify in a list box
// and StaticCenter on a label, so this set fits edits only.
constexpr std::uint32_t kCountdownEdit = Border | TabStop | EditCenter | EditAutoHScroll;
// In their Windows meaning, ListDisableNoScroll greys the scroll bar instead of hiding it when the
// rows fit, and ListNoIntegralHeight keeps the drawn height rather than trimming it to whole rows.
constexpr std::uint32_t kListBox =
    Border | VScroll | HScroll | TabStop | ListDisableNoScroll | ListNoIntegralHeight | ListSort | ListNotify;

// Start and Stop share one rectangle (380, 56, 63 by 24), so if both were shown one would cover
// the other. The arrow buttons are stacked in pairs beside their edit: Seconds spans 62 to 76, and
// its two buttons, 7 units high each, start at 62 and 69. A control with TabStop also has its
// place in kTabOrder, so adding, removing or renumbering one here means changing that list too.
constexpr ControlTemplate kControls[] = {
    {id::SetWallpaper, K::PushButton, "Set \n&Wallpaper", 269, 186, 63, 24, kButton},
    {id::SetBlankWallpaper, K::PushButton, "Set B&lank \nWallpaper", 269, 216, 63, 24, kButton},
    {-1, K::GroupBox, "Wallpaper Actions", 254, 173, 93, 74, 0},
    {id::InsertImages, K::PushButton, "Insert \n&Image Files", 16, 201, 63, 24, kButton},
    {id::DeleteFile, K::PushButton, "&Delete \nFile", 156, 216, 63, 24, kButton},
    {id::ClearList, K::PushButton, "Clear \n&File List", 156, 186, 63, 24, kButton},
    {id::MoveUp, K::PushButton, "&Up", 85, 186, 63, 24, kButton},
    {id::MoveDown, K::PushButton, "D&own", 85, 216, 63, 24, kButton},
    {-1, K::GroupBox, "Image File Actions", 7, 173, 225, 74, 0},
    {id::FileList, K::ListBox, "", 13, 13, 214, 124, kListBox},
    {-1, K::GroupBox, "File List", 8, 5, 224, 161, 0},
    {id::Seconds, K::HotEdit, "", 320, 62, 24, 14, kCountdownEdit},
    {id::Minutes, K::HotEdit, "", 320, 76, 24, 14, kCountdownEdit},
    {id::Hours, K::HotEdit, "", 320, 91, 24, 14, kCountdownEdit},
    {id::SecondsUp, K::PushButton, "", 346, 62, 13, 7, kButton},
    {id::SecondsDown, K::PushButton, "", 346, 69, 13, 7, kButton},
    {id::MinutesUp, K::PushButton, "", 346, 77, 13, 7, kButton},
    {id::MinutesDown, K::PushButton, "", 346, 84, 13, 7, kButton},
    {id::HoursUp, K::PushButton, "", 346, 92, 13, 7, kButton},
    {id::HoursDown, K::PushButton, "", 346, 99, 13, 7, kButton},
    {id::Start, K::PushButton, "&Start", 380, 56, 63, 24, kButton},
    {id::Remaining, K::Static, "00:00:00", 386, 97, 50, 9, StaticCenter | StaticCenterImage},
    {id::RemainingLabel, K::Static, "Time Remaining :", 386, 88, 55, 8, 0},
    {-1, K::GroupBox, "", 254, 43, 205, 73, 0},
    {id::CloseAfter, K::AutoCheckBox, "Close Program After", 362, 129, 86, 8, TabStop},
    {id::CloseAfterLabel, K::Static, "Changing Wallpaper", 372, 137, 70, 8, 0},
    {-1, K::GroupBox, "", 254, 120, 205, 37, 0},
    {id::ModeInterval, K::AutoRadioButton, "S&elect Time Interval", 260, 50, 86, 8, Group},
    {id::ModeEveryStart, K::AutoRadioButton, "Chan&ge the", 260, 129, 82, 8, Group},
    {id::EveryStartLabel, K::Static, "Wallpaper Every Time You Log In", 272, 137, 72, 15, 0},
    {id::Minimize, K::DefPushButton, "O&K", 383, 186, 63, 24, kButton},
    {-1, K::GroupBox, "Wallpaper Delay", 244, 4, 224, 162, 0},
    {id::SecondsLabel, K::Static, "Seco&nds :", 284, 64, 32, 9, 0},
    {id::MinutesLabel, K::Static, "&Minutes  :", 284, 80, 32, 9, 0},
    {id::HoursLabel, K::Static, "Hou&rs     :", 284, 94, 32, 9, 0},
    {id::Stop, K::PushButton, "Sto&p", 380, 56, 63, 24, kButton},
    {-1, K::GroupBox, "", 384, 92, 55, 16, 0},
    {-1, K::GroupBox, "", 254, 17, 205, 21, 0},
    {id::ModeNoDelay, K::AutoRadioButton, "No Dela&y", 260, 24, 45, 10, Group},
    {id::NoStartup, K::AutoCheckBox, "Don't run program at Start-Up", 338, 25, 112, 10, TabStop},
    {-1, K::GroupBox, "Program Actions", 367, 173, 93, 74, 0},
    {id::CloseProgram, K::DefPushButton, "&Close", 383, 216, 63, 24, kButton},
    {id::ViewLog, K::PushButton, "&View Log File", 162, 145, 62, 13, kButton},
    {id::Status, K::Edit, "", 15, 146, 136, 11, Border | TabStop | EditReadOnly | EditAutoHScroll},
};

// Group box by group box, top to bottom and left to right: the list with its status and log; the
// delay's modes, each followed by what it sets; then the buttons below, column by column.
constexpr int kTabOrder[] = {
    id::FileList, id::Status, id::ViewLog,
    id::ModeNoDelay, id::NoStartup,
    id::ModeInterval, id::Seconds, id::SecondsUp, id::SecondsDown, id::Minutes, id::MinutesUp, id::MinutesDown,
    id::Hours, id::HoursUp, id::HoursDown, id::Start, id::Stop,
    id::ModeEveryStart, id::CloseAfter,
    id::InsertImages, id::MoveUp, id::MoveDown, id::ClearList, id::DeleteFile,
    id::SetWallpaper, id::SetBlankWallpaper,
    id::Minimize, id::CloseProgram,
};
// The radios stand apart in kControls and each has the Group bit, which by the Windows rule would
// make three groups of one; this list joins them, so that the arrow keys move among all three.
constexpr int kModes[] = {id::ModeNoDelay, id::ModeInterval, id::ModeEveryStart};
// Label first, then its field. The labels follow one another in kControls, well after the edits,
// so their order cannot pair them; with this, the mnemonic N of "Seco&nds :" leads to the Seconds
// edit.
constexpr ControlLabel kLabels[] = {
    {id::SecondsLabel, id::Seconds}, {id::MinutesLabel, id::Minutes}, {id::HoursLabel, id::Hours}};
// Control first here, the reverse of kLabels; both members are plain ints, so a swapped pair would
// still compile. CloseAfter and its tail read together as "Close Program After Changing
// Wallpaper".
constexpr CaptionTail kTails[] = {{id::ModeEveryStart, id::EveryStartLabel}, {id::CloseAfter, id::CloseAfterLabel}};
// The arrow buttons and the status edit have empty captions, so a screen reader would have no
// words for them without these names.
constexpr ControlName kNames[] = {
    {id::SecondsUp, "Increase Seconds"}, {id::SecondsDown, "Decrease Seconds"},
    {id::MinutesUp, "Increase Minutes"}, {id::MinutesDown, "Decrease Minutes"},
    {id::HoursUp, "Increase Hours"},     {id::HoursDown, "Decrease Hours"},
    {id::Status, "Status"},
};

}  // namespace

// Popup, visible, caption, window menu, minimise box; no maximise box, no sizing border.
const DialogTemplate kMainDialog{
    ids::MainDialog, "Trevanic", "Tahoma", 8, 0, 0, 476, 252, 0x90CA0040, ids::MainMenu, kControls,
    {kTabOrder, kModes, kLabels, kTails, kNames}};

}  // namespace res
