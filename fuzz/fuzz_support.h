// Shared by the fuzz targets: failing an invariant loudly, checking fixed-size text
// fields, and a sandbox of temporary drives that every input starts from afresh.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dos {
class TempDrives;
}
namespace project {
struct ProjectDefinition;
}

namespace fuzz {

// Prints "invariant failed: " and the formatted reason to standard error and aborts,
// so that libFuzzer keeps the input that did it.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 when field (size bytes) holds a NUL, and every byte behind the first NUL is zero.
int FieldIsClean(const char* field, int size);

// Fails unless FieldIsClean; what names the field in the report.
void RequireCleanField(const char* field, int size, const char* what);

// p as a file holds it: the named targets, in order, from entry 0; no empty entries.
project::ProjectDefinition Listed(const project::ProjectDefinition& p);

// Fails unless every text field and target name of p is a clean field and every kind
// is one of the four.
void RequireCleanRecord(const project::ProjectDefinition& p, const char* what);

// Fails unless a and b are equal byte for byte, naming the first field that differs.
void RequireSame(const project::ProjectDefinition& a, const project::ProjectDefinition& b,
                 const char* what);

// The input as a text for reports: printable bytes as they are, others as \xNN.
std::string Printable(const std::string& bytes);

// The bytes of a host file, "" when it cannot be read; writing one fails loudly.
std::string ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const std::string& bytes);

// Makes the host path a symbolic link to target; one that cannot be made fails loudly
// (the sandbox was not as the target expects).
void LinkHost(const std::string& target, const std::string& path);

// Sends standard output to /dev/null for its lifetime (the programs' own messages).
class QuietOutput {
 public:
  QuietOutput();
  ~QuietOutput();
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

 private:
  int saved_;
};

// Temporary drives (their letters given once) over fixed trees of files and folders.
// Drive Z: is one of them, so no DOS path reaches the host's own root. Reset() lays
// the trees out again and puts the drive table back: the first letter current, every
// drive at its root.
class Sandbox {
 public:
  struct Entry {
    const char* path;   // "A:\WORK\MAIN.C"; a trailing backslash makes a folder
    const char* bytes;  // contents of a file
    int mode;           // permission bits of a file (0 for 0644)
  };
  Sandbox(const char* letters, std::vector<Entry> entries);
  ~Sandbox();

  void Reset();
  std::string Root(char letter) const;
  // A host folder beside the drives, on none of them.
  const std::string& Outside() const { return outside_; }

 private:
  std::string letters_;
  std::vector<Entry> entries_;
  std::unique_ptr<dos::TempDrives> drives_;
  std::string outside_;
};

}  // namespace fuzz
