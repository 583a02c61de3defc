// doscmd against DOSBox's own shell: generated batch files over the language both know,
// each run in a fresh folder in each, the folders they leave (their output redirected
// into files there) compared. DOSBox's known departures from MS-DOS, where doscmd follows
// MS-DOS, are rows of their own.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/doscmd/doscmd_test_run.h"

namespace {

// A folder's files and folders, names in upper case (DOSBox makes them so), text with
// CR LF read as LF (DOSBox writes CR LF, doscmd LF): path to bytes, "<DIR>" for a folder.
using Tree = std::map<std::string, std::string>;

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str(), out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  }
  return out;
}

void ReadTree(const std::string& host, const std::string& name, Tree* tree) {
  DIR* folder = opendir(host.c_str());
  if (folder == nullptr) return;
  while (struct dirent* entry = readdir(folder)) {
    std::string entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    std::string upper = entryName;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    std::string path = host + "/" + entryName, shown = name + upper;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      (*tree)[shown] = "<DIR>";
      ReadTree(path, shown + "\\", tree);
    } else {
      (*tree)[shown] = ReadHost(path);
    }
  }
  closedir(folder);
}

std::string Shown(const Tree& tree) {
  std::string text;
  for (const auto& [path, bytes] : tree) text += path + ": [" + bytes + "]\n";
  return text;
}

// A batch file of random lines over files F1.TXT to F4.TXT and folders D1, D2 (and CALL
// of SUB.BAT beside it), every message redirected into a file, so that only what both
// shells do the same is asked.
std::string GeneratedBatch(unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)) + 1; };
  const char* words[] = {"alpha", "beta", "two words", "G7"};
  auto file = [&] { return "F" + std::to_string(pick(4)) + ".TXT"; };
  auto folder = [&] { return "D" + std::to_string(pick(2)); };
  auto word = [&] { return std::string(words[pick(4) - 1]); };
  std::string batch = "@ECHO OFF\r\nSET V=\r\n";  // DOSBox keeps V from the file before
  std::vector<std::string> labels;                // labels still to be placed
  for (int line = 0; line < 18; ++line) {
    std::string a = file(), b = file(), c = file();
    switch (pick(20)) {
      case 1:
        batch += "ECHO " + word() + ">" + a;
        break;
      case 2:
        batch += "ECHO " + word() + ">>" + a;
        break;
      case 3:
        batch += "IF EXIST " + a + " TYPE " + a + ">>OUT.TXT";
        break;
      case 4:
        batch += a == b ? "REM" : "COPY " + a + " " + b + ">NUL";
        break;
      case 5:
        batch += a == b || b == c || a == c ? "REM" : "COPY /B " + a + "+" + b + " " + c + ">NUL";
        break;
      case 6:
        batch += "REN " + a + " " + b + ">NUL";
        break;
      case 7:
        batch += "DEL " + a + ">NUL";
        break;
      case 8:
        batch += "MD " + folder() + ">NUL";
        break;
      case 9:
        batch += "RD " + folder() + ">NUL";
        break;
      case 10:
        batch += "COPY " + a + " " + folder() + ">NUL";
        break;
      case 11:
        batch += "IF NOT EXIST " + a + " ECHO no " + a + ">>OUT.TXT";
        break;
      case 12:
        batch += "SET V=" + word();
        break;
      case 13:
        batch += "IF \"%V%\"==\"beta\" ECHO same>>OUT.TXT";
        break;
      case 14:
        batch += "ECHO [%V%]>>OUT.TXT";
        break;
      case 15:
        labels.push_back("L" + std::to_string(line));
        batch += "GOTO " + labels.back();
        break;
      case 16:
        batch += "ECHO.>>OUT.TXT";
        break;
      case 18:
        batch += "CALL SUB " + word() + ">NUL";
        break;
      case 19:
        batch += "DEL " + folder() + "\\*.TXT>NUL";
        break;
      case 20:
        batch += "COPY " + a + " " + folder() + "\\" + b + ">NUL";
        break;
      case 17:
        batch += "IF EXIST " + folder() + "\\" + a + " TYPE " + folder() + "\\" + a + ">>OUT.TXT";
        break;
    }
    batch += "\r\n";
    if (!labels.empty() && pick(3) == 1) {
      batch += ":" + labels.back() + "\r\n";
      labels.pop_back();
    }
  }
  for (const std::string& label : labels) batch += ":" + label + "\r\n";
  return batch;
}

// A departure of DOSBox's shell from MS-DOS: doscmd leaves what MS-DOS leaves (expected),
// DOSBox something else.
struct Departure {
  const char* name;
  std::string batch;
  Tree given;     // files besides T.BAT before it runs
  Tree expected;  // what MS-DOS leaves, T.BAT left out
};

