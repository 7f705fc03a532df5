#pragma once
// The main window. It holds every piece of the program's state as its members for
// the whole run; its handlers keep the names and the order of steps of the program.

#include "base/AtomicFile.h"
#include "controls/HotEdit.h"
#include "controls/ListBoxFlat.h"
#include "core/ProgramFolder.h"
#include "core/WallpaperChange.h"
#include "engine/IniFile.h"
#include "platform/File.h"
#include "ui/ButtonTheme.h"
#include "ui/HoverButton.h"
#include "ui/ListUndo.h"
#include "ui/PictureTips.h"
#include "ui/TrayDialog.h"

#include <QIcon>
#include <QTimer>
#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace ui {

class CWallpaperDlg : public CTrayDialog {
    Q_OBJECT

    // State no other class reads, declared first: members are built in declaration order and
    // destroyed in reverse, so the button theme outlives the buttons that use it.
    int m_nElapsed = 0;
    std::string m_szWorkPath;
    QCheckBox* m_chkNoStartup = nullptr;
    QRadioButton* m_radNoDelay = nullptr;
    QCheckBox* m_chkCloseAfter = nullptr;
    QRadioButton* m_radEveryStart = nullptr;
    QRadioButton* m_radInterval = nullptr;
    ButtonTheme m_themeHelper;
    int m_nSavedElapsed = 0;
    platform::File m_fileLog;
    platform::FileError m_exFile;
    QIcon m_hIcon;

public:
    explicit CWallpaperDlg(QWidget* parent = nullptr);
    ~CWallpaperDlg() override;

    // State the tests look at, in declaration order.
    int m_nMode = 0;  ///< an engine::ChangeMode as ini.ini stores it, or any other value read from it
    std::string m_szProgramDir;  ///< kept whole, however long
    int m_nPeriod = 0;
    int m_nCurIndex = 0;
    controls::CHotEdit* m_editMinutes = nullptr;
    controls::CHotEdit* m_editHours = nullptr;
    controls::CHotEdit* m_editSeconds = nullptr;
    std::string m_strPicked;
    controls::CListBoxFlat m_listFiles;
    HoverButton m_btnSetWallpaper, m_btnSetBlank, m_btnInsert, m_btnDelete, m_btnClear, m_btnMinimize, m_btnClose,
        m_btnStart, m_btnStop, m_btnUp, m_btnDown, m_btnSecUp, m_btnSecDown, m_btnMinUp, m_btnMinDown, m_btnHourUp,
        m_btnHourDown, m_btnViewLog;
    int m_nSeconds = 0;
    std::string m_strSelected;
    int m_nMinutes = 0;
    int m_nHours = 0;
    int m_nSavedIndex = -1;
    int m_bTimerRunning = 0;
    int m_bCloseAfter = 0;
    std::string m_strRemaining;
    std::string m_strStatus;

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

    // The settings kept between runs, and the start at log-on.
    void ReadIniFile();
    /// Rewrites ini.ini's eight values from the members (the close-after box as it is now).
    base::Status RewriteIniFile();
    base::Status RewriteIniFile(base::Durability durability);
    void RegisterAtStartup();
    void UnregisterAtStartup();
    bool StartupEntryDiffers();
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
    /// Puts `paths` at the end of the list, none of them unless every one is a picture that is there.
    base::Status OnAddImages(const std::vector<std::string>& paths);
    void OnTrayNext();
    void OnTrayPauseOrResume();
    /// The picture shown since the start, empty before the first change.
    const std::string& ShownPicture() const { return shownPicture_; }
    /// Seconds to the next change; -1 without a countdown.
    int RemainingSeconds() const;
    bool IsCountdownPaused() const { return paused_; }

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
    /// Where the program's files are, by absolute name.
    core::ProgramFolder programFolder_;
    /// The program folder exists: its files may be touched.
    bool programDirReady_ = false;

    void BindCommands();
    /// The list's last changes, to be taken back with Undo.
    ListUndo listUndo_;
    /// The list entries' tooltips with the pictures.
    PictureTips pictureTips_;
    void RememberWholeList();
    void UpdateUndoItem();
    void SetUpButtons();
    void ReadListIni();
    base::Status WriteListIni();
    /// list.ini could not be read at start: it is left alone at the end unless a list was
    /// loaded or built since.
    bool keepListIni_ = false;
    /// Puts the settings of ini.ini into the members that hold them.
    void TakeIniFields(const engine::IniFields& fields);
    /// The settings ini.ini is to hold now: the members, the close-after value as its box is.
    engine::IniFields IniFieldsNow();
    /// Whether list.ini may be written: the program folder is usable and the list was not
    /// left alone for being unreadable.
    bool ListIniWritable() const;
    base::Status StoreListIni(std::string_view bytes);
    /// The list as list-file bytes, the selection left as it is.
    std::string ListFileBytes() const;

    // Write-through: a change of the list or of a setting reaches its file within a second.
    void WatchForChanges();
    void ScheduleWriteThrough();
    void WriteThrough();
    QTimer writeThrough_;
    bool listChanged_ = false;
    /// Set at the end: the end writes both files itself, and the list is gone after it.
    bool writeThroughEnded_ = false;
    /// What ini.ini holds as far as this run knows: read at the start, then each write.
    engine::IniFields iniOnDisk_;
    /// Puts `line` in the status field now.
    void ShowStatus(const std::string& line);
    /// Enables or disables a control; a button whose command is not built stays disabled.
    void EnableControl(int controlId, bool enable);
    /// Checks the radio of `mode`, unchecks the others, and offers the controls of that mode.
    void SelectMode(engine::ChangeMode mode);
    /// Moves the selected item `step` places, keeping it selected; nothing at either end.
    void MoveSelection(int step);
    /// Converts and shows the image at m_szWorkPath under a busy cursor.
    core::WallpaperChange ApplyWithBusyCursor();
    /// The status field shows the start of its line, where the verdict is, and the whole line on hover.
    void ShowStatusFromStart();
    void AppendToLog();
    void ReadProgramDirectory();
    void BringSavedModeIntoEffect();
    void ResetLogFile();

    /// The quiet start at log-on gets its one tick; an ordinary start none.
    void StartStartupTimer();
    void CountdownTick();
    void StartupTick();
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
    /// Shows `line` and fails with it.
    base::Status Refuse(const std::string& line);
    /// The tray's "Next Wallpaper" and "Pause"/"Resume" as the list and the countdown allow.
    void UpdateTrayItems();
    /// From Start to Stop, paused or not. Not m_bTimerRunning, which holds what ini.ini keeps for
    /// the next log-in: read at the start before anything counts (and set while Start reads the fields).
    bool counting_ = false;
    /// The count holds where it is, its ticks stopped.
    bool paused_ = false;
    /// The paused flag as ini.ini stores it, for a resume at the next log-in.
    int savedPaused_ = 0;
    std::string shownPicture_;
    /// The last change showed its picture.
    bool lastChangeShown_ = false;
    /// Start hidden and Stop shown, the list and its removers locked, or the reverse.
    void ShowCountingControls(bool counting);
    void StepField(int& value, int step, int bound);
    /// An emptied field becomes 0; then every field is read and checked.
    void ReadFieldOnLeaving(QLineEdit* edit, int& value);
    bool readingFields_ = false;
};

}  // namespace ui
