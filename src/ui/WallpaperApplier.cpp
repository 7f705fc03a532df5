// Setting the selected image as the wallpaper (with a picture on each monitor: on the window's
// monitor, or the list shared out over the monitors), and removing the wallpaper.
#include "ui/WallpaperDlg.h"

#include "base/Paths.h"
#include "core/WallpaperChange.h"
#include "desktop/DesktopWallpaper.h"
#include "engine/Countdown.h"
#include "engine/StatusLine.h"
#include "platform/DesktopStyle.h"
#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace ui {

void CWallpaperDlg::OnSetWallpaper() { (void)ApplySelected(); }

namespace {

// The monitor of `monitors` that shows `window`: the one of its screen's name, else the one that
// holds its centre; empty when none does.
std::string monitorOf(const QWidget& window, const std::vector<desktop::Monitor>& monitors) {
    const QScreen* screen = window.screen();
    const std::string name = screen ? screen->name().toStdString() : std::string{};
    for (const desktop::Monitor& m : monitors)
        if (!name.empty() && m.name == name) return m.name;
    const QPoint centre = window.frameGeometry().center();
    for (const desktop::Monitor& m : monitors)
        if (centre.x() >= m.area.x && centre.x() < m.area.x + m.area.width && centre.y() >= m.area.y &&
            centre.y() < m.area.y + m.area.height)
            return m.name;
    return {};
}

}  // namespace

std::optional<core::MonitorsRequest> CWallpaperDlg::PerMonitorRequest() const {
    if (!platform::readPicturePerMonitor()) return std::nullopt;
    base::Result<std::vector<desktop::Monitor>> monitors = desktop::desktopMonitors();
    if (!monitors.ok() || monitors->size() < 2) return std::nullopt;
    core::MonitorsRequest request;
    request.windowMonitor = monitorOf(*this, monitors.value());
    request.monitors = std::move(monitors).value();
    request.programDir = state_.files.folder().path;
    request.relativeTo = request.programDir;  // the list's relative names are at home in the program folder
    request.placement = platform::readDesktopPlacement();
    return request;
}

void CWallpaperDlg::RememberTheOneMonitor(const std::string& image) {
    if (!platform::readPicturePerMonitor()) return;
    const base::Result<std::vector<desktop::Monitor>> monitors = desktop::desktopMonitors();
    if (monitors.ok() && monitors->size() == 1) state_.monitorPictures = {{core::monitorNames(monitors.value())[0], image}};
}

bool CWallpaperDlg::ShowMonitorsChange(const core::MonitorsChange& change) {
    if (change.change.shown()) {
        state_.monitorPictures = change.shown;
        state_.shownPicture = change.windowImage;
    }
    state_.status = change.change.statusLine;
    UpdateData(false);
    AppendToLog(change.logLines);
    return change.change.shown();
}

base::Status CWallpaperDlg::OnNextOnMonitor(const std::string& monitor) {
    if (state_.list.empty()) return Refuse(engine::status::emptyList());
    std::optional<core::MonitorsRequest> request = PerMonitorRequest();
    if (!request)
        return Refuse("Each monitor shows the same picture: tick \"A different picture on each monitor\" in Tools > "
                      "Options, with two monitors or more");
    const std::vector<std::string> names = core::monitorNames(request->monitors);
    if (std::find(names.begin(), names.end(), monitor) == names.end()) {
        std::string all;
        for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
        return Refuse("No monitor is named " + monitor + ": the monitors are " + all);
    }
    std::vector<core::MonitorShown> kept;
    for (const core::MonitorShown& shown : state_.monitorPictures)
        if (shown.monitor != monitor) kept.push_back(shown);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const core::MonitorsChange change =
        core::shareWithNewMonitors(state_.list.entries(), StepsOn(&engine::nextInRotation), kept, *request);
    QGuiApplication::restoreOverrideCursor();
    if (change.change.shown()) {
        state_.monitorPictures = change.shown;
        state_.shownPicture = change.windowImage;
        state_.rotationStep = std::max(1, state_.rotationStep) + change.taken;
        // The line of the monitor changed, or of the picture skipped on the way.
        state_.status = change.logLines.empty() ? change.change.statusLine : change.logLines.front();
    } else {
        state_.status = change.change.statusLine;
    }
    UpdateData(false);
    AppendToLog(change.logLines);
    if (!change.change.shown()) return base::fail(state_.status);
    return {};
}

