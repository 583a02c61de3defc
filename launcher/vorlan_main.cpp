// vorlan: the project launcher's window on the X display.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_app.h"
#include "launcher/read_project.h"
#include "launcher/shut_down.h"
#include "platform/dos/code_page.h"
#include "platform/dos/drives.h"
#include "platform/exec/program_start.h"
#include "platform/win/file_dialog_path.h"
#include "platform/win/fltk_services.h"
#include "version.h"

namespace {

constexpr const char* Usage =
    "Usage: vorlan [--] [PROJECT.PRO]\n"
    "       vorlan --help | --version\n"
    "\n"
    "VORLAN, the project launcher: a small window that shows a project define file's\n"
    "name, comment and target files, with Build, Execute, Clear and Delete buttons and\n"
    "menus that start the project's tools, back up its targets and restore them.\n"
    "\n"
    "  PROJECT.PRO  a project define file to load at start, as File > Read Project\n"
    "               does: a DOS path such as 'C:\\SAMPLE.PRO' or a Linux path\n"
    "  --           ends the options: a project file after it may begin with -\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Environment:\n"
    "  DISPLAY          the X display; VORLAN needs one\n"
    "  DOS_DRIVES       drive letters for folders: 'C=/home/me/dos;D=/srv' (Z: is /);\n"
    "                   unset, the [DRIVES] section of VORLAN.INI, one C=/home/me/dos a line\n"
    "  DOS_FOLDERS      each drive's current folder, 'C=\\PROJ;Z=\\'; programs inherit both\n"
    "  XDG_CONFIG_HOME  the folder of vorlan/VORLAN.INI, the window position (default ~/.config)\n"
    "  VORLAN_KANA=1    shows the katakana mnemonics of the menus\n"
    "  VORLAN_SCALE     1, 2 or 3: the window's scale (default: from the resolution)\n"
    "  TERMINAL         the terminal in which batch files and console programs run\n"
    "  DOSBOX           the DOSBox that runs MS-DOS programs (default: dosbox on PATH)\n";

// The project named on the command line, as the file dialog would have given it, its
// folder entered as the dialog's OK does.
int OpenNamedProject(launcher::MainWindow& window, const char* name) {
  // Taken before EnterFolderOfFile can change the current folder, because the typed name is read
  // against the folder current until then.
  char folder[256];
  dos::GetCurrentFolder(folder, sizeof folder);
  win::TypedName typed = win::ReadTypedName(folder, name, nullptr);
  if (typed.kind == win::TypedNameKind::File) win::EnterFolderOfFile(typed);
  // Only a name read as a File gets the path and title the dialog would give. Any other kind
  // enters no folder and passes the word on unchanged as both, leaving the outcome to
  // OpenProjectFile.
  std::string path = typed.kind == win::TypedNameKind::File ? typed.path : name;
  std::string title = typed.kind == win::TypedNameKind::File ? typed.title : name;
  return launcher::OpenProjectFile(window, path.c_str(), title.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const char* project = nullptr;
  bool optionsEnded = false;  // after "--" every word is a project file
  for (int i = 1; i < argc; ++i) {
    if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
      optionsEnded = true;
      continue;
    }
    bool option = !optionsEnded && argv[i][0] == '-' && argv[i][1] != '\0';
    if (option && AnswerHelpOrVersion(argv[i], "vorlan", Usage)) return 0;
    if (option || project != nullptr) {
      std::fprintf(stderr, "vorlan: unexpected argument '%s' (see vorlan --help)\n", argv[i]);
      return 2;
    }
    project = argv[i];
  }
  // A logout or kill ends VORLAN as Quit All does (position kept, backup script removed),
  // at any moment: the request waits for the message loop, which runs the close sequence
  // once the window exists, so the handler is in place before anything is written.
  launcher::LauncherApp app;
  win::OnEndRequest(
      [](void* data) {
        launcher::MainWindow* window = static_cast<launcher::LauncherApp*>(data)->mainWindow();
        if (window != nullptr) launcher::OnQuitAll(*window);
      },
      &app);
  dos::InitDrives();
  // A project named on the command line comes in the locale's encoding; the DOS side
  // reads it in the code page (a Linux path stays as it is).
  std::vector<std::string> words;
  std::string why;
  const char* named[] = {argv[0], project};
  if (project != nullptr && !dos::CommandLineInCodePage(2, named, &words, &why)) {
    std::fprintf(stderr, "vorlan: %s\n", why.c_str());
    return 1;
  }
  if (project != nullptr) project = words[1].c_str();
  if (!win::OpenDisplay(&why)) {
    std::fprintf(stderr, "vorlan: %s\n", why.c_str());
    return 1;
  }
  win::PosixProgramStart programStart;
  std::unique_ptr<win::MessageBoxes> messageBoxes = win::NewMessageBoxes();
  std::unique_ptr<win::FileDialogs> fileDialogs = win::NewFileDialogs();
  std::unique_ptr<win::DialogBoxes> dialogBoxes = win::NewDialogBoxes();
  launcher::Platform platform = {&programStart, messageBoxes.get(), fileDialogs.get(),
                                 dialogBoxes.get(), win::NewFrameWindow};
  // The project is loaded before the window is first shown: no empty frame is drawn.
  app.InitInstance(platform, win::SW_SHOWNORMAL, [project](launcher::MainWindow& window) {
    if (project != nullptr) OpenNamedProject(window, project);
  });
  return win::RunMessageLoop();
}
