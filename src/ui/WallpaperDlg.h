#pragma once
// The main window: its widgets, bound to the program's state (core::ProgramState), which it shows.
// Its handlers keep the names and the order of steps of the program: each reads the controls,
// calls the state and shows the answer.

#include "base/AtomicFile.h"
#include "controls/HotEdit.h"
#include "controls/ListBoxFlat.h"
#include "core/ProgramState.h"
#include "core/WallpaperChange.h"
#include "ui/ButtonTheme.h"
#include "ui/HoverButton.h"
#include "ui/ListBoxView.h"
#include "ui/PictureTips.h"
#include "ui/TrayDialog.h"

#include <QIcon>
#include <QTimer>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace ui {

class CWallpaperDlg : public CTrayDialog {
    Q_OBJECT

    // Declared first: members are built in declaration order and destroyed in reverse, so the
    // button theme outlives the buttons that use it, and the state the views that show it.
    core::ProgramState state_;
    ButtonTheme m_themeHelper;
    QIcon m_hIcon;
    QCheckBox* m_chkNoStartup = nullptr;
    QCheckBox* m_chkCloseAfter = nullptr;

public:
    explicit CWallpaperDlg(QWidget* parent = nullptr);
    ~CWallpaperDlg() override;

    // The controls.
    controls::CHotEdit* m_editMinutes = nullptr;
    controls::CHotEdit* m_editHours = nullptr;
    controls::CHotEdit* m_editSeconds = nullptr;
    controls::CListBoxFlat m_listFiles;
    HoverButton m_btnSetWallpaper, m_btnSetBlank, m_btnInsert, m_btnDelete, m_btnClear, m_btnMinimize, m_btnClose,
        m_btnStart, m_btnStop, m_btnUp, m_btnDown, m_btnSecUp, m_btnSecDown, m_btnMinUp, m_btnMinDown, m_btnHourUp,
        m_btnHourDown, m_btnViewLog;

    /// What the window shows and keeps.
    const core::ProgramState& State() const { return state_; }
    /// The state may have changed: after each command, drop, timer tick and call from outside.
    Q_SIGNAL void stateChanged();
    /// The image list itself, for the tests and benchmarks that fill it directly.
    core::ImageList& List() { return state_.list; }

    // The image list (list box 1000) and list files.
    void OnInsertImages();
    /// Files and folders dropped on the list: their pictures are inserted as Insert inserts them.
    void OnDropFiles(const std::vector<std::string>& paths, int others);
    void OnMoveUp();
    void OnMoveDown();
    void OnDeleteFile();
    void OnClearList();
    void OnNewList();
    void OnLoadList();
    void OnSaveList();
    /// Appends every line of `bytes` to the list; the caller opened and read the file.
    void ReadListFile(std::string_view bytes);
    /// The list as list-file bytes; the walk leaves the last item selected.
    std::string WriteListFile();

    // Setting the wallpaper.
    void OnSetWallpaper();
    void OnSetBlankWallpaper();

    // The start at log-on.
    void OnNoStartup();

    // The change modes.
    void OnModeInterval();
    void OnModeEveryStart();
    void OnModeNoDelay();

    // The countdown and its three fields.
    void OnStart();
    void OnStop();
    void OnSecondsUp();
    void OnSecondsDown();
    void OnMinutesUp();
    void OnMinutesDown();
    void OnHoursUp();
    void OnHoursDown();
    void OnKillFocusSeconds();
    void OnKillFocusMinutes();
    void OnKillFocusHours();

    // Control from outside the window: the session bus (ui/ControlAdaptor) and the tray menu.
    // Each goes through the handlers above; one that cannot be honoured fails with the status line.
    base::Status OnNextWallpaper();
    base::Status OnPreviousWallpaper();
    base::Status OnPauseCountdown();
    base::Status OnResumeCountdown();
    /// Puts the pictures `paths` give at the end of the list: none unless each file named is a
    /// picture and each folder named holds one.
    base::Status OnAddImages(const std::vector<std::string>& paths);
    void OnTrayNext();
    void OnTrayPauseOrResume();

    /// The session ends without the window closing: the list is saved, nothing else.
    void SaveListAtSessionEnd();
    // The tray: button 1039 and the tray menu's "Show" and "Close".
    void OnMinimize();
    void OnTrayShow();
    void OnTrayClose();

