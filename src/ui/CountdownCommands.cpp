// The countdown: Start and Stop, the tick that changes the wallpaper when an interval
// runs out, Pause and Resume, and the quiet start at log-on that resumes it (paused or
// counting, as it was left) or changes the wallpaper once. The countdown itself is
// core::Countdown; these give it its seconds and show what it says.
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
    emit stateChanged();
}

long long CWallpaperDlg::IntervalOfFields() const {
    const engine::IniFields& fields = state_.settings;
    return engine::intervalSeconds(fields.hours, fields.minutes, fields.seconds);
}

void CWallpaperDlg::OnStart() {
    // A field that cannot be read has said so and holds the focus: nothing starts, as with no
    // interval or an empty list.
    const bool fieldsRead = UpdateData(true);
    if (!state_.countdown.start(fieldsRead && !state_.list.empty() ? IntervalOfFields() : 0)) return;
    MoveToTray();
    SetTimer(kCountdownTimer, kCountdownPeriodMs);
    const int current = state_.list.selected();
    state_.list.select(current == -1 ? 0 : current);
    (void)ChangeFromSelected();
    ShowCountingControls(true);
}

void CWallpaperDlg::OnStop() {
    state_.countdown.stop();
    if (const base::Status saved = RewriteIniFile(); !saved.ok())
        state_.status = "The settings were not saved: " + saved.message();
    UpdateData(false);
    KillTimer(kCountdownTimer);
    ShowCountingControls(false);
}

void CWallpaperDlg::ShowCountingControls(bool counting) {
    if (QWidget* list = GetDlgItem(id::FileList)) list->setEnabled(!counting);
    QWidget* start = GetDlgItem(id::Start);
    QWidget* stop = GetDlgItem(id::Stop);
    // The one takes the other's place, and its focus too (the window's, kept while it is in the tray):
    // a key press does not lose it.
    const bool hadFocus = focusWidget() && (focusWidget() == start || focusWidget() == stop);
    if (start) start->setVisible(!counting);
    if (stop) stop->setVisible(counting);
    if (QWidget* shown = counting ? stop : start; hadFocus && shown) shown->setFocus(Qt::OtherFocusReason);
    EnableControl(id::DeleteFile, !counting);
    EnableControl(id::ClearList, !counting);
    // Where the desktop minimises the window without telling us, the icon stays the way back
    // for as long as the countdown changes the pictures.
    KeepTrayIconWhileShown(counting);
    UpdateTrayItems();
}

void CWallpaperDlg::CountdownTick() {
    if (state_.countdown.tick()) {
        AdvanceRotation();
        if (!BeginNextInterval()) return;
    }
    ShowRemaining();
    if (state_.countdown.saveDue()) SaveCountdown();
}

bool CWallpaperDlg::BeginNextInterval() {
    if (state_.countdown.beginInterval(IntervalOfFields())) return true;
    OnStop();
    ShowStatus("The countdown stopped: its interval is " + engine::remainingText(0) +
               ". Set a time of at least one second and press Start.");
    return false;
}

void CWallpaperDlg::RestartInterval() {
    if (!state_.countdown.active() || !BeginNextInterval()) return;
    // A full second to the first tick of the new interval, unless the count holds.
    if (!state_.countdown.paused()) SetTimer(kCountdownTimer, kCountdownPeriodMs);
    ShowRemaining();
    SaveCountdown();
}

base::Status CWallpaperDlg::OnPauseCountdown() {
    if (!state_.countdown.pause()) return Refuse(engine::status::notCounting());
    KillTimer(kCountdownTimer);
    ShowRemaining();
    // Written at once and to the disk: a log-off may follow.
    SaveCountdown(base::Durability::Flushed);
    ShowStatus(engine::status::paused(state_.countdown.display()));
    UpdateTrayItems();
    return {};
}

base::Status CWallpaperDlg::OnResumeCountdown() {
    const bool wasPaused = state_.countdown.paused();
    if (!state_.countdown.resume()) return Refuse(engine::status::notCounting());
    if (wasPaused) {
        SetTimer(kCountdownTimer, kCountdownPeriodMs);
        SaveCountdown(base::Durability::Flushed);
    }
    ShowStatus(engine::status::resumed(engine::remainingText(state_.countdown.remaining())));
    UpdateTrayItems();
    return {};
}

void CWallpaperDlg::ShowRemaining() {
    // The time display alone: refreshing every field each second would overwrite what
    // the user is typing into one. A change reads the fields as they are.
    if (auto* display = item<QLabel>(id::Remaining)) display->setText(QString::fromStdString(state_.countdown.display()));
}

void CWallpaperDlg::AdvanceRotation() {
    // From the entry shown now, which the list keeps selected while the countdown runs.
    state_.list.select(StepsOn(&engine::nextInRotation));
    (void)ChangeFromSelected();
}

int CWallpaperDlg::StepsOn(int (*step)(int current, int count)) const {
    // With a picture on each monitor the list moves on by the pictures the last change gave out.
    int steps = state_.rotationStep;
    if (steps == 0) {
        const std::optional<core::MonitorsRequest> request = PerMonitorRequest();
        steps = request ? static_cast<int>(request->monitors.size()) : 1;
    }
    int index = state_.list.selected();
    // Nothing shown yet: the list starts where one step puts it, whatever the monitors.
    if (index < 0) return step(index, state_.list.count());
    for (int i = 0; i < steps; ++i) index = step(index, state_.list.count());
    return index;
}

void CWallpaperDlg::SaveCountdown(base::Durability durability) {
    state_.countdown.keepPlace(state_.list.selected());
    // Every ten seconds for weeks: the disk is not woken for it.
    if (const base::Status saved = RewriteIniFile(durability); !saved.ok())
        ShowStatus("The countdown cannot be resumed at the next log-in: " + saved.message());
}

void CWallpaperDlg::StartupTick() {
    KillTimer(kStartupTimer);  // first, so that a slow change cannot bring a second tick
    MoveToTray();
    const core::Countdown::Place saved = state_.countdown.place();
    if (saved.running) {
        state_.countdown.resumeAtSavedSecond();
        state_.list.select(saved.index);
        OnStart();
        // Paused when the session ended: it still holds.
        if (state_.countdown.active() && saved.paused) (void)OnPauseCountdown();
    }
    if (state_.settings.mode == static_cast<int>(engine::ChangeMode::EveryStart)) {
        state_.list.select(saved.index);
        const int current = state_.list.selected();
        state_.list.select(current == -1 ? 0 : current);
        AdvanceRotation();
        if (state_.settings.closeAfter) OnOK();
    }
}

}  // namespace ui
