// The countdown: Start and Stop, the tick that changes the wallpaper when an interval
// runs out, Pause and Resume, and the quiet start at log-on that resumes it (paused or
// counting, as it was left) or changes the wallpaper once.
#include "ui/WallpaperDlg.h"

#include "engine/Countdown.h"
#include "engine/StatusLine.h"
#include "framework/Application.h"
#include "res/ResourceIds.h"

#include <QLabel>

namespace ui {
namespace {

namespace id = res::ids;

constexpr int kCountdownTimer = 1;
constexpr int kCountdownPeriodMs = 1000;
constexpr int kStartupTimer = 2;
constexpr int kStartupTimerPeriodMs = 500;

}  // namespace

void CWallpaperDlg::StartStartupTimer() {
    const auto* app = framework::Application::current();
    if (app && app->startedWithFlagC()) SetTimer(kStartupTimer, kStartupTimerPeriodMs);
}

void CWallpaperDlg::OnTimer(int timerId) {
    if (timerId == kCountdownTimer) CountdownTick();
    else if (timerId == kStartupTimer) StartupTick();
    CTrayDialog::OnTimer(timerId);
}

void CWallpaperDlg::OnStart() {
    m_bTimerRunning = 1;
    // A field that cannot be read has said so and holds the focus; nothing starts.
    const bool fieldsRead = UpdateData(true);
    const long long period = engine::intervalSeconds(m_nHours, m_nMinutes, m_nSeconds);
    if (!fieldsRead || period <= 0 || m_listFiles.GetCount() == 0) {
        m_bTimerRunning = 0;
        return;
    }
    m_nPeriod = static_cast<int>(period);
    MoveToTray();
    SetTimer(kCountdownTimer, kCountdownPeriodMs);
    m_nCurIndex = m_listFiles.GetCurSel();
    m_listFiles.SetCurSel(m_nCurIndex == -1 ? 0 : m_nCurIndex);
    counting_ = true;
    paused_ = false;
    OnSetWallpaper();
    ShowCountingControls(true);
}

void CWallpaperDlg::OnStop() {
    m_nElapsed = 0;
    m_bTimerRunning = 0;
    m_nSavedElapsed = 0;
    counting_ = false;
    paused_ = false;
    savedPaused_ = 0;
    m_nCurIndex = m_listFiles.GetCurSel();
    if (const base::Status saved = RewriteIniFile(); !saved.ok())
        m_strStatus = "The settings were not saved: " + saved.message();
    m_strRemaining = "00:00:00";
    UpdateData(false);
    KillTimer(kCountdownTimer);
    ShowCountingControls(false);
}

void CWallpaperDlg::ShowCountingControls(bool counting) {
    if (QWidget* list = GetDlgItem(id::FileList)) list->setEnabled(!counting);
    if (QWidget* start = GetDlgItem(id::Start)) start->setVisible(!counting);
    if (QWidget* stop = GetDlgItem(id::Stop)) stop->setVisible(counting);
    EnableControl(id::DeleteFile, !counting);
    EnableControl(id::ClearList, !counting);
    // Where the desktop minimises the window without telling us, the icon stays the way back
    // for as long as the countdown changes the pictures.
    KeepTrayIconWhileShown(counting);
    UpdateTrayItems();
}

void CWallpaperDlg::CountdownTick() {
    ++m_nElapsed;
    // At or past the end: a count resumed into an interval shortened since it was
    // saved ends at once rather than never.
    if (m_nElapsed >= m_nPeriod) {
        AdvanceRotation();
        if (!BeginNextInterval()) return;
    }
    m_strRemaining = engine::remainingText(m_nPeriod - m_nElapsed);
    ShowRemaining();
    if (m_nElapsed % 10 == 0 || m_nElapsed == 1) SaveCountdown();
}

bool CWallpaperDlg::BeginNextInterval() {
    const long long period = engine::intervalSeconds(m_nHours, m_nMinutes, m_nSeconds);
    if (period <= 0) {
        OnStop();
        ShowStatus("The countdown stopped: its interval is " + engine::remainingText(0) +
                   ". Set a time of at least one second and press Start.");
        return false;
    }
    m_nPeriod = static_cast<int>(period);
    m_nElapsed = 0;
    return true;
}

void CWallpaperDlg::RestartInterval() {
    if (!counting_ || !BeginNextInterval()) return;
    // A full second to the first tick of the new interval, unless the count holds.
    if (!paused_) SetTimer(kCountdownTimer, kCountdownPeriodMs);
    m_strRemaining = engine::remainingText(m_nPeriod);
    ShowRemaining();
    SaveCountdown();
}

int CWallpaperDlg::RemainingSeconds() const { return counting_ ? m_nPeriod - m_nElapsed : -1; }

base::Status CWallpaperDlg::OnPauseCountdown() {
    if (!counting_) return Refuse(engine::status::notCounting());
    paused_ = true;
    KillTimer(kCountdownTimer);
    // The display holds what is left, also before the first tick of a resumed count.
    m_strRemaining = engine::remainingText(m_nPeriod - m_nElapsed);
    ShowRemaining();
    // Written at once and to the disk: a log-off may follow.
    SaveCountdown(base::Durability::Flushed);
    ShowStatus(engine::status::paused(m_strRemaining));
    UpdateTrayItems();
    return {};
}

base::Status CWallpaperDlg::OnResumeCountdown() {
    if (!counting_) return Refuse(engine::status::notCounting());
    if (paused_) {
        paused_ = false;
        SetTimer(kCountdownTimer, kCountdownPeriodMs);
        SaveCountdown(base::Durability::Flushed);
    }
    ShowStatus(engine::status::resumed(engine::remainingText(m_nPeriod - m_nElapsed)));
    UpdateTrayItems();
    return {};
}

void CWallpaperDlg::ShowRemaining() {
    // The time display alone: refreshing every field each second would overwrite what
    // the user is typing into one. A change reads the fields as they are.
    if (auto* display = item<QLabel>(id::Remaining)) display->setText(QString::fromStdString(m_strRemaining));
}

void CWallpaperDlg::AdvanceRotation() {
    // From the entry shown now, which the list keeps selected while the countdown runs.
    m_nCurIndex = engine::nextInRotation(m_listFiles.GetCurSel(), m_listFiles.GetCount());
    m_listFiles.SetCurSel(m_nCurIndex);
    OnSetWallpaper();
}

void CWallpaperDlg::SaveCountdown(base::Durability durability) {
    m_nCurIndex = m_listFiles.GetCurSel();
    m_nSavedElapsed = m_nElapsed;
    m_nSavedIndex = m_nCurIndex;
    savedPaused_ = paused_ ? 1 : 0;
    // Every ten seconds for weeks: the disk is not woken for it.
    if (const base::Status saved = RewriteIniFile(durability); !saved.ok())
        ShowStatus("The countdown cannot be resumed at the next log-in: " + saved.message());
}

void CWallpaperDlg::StartupTick() {
    KillTimer(kStartupTimer);  // first, so that a slow change cannot bring a second tick
    MoveToTray();
    if (m_bTimerRunning) {
        m_nElapsed = m_nSavedElapsed;
        m_listFiles.SetCurSel(m_nSavedIndex);
        const bool holdCount = savedPaused_ != 0;
        OnStart();
        if (!m_bTimerRunning) m_nElapsed = 0;  // nothing to resume after all
        else if (holdCount) (void)OnPauseCountdown();  // paused when the session ended: it still holds
    }
    if (m_nMode == static_cast<int>(engine::ChangeMode::EveryStart)) {
        m_listFiles.SetCurSel(m_nSavedIndex);
        m_nCurIndex = m_listFiles.GetCurSel();
        m_listFiles.SetCurSel(m_nCurIndex == -1 ? 0 : m_nCurIndex);
        AdvanceRotation();
        if (m_bCloseAfter) OnOK();
    }
}

}  // namespace ui