    // Ending the program, the About box, help, the log, the wallpaper style, and
    // taking back the last changes of the list.
    void OnCloseProgram();
    void OnExit();
    void OnAbout();
    void OnShowHelp();
    void OnViewLog();
    void OnOptions();
    void OnUndoList();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void DoDataExchange(framework::DataExchange& dx) override;
    void OnTimer(int id) override;
    void OnSysCommand(int id) override;

private:
    /// The list box shows the list.
    ListBoxView listView_;
    /// The list entries' tooltips with the pictures.
    PictureTips pictureTips_;
    /// The selected entry's text as the data exchange last read it: writing it back selects the
    /// first entry that begins with it.
    std::string m_strSelected;

    void BindCommands();
    void SetUpButtons();
    void ReadProgramDirectory();
    void ResetLogFile();
    void BringSavedModeIntoEffect();

    // The settings kept between runs, and the start at log-on.
    void ReadIniFile();
    /// Rewrites ini.ini's values from the state, the close-after value as its box is now.
    base::Status RewriteIniFile(base::Durability durability = base::Durability::Flushed);
    void RegisterAtStartup();
    void UnregisterAtStartup();
    bool StartupEntryDiffers();
    /// The close-after value as its box is now: ini.ini always keeps what the user sees.
    void TakeCloseAfterFromItsBox();

    // The list file at the start and the end.
    void ReadListIni();
    base::Status WriteListIni();
    void UpdateUndoItem();
    /// Appends the pictures among `paths` (named as they came: "picked", "dropped"), saying how many
    /// files were not pictures; the files the names fit no dialog's buffer are refused as Insert refuses them.
    void AppendPictures(const std::vector<std::string>& paths, const char* how, int others = 0);
    /// Moves the selected item `step` places, keeping it selected; nothing at either end.
    void MoveSelection(int step);

    // Write-through: a change of the list or of a setting reaches its file within a second.
    void WatchForChanges();
    void ScheduleWriteThrough();
    void WriteThrough();
    QTimer writeThrough_;
    /// Set at the end: the end writes both files itself, and the list is gone after it.
    bool writeThroughEnded_ = false;

    /// Puts `line` in the status field now.
    void ShowStatus(const std::string& line);
    /// Shows `line` and fails with it.
    base::Status Refuse(const std::string& line);
    /// The status field shows the start of its line, where the verdict is, and the whole line on hover.
    void ShowStatusFromStart();
    /// Enables or disables a control; a button whose command is not built stays disabled.
    void EnableControl(int controlId, bool enable);
    /// Checks the radio of `mode`, unchecks the others, and offers the controls of that mode.
    void SelectMode(engine::ChangeMode mode);

    // Setting the wallpaper.
    /// Applies the selected entry: the status line and log.txt say how it went; true when it is shown.
    bool ApplySelected();
    /// Converts and shows the image at `image` under a busy cursor.
    core::WallpaperChange ApplyWithBusyCursor(const std::string& image);
    void AppendToLog();

    // The countdown.
    /// The quiet start at log-on gets its one tick; an ordinary start none.
    void StartStartupTimer();
    void CountdownTick();
    void StartupTick();
    /// The interval the fields give, as last read.
    long long IntervalOfFields() const;
    /// Selects the entry after the one shown and applies it.
    void AdvanceRotation();
    void ShowRemaining();
    /// Keeps the place of the countdown in ini.ini, for a resume at the next log-in.
    void SaveCountdown(base::Durability durability = base::Durability::Deferred);
    /// The interval after a change: from the fields as they are now. False when they make none,
    /// and the countdown stopped.
    bool BeginNextInterval();
    /// A change asked for from outside restarts the interval as a tick's change does.
    void RestartInterval();
    /// Moves the rotation to the entry `step` gives and applies it.
    base::Status StepRotation(int (*step)(int current, int count));
    /// The tray's "Next Wallpaper" and "Pause"/"Resume" as the list and the countdown allow.
    void UpdateTrayItems();
    /// Start hidden and Stop shown, the list and its removers locked, or the reverse.
    void ShowCountingControls(bool counting);
    void StepField(int& value, int step, int bound);
    /// An emptied field becomes 0; then every field is read and checked.
    void ReadFieldOnLeaving(QLineEdit* edit, int& value);
    bool readingFields_ = false;
};

}  // namespace ui
