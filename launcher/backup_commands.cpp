#include "launcher/backup_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/backup_script.h"
#include "launcher/launch_command.h"
#include "launcher/launcher_state.h"
#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/file_search.h"
#include "platform/exec/program_start.h"
#include "platform/exec/start_error.h"
#include "platform/win/message_box.h"
#include "project/fixed_text.h"

namespace launcher {
namespace {

using project::GeneralField;
using project::ProductItem;

constexpr unsigned AccessDenied = 5;  // as DOS reports a file it may not replace

void RepairGeneration(MainWindow& window, short generation) {
  if (launcherState.projectLoaded == 0) return;
  launcherState.restoreGeneration = generation;
  RestoreFromBackup(window);
}

void ShowError(MainWindow& window, const char* format, int generation) {
  char text[32];
  std::snprintf(text, sizeof text, format, generation);
  window.messageBoxes->MessageBox(window.owner, text, "Error", win::MB_OK);
}

// The path below the current folder that name leads to, found as every path is
// (exactly first, then without regard to case), '/' between folders; "" outside it.
std::string FoundName(const std::string& name) {
  std::string here = dos::HostPathOf("."), host = dos::HostPathOf(name.c_str());
  std::string prefix = here == "/" ? "/" : here + "/";
  if (here.empty() || host.compare(0, prefix.size(), prefix) != 0) return "";
  return host.substr(prefix.size());
}

// true when a member of the archive restores the file target finds, so that deleting
// that file loses nothing: a member of the file's own name, or the one member equal to
// it without regard to case that finds this file too (a target MAKEFILE, a file and a
// member makefile). A case twin with its own file on disk restores that one instead.
bool Holds(const std::vector<std::string>& memberNames, const char* target) {
  std::string found = FoundName(target);
  if (found.empty()) return false;
  if (std::find(memberNames.begin(), memberNames.end(), found) != memberNames.end()) return true;
  // Member places are host names; looked up again, one is a DOS name in the code page.
  std::vector<std::string> alike;
  for (const std::string& member : memberNames)
    if (dos::SameHostNameIgnoringCase(member, found)) alike.push_back(member);
  std::string dosName, err;
  return alike.size() == 1 && dos::HostToDos(alike[0], &dosName, &err) &&
         FoundName(dosName) == found;
}

// Deletes from the current folder every listed target the archive holds; missing or
// read-only ones stay. One the archive lacks (a name with a blank, which the backup
// script cuts in two, or one listed after the backup was made) cannot come back, so it
// is kept.
void DeleteTargets(const std::vector<std::string>& memberNames) {
  for (int i = 0; i < launcherState.targetCount; ++i) {
    const char* name = launcherState.project.targets[i].name;
    if (Holds(memberNames, name)) dos::DeleteFile(name);
  }
}

// 1 when the folder of the archive at path (all up to its last separator, '/' in a
// Linux path, else '\') exists on a mapped drive; the root of the current drive for an
// empty backup folder.
int FolderExists(const char* path) {
  std::string folder = path;
  folder.erase(folder.rfind(BackupFolderSeparator(path)) + 1);
  return dos::FolderExists(folder.c_str());
}

}  // namespace

short FileExists(const char* path) {
  return dos::FileExists(path) ? 1 : 0;
}

short ArchivePath(char path[ArchivePathSize], int generation) {
  const project::ProjectDefinition& p = launcherState.project;
  const char* folder = p.field(GeneralField::backupFolder);
  if (project::FormatText(path, ArchivePathSize, "%s%c%s%02d.LZH", folder,
                          BackupFolderSeparator(folder), p.field(GeneralField::projectName),
                          generation))
    return 1;
  path[0] = '\0';
  return 0;
}

void OnBackUp(MainWindow& window) {
  if (launcherState.projectLoaded == 0) return;
  const char* command = launcherState.project.field(GeneralField::backupCommand);
  const char* commandLine = command[0] != '\0' ? command : BackupScriptName;
  if (!EnterWorkFolder()) {  // no generation moves for a backup that cannot run
    ShowFolderMissing(window, commandLine, WorkFolderNamed());
    return;
  }
  char from[ArchivePathSize], to[ArchivePathSize];
  if (ArchivePath(to, NewestGeneration) && !FolderExists(to)) {
    // The backup's COPY would fail there and its DEL remove the only new archive, with
    // every generation already moved up.
    const char* folder = launcherState.project.field(GeneralField::backupFolder);
    ShowFolderMissing(window, commandLine, std::string("backup folder ") + folder);
    return;
  }
  if (ArchivePath(to, OldestGeneration) && FileExists(to)) dos::DeleteFile(to);
  for (int g = OldestGeneration - 1; g >= NewestGeneration; --g) {
    if (ArchivePath(from, g) && ArchivePath(to, g + 1) && FileExists(from))
      dos::RenameFile(from, to);
  }
  // A generation that could not be deleted or moved up (read-only, a folder in its place)
  // leaves generation 00 where it is, and the backup's COPY would replace the newest
  // backup with the new one.
  if (ArchivePath(to, NewestGeneration) && (FileExists(to) || dos::FolderExists(to))) {
    win::ReportStartError(commandLine,
                          std::string(to) + " is still there: a generation could not be moved up");
    ShowExecuteError(window, AccessDenied);
    return;
  }
  project::CopyText(launcherState.commandLine, sizeof launcherState.commandLine, commandLine);
  LaunchCommand(window);
}

void OnRepair(MainWindow& window) {
  RepairGeneration(window, 0);
}
void OnRepair1(MainWindow& window) {
  RepairGeneration(window, 1);
}
void OnRepair2(MainWindow& window) {
  RepairGeneration(window, 2);
}
void OnRepair3(MainWindow& window) {
  RepairGeneration(window, 3);
}

void RestoreFromBackup(MainWindow& window) {
  char archive[ArchivePathSize];
  std::vector<std::string> memberNames;
  std::string why;
  if (!ArchivePath(archive, launcherState.restoreGeneration) || !FileExists(archive)) {
    ShowError(window, "No back up file[%d]", launcherState.restoreGeneration);
  } else if (!EnterWorkFolder()) {
    // The targets are deleted in the work folder or nowhere.
    ShowFolderMissing(window, launcherState.project.item(ProductItem::RepairTool),
                      WorkFolderNamed());
  } else if (window.archiveCheck->IsWholeArchive(archive, &memberNames, &why) == 0) {
    // The targets go only when the repair tool will bring them back: the check follows
    // the plan lharc x follows, in the work folder it extracts into.
    std::fprintf(stderr, "vorlan: Repair: %s\n", why.c_str());
    ShowError(window, "Broken back up file[%d]", launcherState.restoreGeneration);
  } else {
    project::FormatText(launcherState.commandLine, sizeof launcherState.commandLine, "%s %s",
                        launcherState.project.item(ProductItem::RepairTool), archive);
    // An empty or mistyped repair tool would leave the targets deleted and nothing to
    // bring them back: the targets go only when the tool can be started.
    unsigned start = window.programStart->CheckStart(launcherState.commandLine);
    if (start <= win::LastStartError) {
      ShowExecuteError(window, start);
    } else {
      DeleteTargets(memberNames);
      LaunchCommand(window);
    }
  }
  EnterWorkFolder();
}

}  // namespace launcher
