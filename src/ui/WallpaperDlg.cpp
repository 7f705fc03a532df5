/*
 * Builds the main window and ties its controls to the program state. Tables at the top pair
 * control and menu ids with member functions; the constructor binds them, and OnInitDialog later
 * sets up tray, buttons and list before loading the saved settings and list. DoDataExchange
 * carries values between the widgets and state_ in both directions, so handlers call
 * UpdateData(true) to read the controls and UpdateData(false) to show the state. OnDestroy ends
 * the delayed writing and saves settings and list one last time.
 */
#include "ui/WallpaperDlg.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "ui/MonitorFollower.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace ui {
namespace {

namespace id = res::ids;

// One row per button. The member is a pointer to member, so the table can be constexpr and is
// resolved against the dialog in SetUpButtons.
struct ButtonSetup {
    HoverButton CWallpaperDlg::*member;
    int controlId;
    int iconId;  ///< 0: caption only
    const char* tooltip;
};

// The buttons in the order they are set up.
constexpr ButtonSetup kButtons[] = {
    {&CWallpaperDlg::m_btnSetWallpaper, id::SetWallpaper, id::IconSetWallpaper, "Set Wallpaper"},
    {&CWallpaperDlg::m_btnSetBlank, id::SetBlankWallpaper, id::IconSetBlank, "Set Blank Wallpaper"},
    {&CWallpaperDlg::m_btnInsert, id::InsertImages, id::IconInsert, "Insert the Image Files"},
    {&CWallpaperDlg::m_btnMinimize, id::Minimize, id::IconMinimize, "Minimize Program"},
    {&CWallpaperDlg::m_btnStop, id::Stop, id::IconStop, "Stop Wallpaper Timer"},
    {&CWallpaperDlg::m_btnStart, id::Start, id::IconStart, "Start Wallpaper Timer"},
    {&CWallpaperDlg::m_btnDelete, id::DeleteFile, id::IconDelete, "Delete Selected File"},
    {&CWallpaperDlg::m_btnClear, id::ClearList, id::IconClearList, "Clear File List"},
    {&CWallpaperDlg::m_btnClose, id::CloseProgram, id::IconDelete, "Close Program"},
    {&CWallpaperDlg::m_btnUp, id::MoveUp, id::IconMoveUp, "Move Up Selected File"},
    {&CWallpaperDlg::m_btnDown, id::MoveDown, id::IconMoveDown, "Move Down Selected File"},
    {&CWallpaperDlg::m_btnSecUp, id::SecondsUp, id::IconIncrease, "Increase"},
    {&CWallpaperDlg::m_btnSecDown, id::SecondsDown, id::IconDecrease, "Decrease"},
    {&CWallpaperDlg::m_btnMinUp, id::MinutesUp, id::IconIncrease, "Increase"},
    {&CWallpaperDlg::m_btnMinDown, id::MinutesDown, id::IconDecrease, "Decrease"},
    {&CWallpaperDlg::m_btnHourUp, id::HoursUp, id::IconIncrease, "Increase"},
    {&CWallpaperDlg::m_btnHourDown, id::HoursDown, id::IconDecrease, "Decrease"},
    {&CWallpaperDlg::m_btnViewLog, id::ViewLog, 0, "Press to view log file"},
};

// Pairs an id with a handler that takes no arguments; several ids may name the same handler.
struct CommandBinding {
    int id;
    void (CWallpaperDlg::*handler)();
};

// A button and the menu item with the same function share one handler.
constexpr CommandBinding kCommands[] = {
    {id::InsertImages, &CWallpaperDlg::OnInsertImages}, {id::MenuInsertImages, &CWallpaperDlg::OnInsertImages},
    {id::DeleteFile, &CWallpaperDlg::OnDeleteFile},     {id::MenuDeleteFile, &CWallpaperDlg::OnDeleteFile},
    {id::MoveUp, &CWallpaperDlg::OnMoveUp},             {id::MenuMoveUp, &CWallpaperDlg::OnMoveUp},
    {id::MoveDown, &CWallpaperDlg::OnMoveDown},         {id::MenuMoveDown, &CWallpaperDlg::OnMoveDown},
    {id::ClearList, &CWallpaperDlg::OnClearList},       {id::MenuClearList, &CWallpaperDlg::OnClearList},
    {id::MenuNewList, &CWallpaperDlg::OnNewList},       {id::MenuLoadList, &CWallpaperDlg::OnLoadList},
    {id::MenuSaveList, &CWallpaperDlg::OnSaveList},
    {id::SetWallpaper, &CWallpaperDlg::OnSetWallpaper}, {id::SetBlankWallpaper, &CWallpaperDlg::OnSetBlankWallpaper},
    {id::ModeInterval, &CWallpaperDlg::OnModeInterval}, {id::ModeEveryStart, &CWallpaperDlg::OnModeEveryStart},
    {id::ModeNoDelay, &CWallpaperDlg::OnModeNoDelay},   {id::NoStartup, &CWallpaperDlg::OnNoStartup},
    {id::Minimize, &CWallpaperDlg::OnMinimize},
    {id::Start, &CWallpaperDlg::OnStart},               {id::Stop, &CWallpaperDlg::OnStop},
    {id::SecondsUp, &CWallpaperDlg::OnSecondsUp},       {id::SecondsDown, &CWallpaperDlg::OnSecondsDown},
    {id::MinutesUp, &CWallpaperDlg::OnMinutesUp},       {id::MinutesDown, &CWallpaperDlg::OnMinutesDown},
    {id::HoursUp, &CWallpaperDlg::OnHoursUp},           {id::HoursDown, &CWallpaperDlg::OnHoursDown},
    {id::CloseProgram, &CWallpaperDlg::OnCloseProgram}, {id::MenuExit, &CWallpaperDlg::OnExit},
    {id::MenuAbout, &CWallpaperDlg::OnAbout},           {id::MenuOptions, &CWallpaperDlg::OnOptions},
    {id::MenuHelp, &CWallpaperDlg::OnShowHelp},
    // The empty item of the Help menu: the application's own help is this page too.
    {id::MenuHelpIndex, &CWallpaperDlg::OnShowHelp},
    {id::ViewLog, &CWallpaperDlg::OnViewLog},           {id::MenuUndoList, &CWallpaperDlg::OnUndoList},
    {id::TrayShow, &CWallpaperDlg::OnTrayShow},         {id::TrayClose, &CWallpaperDlg::OnTrayClose},
    {id::TrayNext, &CWallpaperDlg::OnTrayNext},         {id::TrayPauseOrResume, &CWallpaperDlg::OnTrayPauseOrResume},
};

// These run when a field loses the focus, not on a click, so BindCommands registers them through
// onKillFocus.
constexpr CommandBinding kFieldsLeft[] = {
    {id::Seconds, &CWallpaperDlg::OnKillFocusSeconds},
    {id::Minutes, &CWallpaperDlg::OnKillFocusMinutes},
    {id::Hours, &CWallpaperDlg::OnKillFocusHours},
};

}  // namespace

