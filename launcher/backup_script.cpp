/*
 * Turns the loaded project's target list into a batch file: archive lines first, then a COPY and a
 * DEL of the archive. WriteBackupScript sets launcherState.batchCursor to 0 and calls
 * BuildArchiveLine for as long as it returns 1; each call resumes at the cursor, which
 * AppendTarget moves on. The cursor is shared state, so code that builds lines on its own must
 * reset it first.
 */
#include "launcher/backup_script.h"

#include <cstdio>
#include <cstring>

#include "launcher/launcher_state.h"
#include "platform/dos/last_error.h"
#include "platform/dos/text_file.h"
#include "project/fixed_text.h"

namespace launcher {
namespace {

constexpr size_t CloseLineAfter = 95;  // a line is closed once it is longer than this
constexpr size_t LongestLine = 127;    // the longest archive line that is written

// Writes at the line's terminator and does not compare the cursor with targetCount, so the caller
// must have done so.
void AppendTarget(char line[ArchiveLineSize]) {
  const char* name = launcherState.project.targets[launcherState.batchCursor].name;
  size_t length = std::strlen(line);
  project::FormatText(line + length, static_cast<int>(ArchiveLineSize - length), "%s ", name);
  ++launcherState.batchCursor;
}

}  // namespace

char BackupFolderSeparator(const char* folder) {
  return folder[0] == '/' ? '/' : '\\';
}

short BuildArchiveLine(char line[ArchiveLineSize]) {
  using project::GeneralField;
  using project::ProductItem;
  if (launcherState.batchCursor >= launcherState.targetCount) return 0;
  std::memset(line, 0, ArchiveLineSize);
  project::FormatText(line, ArchiveLineSize, "%s %s ",
                      launcherState.project.item(ProductItem::ArchiveTool),
                      launcherState.project.field(GeneralField::projectName));
  size_t head = std::strlen(line);
  if (head > LongestLine) return 0;
  if (head > CloseLineAfter) {
    // No target fits under the 95-character rule: one a line, so the writer still ends.
    AppendTarget(line);
    return 1;
  }
  // The length is tested before a target is added, so the last one may carry the line past 95: at
  // 90 characters, a 12-character name and its blank give 103, and the loop stops.
  while (std::strlen(line) <= CloseLineAfter &&
         launcherState.batchCursor < launcherState.targetCount)
    AppendTarget(line);
  return std::strlen(line) <= LongestLine ? 1 : 0;
}

bool WriteBackupScript(std::string* err) {
  using project::GeneralField;
  std::string why;
  if (!err) err = &why;
  std::unique_ptr<dos::TextFile> file = dos::TextFile::CreateGeneratedFile(BackupScriptName, err);
  if (!file) return false;
  launcherState.batchCursor = 0;
  char line[ArchiveLineSize];
  while (BuildArchiveLine(line) == 1) {
    file->Write(line);
    file->Write("\n");
  }
  const char* name = launcherState.project.field(GeneralField::projectName);
  const char* folder = launcherState.project.field(GeneralField::backupFolder);
  // Name APP and folder B:\BK give "COPY APP.LZH B:\BK\APP00.LZH".
  project::FormatText(line, sizeof line, "COPY %s.LZH %s%c%s00.LZH\n", name, folder,
                      BackupFolderSeparator(folder), name);
  file->Write(line);
  project::FormatText(line, sizeof line, "DEL %s.LZH\n", name);
  file->Write(line);
  return file->Finish(err);  // a failed write fails it too
}

}  // namespace launcher
