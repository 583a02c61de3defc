// The launcher's command numbers: menu items (IDM_), controls (IDC_) and the F1 key.
// They arrive as the window system's 16-bit command numbers and select the handler.
#pragma once

namespace launcher {

constexpr int IDM_FILER = 101;
constexpr int IDM_QUITALL = 102;
constexpr int IDM_BACKUP = 103;
constexpr int IDC_EXECUTE = 104;
constexpr int IDM_READPROJECT = 110;
constexpr int IDC_BUILD = 111;
constexpr int IDM_REPAIR = 112;
constexpr int IDM_REPAIR1 = 113;
constexpr int IDM_REPAIR2 = 114;
constexpr int IDM_REPAIR3 = 115;
constexpr int IDC_TARGETLIST = 120;  // the target list; its double-click is the command
constexpr int IDC_CLEAR = 121;
constexpr int IDC_DELETE = 122;
constexpr int IDM_TOOL1 = 123;
constexpr int IDM_TOOL2 = 124;
constexpr int IDM_TOOL3 = 125;
constexpr int IDM_TOOL4 = 126;
constexpr int IDM_TOOL5 = 127;
constexpr int IDM_LANGUAGEHELP = 128;
constexpr int IDM_MSDOSPROMPT = 129;
constexpr int IDM_EDITPROJECT = 130;
constexpr int IDM_INFORMATION = 132;
constexpr int IDM_VERSION = 200;

// The list box's notification code for a double-click.
constexpr int LBN_DBLCLK = 2;

}  // namespace launcher