// listView_ is handed state_.list and m_listFiles; both are declared before it in the class, so
// they are already built here.
CWallpaperDlg::CWallpaperDlg(QWidget* parent)
    : CTrayDialog(res::dialog(id::MainDialog), parent), m_hIcon(res::icon(id::AppIcon)),
      listView_(state_.list, m_listFiles) {
    registerControlClass(res::ControlKind::HotEdit, &controls::CHotEdit::create);
    BindCommands();
}

void CWallpaperDlg::BindCommands() {
    // Whatever a command changed is written through shortly after it, and told.
    const auto bind = [this](void (CWallpaperDlg::*handler)()) {
        // The handler is captured by value because the lambda outlives this call of bind.
        return [this, handler] {
            (this->*handler)();
            // Scheduled even if the command changed nothing: WriteThrough compares with what is
            // saved before it writes. After a command that ended the window, the flag set in
            // OnDestroy turns this into a no-op.
            ScheduleWriteThrough();
            emit stateChanged();
        };
    };
    for (const auto& c : kCommands) onCommand(c.id, bind(c.handler));
    for (const auto& c : kFieldsLeft) onKillFocus(c.id, bind(c.handler));
}

CWallpaperDlg::~CWallpaperDlg() = default;

// Runs for every UpdateData call, in either direction; dx.saving() is true while the controls are
// being read into the state.
void CWallpaperDlg::DoDataExchange(framework::DataExchange& dx) {
    dx.control(id::NoStartup, m_chkNoStartup);
    dx.control(id::CloseAfter, m_chkCloseAfter);
    dx.control(id::Minutes, m_editMinutes);
    dx.control(id::Hours, m_editHours);
    dx.control(id::Seconds, m_editSeconds);
    // The list is attached on the first exchange only; later ones find its widget set.
    if (!m_listFiles.widget()) m_listFiles.attach(item<QListWidget>(id::FileList));
    engine::IniFields& settings = state_.settings;
    dx.text(id::Seconds, settings.seconds);
    dx.listSelection(id::FileList, m_strSelected);
    dx.text(id::Minutes, settings.minutes);
    // The check follows the minutes' own text line, so it sees the value just exchanged: 99 is
    // accepted, 100 is not.
    dx.range(settings.minutes, 0, 99);
    dx.text(id::Hours, settings.hours);
    dx.check(id::CloseAfter, settings.closeAfter);
    dx.text(id::Status, state_.status);
    if (dx.saving()) return;
    // The time display only shows: nothing is read back from it.
    std::string remaining = state_.countdown.display();
    dx.text(id::Remaining, remaining);
    ShowStatusFromStart();
}