bool CWallpaperDlg::ShareOutOverMonitors() {
    if (state_.monitorPictures.empty() || state_.list.empty()) return false;
    std::optional<core::MonitorsRequest> request = PerMonitorRequest();
    if (!request) return false;
    if (const base::Result<bool> ours = desktop::showsLastChange(); !ours.ok() || !ours.value()) return true;
    const int next = StepsOn(&engine::nextInRotation);
    const core::MonitorsChange change = core::shareWithNewMonitors(state_.list.entries(), next, state_.monitorPictures, *request);
    if (change.change.shown()) {
        state_.monitorPictures = change.shown;
        state_.shownPicture = change.windowImage;
        // What the new monitors took is passed at the next change too.
        state_.rotationStep = std::max(1, state_.rotationStep) + change.taken;
    }
    AppendToLog(change.logLines);
    return true;
}

bool CWallpaperDlg::ChangeFromSelected() {
    state_.rotationStep = 1;
    std::optional<core::MonitorsRequest> request = PerMonitorRequest();
    if (!request) return ApplySelected();
    UpdateData(true);
    if (state_.list.selected() == -1) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    desktop::flushLongLivedXConnection();
    const core::MonitorsChange change = core::rotateOverMonitors(state_.list.entries(), state_.list.selected(), *request);
    QGuiApplication::restoreOverrideCursor();
    state_.rotationStep = std::max(1, change.taken);
    return ShowMonitorsChange(change);
}

bool CWallpaperDlg::ApplySelected() {
    UpdateData(true);
    if (state_.list.selected() == -1) return false;
    const std::string image = m_strSelected;
    if (std::optional<core::MonitorsRequest> request = PerMonitorRequest()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        desktop::flushLongLivedXConnection();
        const core::MonitorsChange change = core::placeOnWindowMonitor(image, state_.monitorPictures, *request);
        QGuiApplication::restoreOverrideCursor();
        return ShowMonitorsChange(change);
    }
    state_.monitorPictures.clear();  // one picture on all
    const core::WallpaperChange change = ApplyWithBusyCursor(image);
    if (change.shown()) {
        state_.shownPicture = image;
        RememberTheOneMonitor(image);
    }
    state_.status = change.statusLine;
    UpdateData(false);
    AppendToLog();
    return change.shown();
}

core::WallpaperChange CWallpaperDlg::ApplyWithBusyCursor(const std::string& image) {
    // A large photo takes seconds on this thread; the cursor says the window is at work.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    desktop::flushLongLivedXConnection();
    // The list's relative names are at home in the program folder.
    const std::string& folder = state_.files.folder().path;
    core::WallpaperChange change = core::applyWallpaper(image, folder, platform::readDesktopPlacement(), folder);
    QGuiApplication::restoreOverrideCursor();
    return change;
}

void CWallpaperDlg::AppendToLog() { AppendToLog({state_.status}); }

void CWallpaperDlg::AppendToLog(const std::vector<std::string>& lines) {
    // One there that cannot be written is said beside the status line, so no change goes unrecorded unseen.
    for (const std::string& line : lines) {
        if (const base::Status logged = state_.files.appendToLog(line); !logged.ok()) {
            state_.status += std::string(" (not written to ") + base::paths::kLogFile + ": " + logged.message() + ")";
            UpdateData(false);
            return;
        }
    }
}

void CWallpaperDlg::OnSetBlankWallpaper() {
    const base::Status result = core::applyBlankWallpaper(platform::readDesktopPlacement());
    // The blank action keeps the status line and the log as they are, but a desktop
    // that refused is still said so.
    if (!result.ok())
        platform::messageBox(this, "The wallpaper was not removed: " + result.message(), platform::MessageIcon::Warning);
}

}  // namespace ui