std::vector<Departure> Departures() {
  return {
      {"DOSBox truncates COPY of a file onto itself",
       "@COPY F1.TXT F1.TXT>NUL\r\n",
       {{"F1.TXT", "a\n"}},
       {{"F1.TXT", "a\n"}}},
      {"DOSBox asks nothing for DEL *.*",
       "@DEL *.* <N.ANS >NUL\r\n",
       {{"F1.TXT", "a\n"}, {"N.ANS", "n\n"}},
       {{"F1.TXT", "a\n"}, {"N.ANS", "n\n"}}},
      {"DOSBox renames folders", "@MD SUB\r\n@REN SUB NEW>NUL\r\n", {}, {{"SUB", "<DIR>"}}},
      {"DOSBox ends no text join with a Ctrl-Z",
       "@COPY F1.TXT+F2.TXT F3.TXT>NUL\r\n",
       {{"F1.TXT", "a\n"}, {"F2.TXT", "b\n"}},
       {{"F1.TXT", "a\n"}, {"F2.TXT", "b\n"}, {"F3.TXT", "a\nb\n\x1a"}}},
      {"DOSBox drops the blank before >", "@ECHO a >F1.TXT\r\n", {}, {{"F1.TXT", "a \n"}}},
      {"DOSBox's shell has no FOR",
       "@FOR %%F IN (a b) DO ECHO %%F>>OUT.TXT\r\n",
       {},
       {{"OUT.TXT", "a\nb\n"}}},
      {"DOSBox's shell takes no wildcards in REN",
       "@REN *.TXT *.OLD\r\n",
       {{"F1.TXT", "a\n"}},
       {{"F1.OLD", "a\n"}}},
  };
}

void WriteHost(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs every batch in DOSBox, each in folder Gn of a drive C: at root, one after the
// other in one DOSBox.
bool RunInDosbox(const std::string& root, size_t count, std::string* log) {
  std::string all;
  for (size_t n = 0; n < count; ++n) all += "CD \\G" + std::to_string(n) + "\r\nCALL T.BAT\r\n";
  all += "CD \\\r\nECHO done>DONE.TXT\r\n";
  WriteHost(root + "/ALL.BAT", all);
  pid_t child = fork();
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", root.c_str(), 1);  // DOSBox writes its settings there
    std::string mount = "mount c " + root, logPath = root + "/dosbox.log";
    int logFile = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(logFile, 1);
    dup2(logFile, 2);
    execlp("dosbox", "dosbox", "-c", mount.c_str(), "-c", "C:", "-c", "CALL ALL.BAT", "-c", "exit",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  *log = ReadHost(root + "/dosbox.log");
  return ReadHost(root + "/DONE.TXT") == "done\n";
}

bool HaveDosbox() {
  return system("command -v dosbox >/dev/null 2>&1") == 0;
}

TEST(DosboxShell, GeneratedBatchFilesLeaveTheSameFolders) {
  if (!HaveDosbox()) GTEST_SKIP() << "dosbox is not installed (debian-packages-test.txt)";
  constexpr unsigned Files = 200;
  std::vector<std::string> batches;
  for (unsigned seed = 1; seed <= Files; ++seed) batches.push_back(GeneratedBatch(seed));
  std::vector<Departure> departures = Departures();

  // D: holds DOSBox's folders, C: doscmd's.
  dos::TempDrives drives("CD");
  std::string ours = drives.Root('C'), theirs = drives.Root('D');
  auto lay = [&](const std::string& root, size_t n, const std::string& batch, const Tree& given) {
    std::string folder = root + "/G" + std::to_string(n);
    mkdir(folder.c_str(), 0755);
    WriteHost(folder + "/T.BAT", batch);
    WriteHost(folder + "/SUB.BAT", "@ECHO sub %1>>OUT.TXT\r\n");
    for (const auto& [name, bytes] : given) WriteHost(folder + "/" + name, bytes);
    return folder;
  };
  size_t count = batches.size() + departures.size();
  for (size_t n = 0; n < count; ++n) {
    bool generated = n < batches.size();
    const std::string& batch = generated ? batches[n] : departures[n - batches.size()].batch;
    Tree given = generated ? Tree{} : departures[n - batches.size()].given;
    lay(theirs, n, batch, given);
    std::string folder = lay(ours, n, batch, given);
    ASSERT_EQ(0, chdir(folder.c_str()));
    doscmd::DoscmdRun run = doscmd::RunDoscmd({"/C", "T.BAT"}, "");
    EXPECT_EQ(run.errors, "") << "batch " << n;
  }
  ASSERT_EQ(0, chdir(ours.c_str()));
  std::string log;
  ASSERT_TRUE(RunInDosbox(theirs, count, &log)) << "DOSBox did not run the batch files:\n" << log;
  for (size_t n = 0; n < count; ++n) {
    Tree mine, dosbox;
    std::string folder = "/G" + std::to_string(n);
    ReadTree(ours + folder, "", &mine);
    ReadTree(theirs + folder, "", &dosbox);
    for (const char* batchFile : {"T.BAT", "SUB.BAT"}) {
      mine.erase(batchFile);
      dosbox.erase(batchFile);
    }
    if (n < batches.size()) {
      EXPECT_EQ(Shown(mine), Shown(dosbox)) << "the batch file\n" << batches[n];
    } else {
      const Departure& row = departures[n - batches.size()];
      EXPECT_EQ(Shown(mine), Shown(row.expected)) << row.name;
      EXPECT_NE(Shown(dosbox), Shown(row.expected))
          << row.name << ": DOSBox no longer departs here; make it a common case";
    }
  }
}

}  // namespace