void CWallpaperDlg::ShowStatusFromStart() {
    if (auto* status = item<QLineEdit>(id::Status)) {
        status->setCursorPosition(0);
        status->setToolTip(platform::toQString(state_.status));
    }
}

// The order matters: controls are set up first, then the folder is found, then the files in it are
// read, and only then are changes watched.
bool CWallpaperDlg::OnInitDialog() {
    CTrayDialog::OnInitDialog();

    if (const QString about = res::loadString(id::AboutItemText); !about.isEmpty()) {
        QMenu* systemMenu = GetSystemMenu();
        systemMenu->addSeparator();
        QAction* item = systemMenu->addAction(about);
        // The action carries the id that OnSysCommand compares with.
        item->setData(id::SysCommandAbout);
    }
    setWindowIcon(m_hIcon);

    StartStartupTimer();

    SetTrayIcon(id::AppIcon);
    SetTrayTooltip("Trevanic");
    LoadTrayMenu(id::TrayMenu);
    // "Show" stays the item marked as the default, below the items added above it.
    if (m_menuTray) {
        // The default is kept as a position in the menu, not as an id: with "Show" as the third
        // entry, i is 2. Without a match m_nMenuDefault keeps its earlier value.
        const QList<QAction*> items = m_menuTray->actions();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i]->data().toInt() == id::TrayShow) m_nMenuDefault = static_cast<unsigned>(i);
        // Refreshed each time the menu opens, since the list and the countdown may have changed
        // since.
        connect(m_menuTray.get(), &QMenu::aboutToShow, this, &CWallpaperDlg::UpdateTrayItems);
    }

    // Two characters hold at most 99, the upper limit the exchange sets for minutes.
    for (QLineEdit* edit : {m_editSeconds, m_editMinutes, m_editHours})
        if (edit) edit->setMaxLength(2);
    if (m_chkNoStartup) m_chkNoStartup->setChecked(StartupEntryDiffers());

    SetUpButtons();
    if (auto* stop = item<QPushButton>(id::Stop)) stop->hide();

    // By the end of this exchange m_listFiles has its widget, which the drop handler and the
    // picture tooltips below rely on.
    UpdateData(false);
    listView_.attach();
    m_listFiles.acceptDroppedFiles([this](const std::vector<std::string>& paths, int others) {
        OnDropFiles(paths, others);
        // A drop does not pass through BindCommands, so it schedules the write and emits the
        // signal itself.
        ScheduleWriteThrough();
        emit stateChanged();
    });
    pictureTips_.attach(m_listFiles.widget(), [this](const std::string& entry) { return state_.list.locate(entry); });

    // Must come before the log, settings and list steps: it replaces state_.files and gives the
    // list its folder.
    ReadProgramDirectory();
    if (state_.files.usable()) new MonitorFollower(state_.files.folder().path, this);
    ResetLogFile();
    ReadIniFile();
    // Needs the mode that ReadIniFile has just put into the settings.
    BringSavedModeIntoEffect();
    ReadListIni();
    UpdateUndoItem();
    UpdateTrayItems();
    // Comes after the loading, so that filling the list from its file does not count as a change
    // to be written back.
    WatchForChanges();

    // The first exchange ran before the files were read; this one shows what they held.
    UpdateData(false);
    return true;
}

