// The three change modes and the controls each one offers.
#include "ui/WallpaperDlg.h"

#include "res/ResourceIds.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace ui {
namespace {

namespace id = res::ids;

// Which controls each mode offers: interval (0), every log-in (1), no delay (2).
struct ModeControls {
    int controlId;
    bool enabledIn[3];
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
    if (!control) return;
    // A button whose command is not built yet stays unavailable whatever the mode offers.
    if (enable && qobject_cast<QPushButton*>(control) && !hasCommandHandler(controlId)) enable = false;
    control->setEnabled(enable);
}

void CWallpaperDlg::SelectMode(int mode) {
    for (const auto& [radioId, radioMode] : {std::pair{id::ModeInterval, 0}, {id::ModeEveryStart, 1}, {id::ModeNoDelay, 2}})
        if (auto* radio = item<QRadioButton>(radioId)) radio->setChecked(radioMode == mode);
    for (const ModeControls& row : kModeControls) EnableControl(row.controlId, row.enabledIn[mode]);
}

void CWallpaperDlg::OnModeInterval() {
    SelectMode(0);
    EnableControl(id::Start, true);
    m_nMode = 0;
    RegisterAtStartup();
}

void CWallpaperDlg::OnModeEveryStart() {
    m_nCurIndex = m_listFiles.GetCurSel();
    SelectMode(1);
    OnStop();
    EnableControl(id::Start, false);
    m_nMode = 1;
    RegisterAtStartup();
}

void CWallpaperDlg::OnModeNoDelay() {
    SelectMode(2);
    OnStop();
    EnableControl(id::Start, false);
    m_nMode = 2;
    if (m_chkNoStartup->isChecked()) UnregisterAtStartup();
    else RegisterAtStartup();
}

}  // namespace ui
