#include "platform/doscmd/doscmd_test_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/test_helpers.h"

namespace doscmd {

using namespace std::string_literals;

// Runs doscmd with args, input on its standard input, and collects what it prints on
// standard output and on standard error.
DoscmdRun RunDoscmd(const std::vector<std::string>& args, const std::string& input) {
  std::string program = dos::ProgramFolder() + "/doscmd";
  std::vector<char*> argv{program.data()};
  std::vector<std::string> words = args;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  char errorPath[] = "/tmp/doscmd_test_errors.XXXXXX";
  int errors = mkstemp(errorPath);
  unlink(errorPath);
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(errors, 2);
    close(in[1]);
    close(out[0]);
    execv(argv[0], argv.data());
    _exit(126);
  }
  close(in[0]);
  close(out[1]);
  // doscmd may end before it reads its input: the write must fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  ssize_t written = write(in[1], input.data(), input.size());
  (void)written;
  close(in[1]);
  DoscmdRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  lseek(errors, 0, SEEK_SET);
  for (ssize_t n; (n = read(errors, buffer, sizeof buffer)) > 0;) run.errors.append(buffer, n);
  close(errors);
  return run;
}

const std::string binary = "\0\r\n\x1a\xff tail"s;

// Every case starts with A:\IN.BIN, A:\A.TXT, A:\B.TXT, A:\C.C, A:\SUB, B:\backup,
// B:\DATA\X.TMP, B:\DATA\Y.TMP and B:\DATA\KEEP.TXT; A: is current.
void SetUpFiles(const dos::TempDrives& drives) {
  drives.WriteFile("A:\\IN.BIN", binary);
  drives.WriteFile("A:\\A.TXT", "a");
  drives.WriteFile("A:\\B.TXT", "b");
  drives.WriteFile("A:\\C.C", "c");
  drives.MakeFolder("A:\\SUB");
  drives.MakeFolder("B:\\backup");
  drives.WriteFile("B:\\DATA\\X.TMP", "x");
  drives.WriteFile("B:\\DATA\\Y.TMP", "y");
  drives.WriteFile("B:\\DATA\\KEEP.TXT", "k");
}

// Runs c's batch as A:\T.BAT on fresh drives and checks its output, status and files;
// prepare, when given, runs just before doscmd starts.
void CheckBatch(const BatchCase& c, const std::function<void(const dos::TempDrives&)>& prepare) {
  dos::TempDrives drives("AB");
  SetUpFiles(drives);
  drives.WriteFile("A:\\T.BAT", c.batch);
  drives.WriteFile("A:\\NEXT.BAT", "@ECHO next %1 %0\r\n");
  for (const auto& [path, bytes] : c.more) drives.WriteFile(path, bytes);
  std::vector<std::string> args{"/C", "A:\\T.BAT"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  if (prepare) prepare(drives);
  SCOPED_TRACE(testing::Message() << "case: " << c.name);
  DoscmdRun run = RunDoscmd(args, c.input);
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.status, c.status);
  for (const FileCheck& file : c.files) {
    bool exists = access(drives.Host(file.path).c_str(), F_OK) == 0;
    if (!file.bytes) {
      EXPECT_FALSE(exists) << "file " << file.path;
    } else {
      EXPECT_EQ(drives.ReadFile(file.path), *file.bytes) << "file " << file.path;
    }
  }
}

}  // namespace doscmd