void CWallpaperDlg::SetUpButtons() {
    for (const auto& setup : kButtons) {
        HoverButton& button = this->*setup.member;
        // The icon is set only after the button was set up successfully, and an iconId of 0 leaves
        // the caption alone.
        if (setUpDialogButton(button, m_themeHelper, setup.controlId, *this, setup.tooltip) && setup.iconId)
            button.setIcon(res::icon(setup.iconId));
    }
}

void CWallpaperDlg::ReadProgramDirectory() {
    state_.files = core::ProgramFiles(core::findProgramFolder());
    const core::ProgramFolder& folder = state_.files.folder();
    state_.list.setFolder(folder.path);
    // With an unusable folder the reason becomes the status line, and no temporaries are removed
    // there.
    if (!folder.usable.ok()) {
        state_.status = folder.usable.message();
        return;
    }
    core::removeStaleTemporaries(folder.path);
    // A damaged settings file was set aside and defaults are used: say where it went.
    if (const std::string& damage = platform::Registry::instance().damageReport(); !damage.empty())
        state_.status = damage;
}

// A log that cannot be started is only reported; the start goes on without it.
void CWallpaperDlg::ResetLogFile() {
    if (const base::Status made = state_.files.startLog(); !made.ok())
        state_.status = "The change log cannot be kept: " + made.message();
}

// The handlers are called directly rather than through their bound commands, so restoring the mode
// schedules no write.
void CWallpaperDlg::BringSavedModeIntoEffect() {
    // Tested in this order; any other value leaves every radio unchecked.
    using engine::ChangeMode;
    const int mode = state_.settings.mode;
    if (mode == static_cast<int>(ChangeMode::EveryStart)) OnModeEveryStart();
    else if (mode == static_cast<int>(ChangeMode::Interval)) OnModeInterval();
    else if (mode == static_cast<int>(ChangeMode::NoDelay)) OnModeNoDelay();
}

// The timer is stopped and the flag set first, so no delayed write can follow the final one. The
// run is ended before RewriteIniFile takes its values from the state.
void CWallpaperDlg::OnDestroy() {
    writeThrough_.stop();
    writeThroughEnded_ = true;
    state_.countdown.endRun(state_.list.selected());
    // Each file is kept as it was when it cannot be written; the user is told once.
    std::string notSaved;
    // Both files are tried even if the first fails; each failure adds its own line, so two
    // failures still give a single message box.
    if (const base::Status saved = RewriteIniFile(); !saved.ok()) notSaved += "\n" + saved.message();
    if (const base::Status saved = WriteListIni(); !saved.ok()) notSaved += "\n" + saved.message();
    // The exchange needs the controls, so it precedes the base class's teardown.
    UpdateData(false);
    CTrayDialog::OnDestroy();
    if (!notSaved.empty())
        platform::messageBox(this, "Trevanic could not save its settings:" + notSaved, platform::MessageIcon::Warning);
}

void CWallpaperDlg::OnMinimize() { MoveToTray(); }

// The result is dropped because false also covers an icon that was not up, which is no error here.
void CWallpaperDlg::OnTrayShow() {
    ShowFromTray();
    (void)TakeTrayIconDownForShowing();
}

void CWallpaperDlg::OnTrayClose() { OnOK(); }

void CWallpaperDlg::OnSysCommand(int commandId) {
    // The low four bits of a Windows system command are reserved for the system, so they are
    // masked off: 0x0013 compares as 0x0010. The About id must have those bits zero to match.
    if ((commandId & 0xFFF0) == id::SysCommandAbout) {
        OnAbout();
        return;
    }
    CTrayDialog::OnSysCommand(commandId);
}

}  // namespace ui
