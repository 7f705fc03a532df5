#pragma once
// The numbers by which dialogs, controls, commands, menus, texts and icons are known.

namespace res::ids {

// Dialogs
inline constexpr int AboutDialog = 100;
inline constexpr int MainDialog = 102;
inline constexpr int OptionsDialog = 173;

// Controls of the main dialog
inline constexpr int FileList = 1000;
inline constexpr int InsertImages = 1001;
inline constexpr int DeleteFile = 1002;
inline constexpr int MoveUp = 1003;
inline constexpr int MoveDown = 1004;
inline constexpr int Start = 1005;
inline constexpr int Stop = 1006;
inline constexpr int SetWallpaper = 1007;
inline constexpr int SetBlankWallpaper = 1008;
inline constexpr int Seconds = 1009;
inline constexpr int ClearList = 1010;
inline constexpr int Minutes = 1011;
inline constexpr int Hours = 1012;
inline constexpr int SecondsUp = 1020;
inline constexpr int SecondsDown = 1021;
inline constexpr int MinutesUp = 1022;
inline constexpr int MinutesDown = 1023;
inline constexpr int HoursUp = 1024;
inline constexpr int HoursDown = 1025;
inline constexpr int Minimize = 1039;
inline constexpr int ModeInterval = 1040;
inline constexpr int ModeEveryStart = 1041;
inline constexpr int SecondsLabel = 1042;
inline constexpr int MinutesLabel = 1043;
inline constexpr int HoursLabel = 1044;
inline constexpr int CloseAfter = 1045;
inline constexpr int CloseProgram = 1046;
inline constexpr int CloseAfterLabel = 1047;
/// "Wallpaper Every Time You Log In", the rest of the "Change the" radio's caption.
inline constexpr int EveryStartLabel = 1057;
inline constexpr int Remaining = 1048;
inline constexpr int RemainingLabel = 1050;
inline constexpr int Status = 1051;
inline constexpr int ModeNoDelay = 1053;
inline constexpr int NoStartup = 1054;
inline constexpr int ViewLog = 1056;

// The standard OK and Cancel buttons of every dialog
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;

// Controls of the Options dialog
inline constexpr int StyleCombo = 1033;
/// "A different picture on each monitor".
inline constexpr int PicturePerMonitor = 1060;

// Menus and their commands
inline constexpr int TrayMenu = 142;
inline constexpr int MainMenu = 172;
inline constexpr int TrayShow = 32776;
inline constexpr int TrayClose = 32777;
/// The tray's "Next Wallpaper" and "Pause" (reading "Resume" while the count holds).
inline constexpr int TrayNext = 32797;
inline constexpr int TrayPauseOrResume = 32798;
inline constexpr int MenuAbout = 32782;
inline constexpr int MenuOptions = 32784;
inline constexpr int MenuLoadList = 32786;
inline constexpr int MenuExit = 32787;
inline constexpr int MenuInsertImages = 32789;
inline constexpr int MenuMoveUp = 32791;
inline constexpr int MenuMoveDown = 32792;
inline constexpr int MenuClearList = 32793;
inline constexpr int MenuDeleteFile = 32794;
inline constexpr int MenuHelp = 32795;
/// Undoes the last change that emptied or replaced the list, or removed an item from it.
inline constexpr int MenuUndoList = 32796;
inline constexpr int MenuNewList = 57600;
inline constexpr int MenuSaveList = 57603;
inline constexpr int MenuHelpIndex = 57670;
/// The About item added to the window menu.
inline constexpr int SysCommandAbout = 0x0010;

// Texts
inline constexpr int AboutItemText = 101;

// Icons
inline constexpr int AppIcon = 128;
inline constexpr int IconDelete = 130;
inline constexpr int IconStart = 131;
inline constexpr int IconMinimize = 132;
inline constexpr int IconInsert = 133;
inline constexpr int IconStop = 134;
inline constexpr int IconSetWallpaper = 135;
inline constexpr int IconSetBlank = 136;
inline constexpr int IconMoveUp = 137;
inline constexpr int IconMoveDown = 138;
inline constexpr int IconClearList = 167;
inline constexpr int IconIncrease = 169;
inline constexpr int IconDecrease = 170;

}  // namespace res::ids
