// For tests of every folder: small helpers on the process and the host file system,
// one copy each (library dos_testing, beside TempDrives).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dos/folder_index.h"

namespace dos {

// The current drive's current folder, such as "A:\WORK"; "" when it cannot be told.
std::string CurrentFolder();

// While it lives, the named environment variables may be changed freely: when it goes,
// each gets back the value it had when this was made, or is unset again.
class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::initializer_list<const char*> names);
  ~SavedEnvironment();
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

  // The value the variable had when this was made; "" when it was unset.
  std::string Saved(const char* name) const;

 private:
  struct Variable {
    std::string name, value;
    bool was;
  };
  std::vector<Variable> variables_;
};

// The user root becomes in the tests: root passes every permission check, this user does
// not.
constexpr unsigned OrdinaryUser = 65534;  // nobody, group nogroup

// Makes the calling process (a forked child) one that permission checks stop. Root
// becomes OrdinaryUser, without supplementary groups; any other user stays who it is,
// as a package build's user does. So a test takes away the owner's bits too (a folder of
// mode 0, a file of 0222): they stop the owner, and nobody, who is not the owner. Returns
// false when root could not become nobody.
bool BecomeOrdinaryUser();

// Whether root is running the tests: only root can give a file to another user.
bool RunAsRoot();

// Whether program is found along PATH (as a test that needs a program such as dosbox
// asks, to skip with a reason without it).
bool OnPath(const char* program);

// The number of entries of a host folder, "." and ".." not counted, to show left-over
// files; -1 when the folder cannot be read.
int EntriesIn(const std::string& hostFolder);

// The folder of the build's programs (VORLAN_BIN, set by CTest). A test started without
// it stops at once with a message that says so.
std::string ProgramFolder();

// Waits until the last change of each of host folders is more than two seconds old, as
// a user's folders are: what is learnt of a folder is kept only then. Returns false at
// once when one cannot be looked at.
bool WaitUntilSettled(const std::vector<std::string>& folders);

// For tests in one process: lets the two seconds pass for host folders without waiting,
// by moving this process's folder clock on (SetFolderClockAhead) until the TempDrives
// of the test ends. It waits only until the last change of each is a tick of the file
// system's clock old (some milliseconds), so that no later change can share its times.
// Returns false at once when one cannot be looked at.
bool LetFoldersSettle(const std::vector<std::string>& folders);

// The value of a line of /proc/PID/status ("SigIgn:"), "" when there is none.
std::string StatusLine(int pid, const std::string& key);

}  // namespace dos
