// The file rows: FileExists and project files in large folders, the project reader and
// writer, the backup script and the file picker's list, each against its floor.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "bench/ratio_report.h"
#include "editor/editor_state.h"
#include "editor/file_picker.h"
#include "launcher/backup_script.h"
#include "launcher/launcher_state.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_search.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "project/project_definition.h"
#include "project/project_reader.h"
#include "project/project_writer.h"

namespace {

using launcher::launcherState;

// Borrowed from main, which points it at its own local TempDrives before any row runs. It is null
// until then, so the functions that use it must not be called while main is still setting up.
dos::TempDrives* drives = nullptr;

// The largest project file: every value 127 characters, 200 targets of 24.
project::ProjectDefinition LargestProject() {
  // ClearProject has to come first: the memset below fills only 127 of the bytes in each text
  // field, so the last byte, which ends the string, stays as ClearProject left it.
  project::ProjectDefinition record;
  project::ClearProject(&record);
  for (auto& field : record.text) std::memset(field, 'v', project::TextFieldSize - 1);
  for (int t = 0; t < project::MaxTargets; ++t) {
    // 1 + 3 + 1 + 19 characters make the 24. Target 7 becomes T007_ followed by eighteen zeros and
    // a 7, so no two names are the same.
    std::snprintf(record.targets[t].name, project::TargetNameSize, "T%03d_%019d", t, t);
  }
  return record;
}

void FileExistsPath(benchmark::State& state, const char* dosPath) {
  for (auto _ : state) benchmark::DoNotOptimize(dos::FileExists(dosPath));
}

void LstatFloor(benchmark::State& state, const char* dosPath) {
  // Translated before the loop, so the floor pays for the system call and not for mapping the DOS
  // path.
  std::string host = drives->Host(dosPath);
  struct stat info;
  // The result is not checked, because the row for a new name uses this floor too: there lstat
  // fails, and the failing call is what gets timed.
  for (auto _ : state) benchmark::DoNotOptimize(lstat(host.c_str(), &info));
}

void ExistsAndReadPath(benchmark::State& state, const char* dosPath) {
  project::ProjectDefinition record;
  for (auto _ : state) {
    // The order a caller follows with a name it is given: look it up, then read. The lookup and
    // the read are timed together against a single plain read of the same file.
    if (dos::FileExists(dosPath)) project::ReadProjectFile(dosPath, &record);
    benchmark::DoNotOptimize(record.text[0][0]);
  }
}

void ReadFloor(benchmark::State& state, const char* dosPath) {
  std::string host = drives->Host(dosPath);
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadWhole(host));
}

void ReadProjectPath(benchmark::State& state, const char* dosPath) {
  project::ProjectDefinition record;
  for (auto _ : state) {
    project::ReadProjectFile(dosPath, &record);
    benchmark::DoNotOptimize(record.text[0][0]);
  }
}

void WriteProjectPath(benchmark::State& state) {
  project::ProjectDefinition record = LargestProject();
  // Each pass writes the same name, so from the second pass on it replaces an existing file.
  for (auto _ : state) project::WriteProjectFile("A:\\OUT.PRO", record);
}

void WriteProjectFloor(benchmark::State& state) {
  std::string host = drives->Host("A:\\OUT.PRO");
  // LARGEST.PRO was written by main from the same LargestProject record, so the floor writes the
  // path's bytes to the path's file name. main must have made it before this runs.
  std::string bytes = drives->ReadFile("A:\\LARGEST.PRO");
  for (auto _ : state) bench::WriteBeside(host, bytes, true);
}

// Fills the global launcherState by hand, as no project file is loaded here. The order matters:
// the reset would wipe the project, and assigning the whole project would overwrite the three
// short values copied in after it.
void SetUpBackupProject() {
  launcher::ResetLauncherState();
  launcherState.project = LargestProject();
  std::strcpy(launcherState.project.item(project::ProductItem::ArchiveTool), "LHARC A");
  std::strcpy(launcherState.project.field(project::GeneralField::projectName), "SAMPLE");
  // Drive B: exists only because main creates its TempDrives with "AB".
  std::strcpy(launcherState.project.field(project::GeneralField::backupFolder), "B:\\BACKUP");
  launcherState.targetCount = project::MaxTargets;
  launcherState.projectLoaded = 1;
}

void BackupScriptPath(benchmark::State& state) {
  SetUpBackupProject();
  // The script goes to the current folder; the floor below relies on that when it looks for it
  // under A:\.
  dos::ChangeFolder("A:\\");
  for (auto _ : state) launcher::WriteBackupScript();
}

void BackupScriptFloor(benchmark::State& state) {
  SetUpBackupProject();
  dos::ChangeFolder("A:\\");
  // One untimed run makes the script, so that its exact bytes can be read back and used as the
  // floor's payload.
  launcher::WriteBackupScript();
  std::string host = drives->Host((std::string("A:\\") + launcher::BackupScriptName).c_str());
  std::string bytes = drives->ReadFile((std::string("A:\\") + launcher::BackupScriptName).c_str());
  for (auto _ : state) bench::WriteBeside(host, bytes, true);
}

void FileListPath(benchmark::State& state) {
  // BuildFileList takes no folder and lists the current one, so this change must come before the
  // loop.
  dos::ChangeFolder("A:\\LIST");
  for (auto _ : state) benchmark::DoNotOptimize(editor::BuildFileList());
}

// The least a listing with attributes needs: every name and one stat of each.
void FileListFloor(benchmark::State& state) {
  std::string folder = drives->Host("A:\\LIST");
  for (auto _ : state) {
    DIR* dir = opendir(folder.c_str());
    int count = 0;
    struct stat info;
    // readdir also hands over "." and "..", so the floor makes two stats more than the folder has
    // entries. Adding up the successes gives the stat results a use.
    while (struct dirent* entry = readdir(dir)) {
      count += fstatat(dirfd(dir), entry->d_name, &info, 0) == 0;
    }
    closedir(dir);
    benchmark::DoNotOptimize(count);
  }
}

