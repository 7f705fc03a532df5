// The three change modes and the controls each one offers.
#include "ui/WallpaperDlg.h"

#include "engine/IniFile.h"
#include "res/ResourceIds.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace ui {
namespace {

namespace id = res::ids;
using engine::ChangeMode;

// Which controls each mode offers, by the mode's value: interval, every log-in, no delay.
struct ModeControls {
    int controlId;
    // Indexed by the mode's numeric value, so the order of the flags must follow ChangeMode: the
    // row of CloseAfter, {false, true, false}, is available at value 1 alone.
    bool enabledIn[engine::kChangeModeCount];
};

constexpr ModeControls kModeControls[] = {
    {id::Seconds, {true, false, false}},        {id::Minutes, {true, false, false}},
    {id::Hours, {true, false, false}},          {id::SecondsUp, {true, false, false}},
    {id::SecondsDown, {true, false, false}},    {id::MinutesUp, {true, false, false}},
    {id::MinutesDown, {true, false, false}},    {id::HoursUp, {true, false, false}},
    {id::HoursDown, {true, false, false}},      {id::SecondsLabel, {true, false, false}},
    {id::MinutesLabel, {true, false, false}},   {id::HoursLabel, {true, false, false}},
    {id::Remaining, {true, false, false}},      {id::RemainingLabel, {true, false, false}},
    {id::CloseAfter, {false, true, false}},     {id::CloseAfterLabel, {false, true, false}},
    {id::NoStartup, {false, false, true}},
};

}  // namespace

void CWallpaperDlg::EnableControl(int controlId, bool enable) {
    QWidget* control = GetDlgItem(controlId);
    // An id without a control in the window is passed over, so a row of the table may name one
    // that is absent.
    if (!control) return;
    // A button whose command is not built yet stays unavailable whatever the mode offers.
    if (enable && qobject_cast<QPushButton*>(control) && !hasCommandHandler(controlId)) enable = false;
    control->setEnabled(enable);
}

// Sets only the radio buttons and the controls of kModeControls. Start is not in that table and
// the stored mode is left untouched, so the OnMode handlers see to both.
void CWallpaperDlg::SelectMode(ChangeMode mode) {
    for (const auto& [radioId, radioMode] : {std::pair{id::ModeInterval, ChangeMode::Interval},
                                             {id::ModeEveryStart, ChangeMode::EveryStart},
                                             {id::ModeNoDelay, ChangeMode::NoDelay}})
        if (auto* radio = item<QRadioButton>(radioId)) radio->setChecked(radioMode == mode);
    for (const ModeControls& row : kModeControls) EnableControl(row.controlId, row.enabledIn[static_cast<int>(mode)]);
}

void CWallpaperDlg::OnModeInterval() {
    SelectMode(ChangeMode::Interval);
    EnableControl(id::Start, true);
    state_.settings.mode = static_cast<int>(ChangeMode::Interval);
    // Runs after the mode is stored: on failure it shows a status line, and that refreshes the
    // window from state_.
    RegisterAtStartup();
}

void CWallpaperDlg::OnModeEveryStart() {
    SelectMode(ChangeMode::EveryStart);
    OnStop();
    // Follows OnStop so that Start ends up disabled whatever OnStop did to it.
    EnableControl(id::Start, false);
    state_.settings.mode = static_cast<int>(ChangeMode::EveryStart);
    RegisterAtStartup();
}

void CWallpaperDlg::OnModeNoDelay() {
    SelectMode(ChangeMode::NoDelay);
    OnStop();
    EnableControl(id::Start, false);
    state_.settings.mode = static_cast<int>(ChangeMode::NoDelay);
    // Only this mode looks at the tick when it is chosen; the other two register at log-on
    // regardless, with the NoStartup control disabled.
    if (m_chkNoStartup->isChecked()) UnregisterAtStartup();
    else RegisterAtStartup();
}

}  // namespace ui
