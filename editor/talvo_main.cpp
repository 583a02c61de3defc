// TALVO, the project define file editor, in a terminal.
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/editor_startup.h"
#include "editor/screen/terminal_console.h"
#include "platform/dos/drives.h"

namespace {

// The host path of this program's file, for the editor's own command; "" when the
// system does not tell.
std::string ProgramFile() {
  std::error_code error;
  std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : file.string();
}

}  // namespace

int main(int argc, char** argv) {
  dos::InitDrives();
  screen::InstallTerminalConsole();
  std::string programFile = ProgramFile();
  return editor::RunEditor(argc, argv, programFile.c_str());
}
