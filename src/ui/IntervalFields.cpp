// The three fields of the interval: their up and down buttons and the check when the
// focus leaves one.
#include "ui/WallpaperDlg.h"

#include <QLineEdit>

namespace ui {
namespace {

constexpr int kMostSeconds = 99, kMostMinutes = 99, kMostHours = 98;

}  // namespace

// The buttons work on the values as last read, not on what the fields show now.
void CWallpaperDlg::OnSecondsUp() { StepField(state_.settings.seconds, +1, kMostSeconds); }
void CWallpaperDlg::OnSecondsDown() { StepField(state_.settings.seconds, -1, kMostSeconds); }
void CWallpaperDlg::OnMinutesUp() { StepField(state_.settings.minutes, +1, kMostMinutes); }
void CWallpaperDlg::OnMinutesDown() { StepField(state_.settings.minutes, -1, kMostMinutes); }
void CWallpaperDlg::OnHoursUp() { StepField(state_.settings.hours, +1, kMostHours); }
void CWallpaperDlg::OnHoursDown() { StepField(state_.settings.hours, -1, kMostHours); }

void CWallpaperDlg::StepField(int& value, int step, int bound) {
    // Up below the bound, down above 0; a typed value past the bound stays where it is.
    if (step > 0 ? value < bound : value > 0) value += step;
    UpdateData(false);
}

void CWallpaperDlg::OnKillFocusSeconds() { ReadFieldOnLeaving(m_editSeconds, state_.settings.seconds); }
void CWallpaperDlg::OnKillFocusMinutes() { ReadFieldOnLeaving(m_editMinutes, state_.settings.minutes); }
void CWallpaperDlg::OnKillFocusHours() { ReadFieldOnLeaving(m_editHours, state_.settings.hours); }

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
