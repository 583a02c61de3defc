#include "editor/editor_startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor_state.h"
#include "editor/general_screen.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_search.h"
#include "platform/dos/readable_file.h"
#include "project/fixed_text.h"
#include "project/project_definition.h"
#include "project/project_reader.h"

namespace editor {

namespace {

// The command interpreters a new project may use, the first one found wins; without
// either, doscmd's prompt, which the launcher opens in a DOS box.
const char* const CommandInterpreters[] = {"A:\\COMMAND.COM", "C:\\COMMAND.COM"};
const char OwnInterpreter[] = "DOSCMD.PIF";

void SetText(project::GeneralField field, const char* value) {
  project::CopyText(projectDefinition.field(field), project::TextFieldSize, value);
}

void ApplyNewFileDefaults() {
  project::CopyText(projectDefinition.item(project::ProductItem::ProfileEditor),
                    project::TextFieldSize, editorPath);
  for (const char* interpreter : CommandInterpreters) {
    if (dos::FileExists(interpreter)) {
      SetText(project::GeneralField::dosPrompt, interpreter);
      return;
    }
  }
  SetText(project::GeneralField::dosPrompt, OwnInterpreter);
}

// A Linux path on a mapped drive other than Z: in its DOS form, as the launcher's Edit
// Project named it before it became a host path. None when it has no form that leads
// back to the same file (a path on Z:, a name with a backslash) or that fits: "".
std::string DosFormOf(const char* word) {
  if (word[0] != '/') return "";
  std::string dosPath = dos::DosPathOf(word);
  if (dosPath.size() < 2 || dosPath[1] != ':' || dosPath[0] == 'Z') return "";
  if (dosPath.size() >= sizeof projectFileName) return "";
  if (dos::HostPathOf(dosPath.c_str()) != dos::HostPathOf(word)) return "";
  return dosPath;
}

}  // namespace

int TakeCommandLine(int argc, const char* const* argv, std::string* err) {
  std::memset(projectFileName, 0, sizeof projectFileName);
  const char* fileWord = nullptr;
  bool optionsEnded = false;  // after "--" every word is a file name
  for (int i = 1; i < argc; ++i) {
    if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
      optionsEnded = true;
    } else if (optionsEnded || argv[i][0] != '-') {
      fileWord = argv[i];
    }
  }
  if (fileWord == nullptr || fileWord[0] == '\0') fileWord = "TEST.PRO";
  // A long host path whose DOS form fits is taken in that form.
  std::string dosForm = DosFormOf(fileWord);
  // Otherwise a DOS path has its names in the code page, as every DOS path does, so that
  // a name in Japanese reaches its file; a Linux path stays as it is.
  std::string reason;
  if (dosForm.empty() && fileWord[0] != '/' && !dos::HostToDos(fileWord, &dosForm, &reason)) {
    if (err) *err = std::string(fileWord) + ": " + reason;
    return -1;
  }
  if (!dosForm.empty()) fileWord = dosForm.c_str();
  if (!project::CopyText(projectFileName, sizeof projectFileName, fileWord)) {
    // A cut name could be another file, which a save would overwrite.
    projectFileName[0] = '\0';
    return 0;
  }
  return 1;
}

void SetEditorPath(const char* programFile, const char* fallback) {
  std::string dosPath = programFile[0] != '\0' ? dos::DosPathOf(programFile) : "";
  if (dosPath.empty() || dosPath.size() + 4 >= project::TextFieldSize) {
    project::CopyText(editorPath, sizeof editorPath, fallback);
    return;
  }
  dosPath += ".PIF";
  project::CopyText(editorPath, sizeof editorPath, dosPath.c_str());
}

bool LoadProjectOrDefaults(const char* message, std::string* err) {
  std::memset(unreadReason, 0, sizeof unreadReason);
  bool read = true;
  if (dos::FileExists(projectFileName)) {
    // A file that is there is read whole or refused: never taken for a new project.
    read = project::ReadProjectFile(projectFileName, &projectDefinition, err);
    if (read) {
      std::fputs(message, stdout);
      std::fputs("\n", stdout);
      std::fflush(stdout);
    } else {
      if (err->empty()) *err = "Cannot be read";
      project::CopyText(unreadReason, sizeof unreadReason, err->c_str());
    }
  } else {
    ApplyNewFileDefaults();
  }
  char* profileEditor = projectDefinition.item(project::ProductItem::ProfileEditor);
  if (profileEditor[0] == '\0')
    project::CopyText(profileEditor, project::TextFieldSize, editorPath);
  return read;
}

int RunEditor(int argc, const char* const* argv, const char* programFile) {
  SetEditorPath(programFile, argc > 0 ? argv[0] : "");
  std::string reason;
  int taken = TakeCommandLine(argc, argv, &reason);
  if (taken < 0) {
    // No file that a save could reach under that name: a save would write another.
    std::fprintf(stderr, "talvo: %s\n", reason.c_str());
    return RefusedStatus;
  }
  if (taken == 0) {
    std::fputs("Project file name too long\n", stderr);
    return ExitStatus;
  }
  // A file that cannot be read would show as an empty project, which a save would
  // then write over it.
  if (!dos::CheckReadableFile(projectFileName, &reason)) {
    std::fprintf(stderr, "talvo: %s: %s\n", dos::ShownOnHost(projectFileName).c_str(),
                 reason.c_str());
    return RefusedStatus;
  }
  project::ClearProject(&projectDefinition);
  if (!LoadProjectOrDefaults("PreRead Project Define File", &reason)) {
    std::fprintf(stderr, "talvo: %s: %s\n", dos::ShownOnHost(projectFileName).c_str(),
                 reason.c_str());
    return RefusedStatus;
  }
  while (GeneralScreen() != GeneralCommand::Exit) {
  }
  return ExitStatus;
}

}  // namespace editor
