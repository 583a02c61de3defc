// For doscmd's tests: the real doscmd program run on small batch files on temporary
// drives, with what it prints and the files it leaves checked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/temp_drives.h"

namespace doscmd {

struct DoscmdRun {
  std::string output;
  std::string errors;  // its standard error
  int status = -1;
};

// Runs doscmd with args, input on its standard input, and collects what it prints on
// standard output and on standard error.
DoscmdRun RunDoscmd(const std::vector<std::string>& args, const std::string& input);

struct FileCheck {
  const char* path;
  std::optional<std::string> bytes;  // nullopt: the file must not exist
};

struct BatchCase {
  const char* name;
  std::string batch;              // the text of A:\T.BAT
  std::vector<std::string> args;  // after "/C A:\T.BAT"
  std::string input;
  std::string output;
  std::vector<FileCheck> files = {};
  int status = 0;  // 1 when a command of the batch fails
  std::vector<std::pair<const char*, std::string>> more = {};  // further files to write first
};

// The bytes of A:\IN.BIN: a NUL, CR LF, Ctrl-Z and a high byte.
extern const std::string binary;

// Every case starts with A:\IN.BIN, A:\A.TXT, A:\B.TXT, A:\C.C, A:\SUB, B:\backup,
// B:\DATA\X.TMP, B:\DATA\Y.TMP and B:\DATA\KEEP.TXT; A: is current.
void SetUpFiles(const dos::TempDrives& drives);

// Runs c's batch as A:\T.BAT on fresh drives (with A:\NEXT.BAT, "@ECHO next %1 %0")
// and checks its output, status and files; prepare, when given, runs just before
// doscmd starts.
void CheckBatch(const BatchCase& c,
                const std::function<void(const dos::TempDrives&)>& prepare = nullptr);

}  // namespace doscmd
