// The three fields of the interval: their up and down buttons and the check when the
// focus leaves one.
#include "ui/WallpaperDlg.h"

#include <QLineEdit>

namespace ui {
namespace {

constexpr int kMostSeconds = 99, kMostMinutes = 99, kMostHours = 98;

}  // namespace

// The buttons work on the values as last read, not on what the fields show now.
void CWallpaperDlg::OnSecondsUp() { StepField(m_nSeconds, +1, kMostSeconds); }
void CWallpaperDlg::OnSecondsDown() { StepField(m_nSeconds, -1, kMostSeconds); }
void CWallpaperDlg::OnMinutesUp() { StepField(m_nMinutes, +1, kMostMinutes); }
void CWallpaperDlg::OnMinutesDown() { StepField(m_nMinutes, -1, kMostMinutes); }
void CWallpaperDlg::OnHoursUp() { StepField(m_nHours, +1, kMostHours); }
void CWallpaperDlg::OnHoursDown() { StepField(m_nHours, -1, kMostHours); }

void CWallpaperDlg::StepField(int& value, int step, int bound) {
    // Up below the bound, down above 0; a typed value past the bound stays where it is.
    if (step > 0 ? value < bound : value > 0) value += step;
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