// Every name of a folder taken into the names kept for lookups, as a process's first
// lookup of a name not there as written takes them.
void FolderNamesPath(benchmark::State& state, const char* dosFolder) {
  std::string folder = drives->Host(dosFolder);
  struct stat info;
  // The folder's size is taken once, outside the timed loop, and handed to every ReadFolderNames
  // call.
  if (stat(folder.c_str(), &info) != 0) return state.SkipWithError("no folder");
  for (auto _ : state) {
    // The names are freed at the end of each pass, so the time includes releasing them as well as
    // reading them.
    std::unique_ptr<dos::FolderNames> names = dos::ReadFolderNames(folder, info.st_size);
    benchmark::DoNotOptimize(names.get());
  }
}

// The kernel handing every name over, which no reader of a folder can spare.
void GetdentsFloor(benchmark::State& state, const char* dosFolder) {
  std::string folder = drives->Host(dosFolder);
  std::unique_ptr<char[]> block(new char[256 * 1024]);
  for (auto _ : state) {
    // Opened anew on each pass, since a descriptor that has been read to the end would return no
    // more names.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Zero means the end of the folder and a negative value an error; either ends the loop. The
    // names are left unparsed in the block, and each call overwrites the last.
    while (getdents64(fd, block.get(), 256 * 1024) > 0) {
    }
    close(fd);
  }
}

// Registers both sides under one row name, told apart only by the suffix. This one is for
// functions that set up their own paths.
void RegisterRow(const char* row, void (*path)(benchmark::State&),
                 void (*floor)(benchmark::State&)) {
  bench::Register(std::string(row) + "/path", path);
  bench::Register(std::string(row) + "/floor", floor);
}

// As RegisterRow, but both sides get the same DOS path, so they work on the same file or folder.
template <typename Path, typename Floor>
void RegisterOn(const char* row, const char* dosPath, Path path, Floor floor) {
  bench::Register(std::string(row) + "/path", path, dosPath);
  bench::Register(std::string(row) + "/floor", floor, dosPath);
}

}  // namespace

int main(int argc, char** argv) {
  // Declared in main so that the drives outlive RunWithRatios, which runs the rows.
  dos::TempDrives temp("AB");
  drives = &temp;
  temp.MakeFolder("A:\\BIG");
  temp.MakeFolder("A:\\SMALL");
  temp.MakeFolder("A:\\LIST");
  temp.MakeFolder("A:\\HUGE");
  bench::FillFolder(temp.Host("A:\\BIG"), 10000);
  bench::FillFolder(temp.Host("A:\\HUGE"), 100000);
  bench::FillFolder(temp.Host("A:\\SMALL"), 10);
  // 4,990 files and the ten folders made next give the 5,000 entries in the name of the
  // BuildFileList row.
  bench::FillFolder(temp.Host("A:\\LIST"), 4990);
  for (int i = 0; i < 10; ++i) temp.MakeFolder(("A:\\LIST\\DIR" + std::to_string(i)).c_str());
  project::WriteProjectFile("A:\\LARGEST.PRO", LargestProject());
  project::WriteProjectFile("A:\\BIG\\LARGEST.PRO", LargestProject());
  project::WriteProjectFile("A:\\SMALL\\LARGEST.PRO", LargestProject());
  // Comes after the last change to these five folders. Registering a row does not run it, so
  // nothing is timed before this wait is over.
  dos::WaitUntilSettled({temp.Host("A:\\"), temp.Host("A:\\BIG"), temp.Host("A:\\SMALL"),
                         temp.Host("A:\\LIST"), temp.Host("A:\\HUGE")});

  // Both sides run FileExistsPath and only the folder differs, so a ratio near 1 means that a
  // lookup does not slow down as the folder grows from 10 files to 10,000.
  bench::Register("FileExists, 10,000 files (same in 10 files)/path", FileExistsPath,
                  "A:\\BIG\\F5000.TXT");
  bench::Register("FileExists, 10,000 files (same in 10 files)/floor", FileExistsPath,
                  "A:\\SMALL\\F5.TXT");
  RegisterOn("FileExists, 10,000 files (one lstat)", "A:\\BIG\\F5000.TXT", FileExistsPath,
             LstatFloor);
  // main never creates NEW.PRO, so this row times the answer "not there".
  RegisterOn("FileExists of a new name, 10,000 files (one lstat)", "A:\\BIG\\NEW.PRO",
             FileExistsPath, LstatFloor);
  RegisterOn("FileExists and ReadProjectFile, 10,000 files (open+read+close)",
             "A:\\BIG\\LARGEST.PRO", ExistsAndReadPath, ReadFloor);
  RegisterOn("ReadProjectFile, largest file (open+read+close)", "A:\\LARGEST.PRO", ReadProjectPath,
             ReadFloor);
  RegisterRow("WriteProjectFile, largest file (write+fsync+rename)", WriteProjectPath,
              WriteProjectFloor);
  RegisterRow("WriteBackupScript, 200 targets (write+fsync+rename)", BackupScriptPath,
              BackupScriptFloor);
  RegisterRow("BuildFileList, 5,000 entries (readdir+stat)", FileListPath, FileListFloor);
  RegisterOn("A folder's names taken in, 10,000 files (getdents64)", "A:\\BIG", FolderNamesPath,
             GetdentsFloor);
  RegisterOn("A folder's names taken in, 100,000 files (getdents64)", "A:\\HUGE", FolderNamesPath,
             GetdentsFloor);
  return bench::RunWithRatios(argc, argv);
}
