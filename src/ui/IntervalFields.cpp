// The three fields of the interval: their up and down buttons and the check when the
// focus leaves one.
#include "ui/WallpaperDlg.h"

#include <QLineEdit>

namespace ui {
namespace {

constexpr int kMostSeconds = 99, kMostMinutes = 99, kMostHours = 98;

void stepUp(int& value, int bound) {
    if (value < bound) ++value;
}

void stepDown(int& value) {
    if (value > 0) --value;
}

}  // namespace

// The buttons work on the values as last read, not on what the fields show now.
void CWallpaperDlg::OnSecondsUp() { StepField(m_nSeconds, +1, kMostSeconds); }
void CWallpaperDlg::OnSecondsDown() { StepField(m_nSeconds, -1, kMostSeconds); }
void CWallpaperDlg::OnMinutesUp() { StepField(m_nMinutes, +1, kMostMinutes); }
void CWallpaperDlg::OnMinutesDown() { StepField(m_nMinutes, -1, kMostMinutes); }
void CWallpaperDlg::OnHoursUp() { StepField(m_nHours, +1, kMostHours); }
void CWallpaperDlg::OnHoursDown() { StepField(m_nHours, -1, kMostHours); }

void CWallpaperDlg::StepField(int& value, int step, int bound) {
    if (step > 0) stepUp(value, bound);
    else stepDown(value);
    UpdateData(false);
}

void CWallpaperDlg::OnKillFocusSeconds() { ReadFieldOnLeaving(m_editSeconds, m_nSeconds); }
void CWallpaperDlg::OnKillFocusMinutes() { ReadFieldOnLeaving(m_editMinutes, m_nMinutes); }
void CWallpaperDlg::OnKillFocusHours() { ReadFieldOnLeaving(m_editHours, m_nHours); }

void CWallpaperDlg::ReadFieldOnLeaving(QLineEdit* edit, int& value) {
    // The message about a bad field takes the focus from it too: that loss is not a
    // second leaving, or the message would come back for ever.
    if (readingFields_ || !edit || !isVisible()) return;
    readingFields_ = true;
    if (edit->text().isEmpty()) {
        value = 0;
        UpdateData(false);
    }
    UpdateData(true);
    readingFields_ = false;
}

}  // namespace ui
