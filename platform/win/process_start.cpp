/*
 * Starts other programs with fork and execv and tells the caller why a start failed. A
 * close-on-exec pipe links the two sides: a failed exec writes its errno into it, while a
 * successful one closes it empty, so the parent can tell the cases apart without relying on exit
 * codes. StartProgram returns once the program is running, RunProgram waits for its end, and
 * StartErrorCode turns the errno of either into one of the Error constants.
 */
#include "platform/win/process_start.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/program_lookup.h"

namespace win {

namespace {

// Everything a child needs is made before fork; after it only async-signal-safe calls
// are made.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
  // The pointers borrow the strings of argv, so argv must stay alive and unchanged until execv;
  // the null at the end closes the list.
  std::vector<char*> pointers;
  for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The started program gets a clean slate: default signal handling, nothing blocked,
// none of the caller's descriptors but 0 to 2.
void PrepareForExec() {
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Marks rather than closes: the report pipe lies above 2 as well and must still work if execv
  // fails.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
}

[[noreturn]] void ReportAndExit(int pipe, int error) {
  ssize_t written = write(pipe, &error, sizeof error);
  (void)written;
  // _exit skips the exit handlers and stdio buffers copied from the parent, which would otherwise
  // run or be flushed twice.
  _exit(127);
}

// Reads the errno a failed exec sends; 0 when the pipe closes empty (the exec worked).
int ReadStartError(int pipe) {
  int error = 0;
  size_t got = 0;
  char* bytes = reinterpret_cast<char*>(&error);
  while (got < sizeof error) {
    ssize_t n = read(pipe, bytes + got, sizeof error - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == sizeof error ? error : 0;
}

void WaitFor(pid_t child, int* status) {
  while (waitpid(child, status, 0) < 0) {
    // A failed wait leaves status 0, which RunProgram reads as a normal exit with code 0.
    if (errno != EINTR) {
      *status = 0;
      return;
    }
  }
}

}  // namespace

int StartProgram(const std::vector<std::string>& argv, StartMode mode) {
  if (argv.empty()) return ENOENT;
  std::vector<char*> args = ArgumentPointers(argv);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  int input = -1;
  if (mode == StartMode::Detached) input = open("/dev/null", O_RDONLY | O_CLOEXEC);

  pid_t child = fork();
  if (child < 0) {
    int error = errno;
    close(report[0]);
    close(report[1]);
    if (input >= 0) close(input);
    return error;
  }
  if (child == 0) {
    close(report[0]);
    if (mode == StartMode::Detached) setsid();
    pid_t program = fork();
    if (program < 0) ReportAndExit(report[1], errno);
    if (program > 0) _exit(0);  // the program is left to init: no zombie of ours
    if (input >= 0) dup2(input, 0);
    PrepareForExec();
    execv(args[0], args.data());
    ReportAndExit(report[1], errno);
  }
  // If the parent kept its own write end open, the read below would never see the pipe close.
  close(report[1]);
  if (input >= 0) close(input);
  int status = 0;
  WaitFor(child, &status);
  // The first child exits at once, but the program still holds the write end, so this blocks until
  // its exec succeeds or fails.
  int error = ReadStartError(report[0]);
  close(report[0]);
  return error;
}

int RunProgram(const std::vector<std::string>& argv, int* exitStatus) {
  *exitStatus = 0;
  if (argv.empty()) return ENOENT;
  std::vector<char*> args = ArgumentPointers(argv);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  pid_t child = fork();
  if (child < 0) {
    int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (child == 0) {
    close(report[0]);
    PrepareForExec();
    execv(args[0], args.data());
    ReportAndExit(report[1], errno);
  }
  close(report[1]);
  int error = ReadStartError(report[0]);
  close(report[0]);
  int status = 0;
  WaitFor(child, &status);
  if (error != 0) return error;
  if (WIFEXITED(status)) *exitStatus = WEXITSTATUS(status);
  // Follows the shell's convention: SIGKILL, 9, gives 137.
  if (WIFSIGNALED(status)) *exitStatus = 128 + WTERMSIG(status);
  return 0;
}

// For failures only: 0 would fall to the default as well.
unsigned StartErrorCode(int error) {
  switch (error) {
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return ErrorPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR:
      return ErrorAccessDenied;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return ErrorOutOfMemory;
    case ENOEXEC:
    case ELIBBAD:
      return ErrorNotAProgram;
    default:
      return ErrorFileNotFound;
  }
}

}  // namespace win
