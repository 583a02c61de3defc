// For tests: temporary host folders mapped as drives, set up in one line:
//   dos::TempDrives drives("AB");   // A: and B: are fresh empty folders, A: current
// The constructor sets DOS_DRIVES (Z: stays "/"), clears DOS_FOLDERS, enters the first
// drive's root and calls InitDrives(); the destructor removes the folders and puts the
// environment, the working folder and the folder clock (LetFoldersSettle) back.
#pragma once

#include <memory>
#include <string>

#include "platform/dos/test_helpers.h"

namespace dos {

// Removes the host folder path and all it holds, each folder inside made enterable and
// writable first, since a test may have taken its modes away; with keepFolder the folder
// itself stays, empty. A symbolic link is removed as a link and never followed: what it
// points at, inside or outside the folder, keeps its contents and its mode.
void RemoveHostTree(const std::string& path, bool keepFolder = false);

class TempDrives {
 public:
  explicit TempDrives(const char* letters = "AB");
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // The host folder of drive letter.
  std::string Root(char letter) const;
  // The host path of "A:\X\Y" style path on these drives (separators turned to "/",
  // no case folding), for setting up and checking files.
  std::string Host(const char* dosPath) const;
  // Writes bytes into the host file of dosPath, making its folders.
  void WriteFile(const char* dosPath, const std::string& bytes) const;
  // The bytes of the host file of dosPath; "" when missing.
  std::string ReadFile(const char* dosPath) const;
  // Makes the folder (and its parents) of dosPath.
  void MakeFolder(const char* dosPath) const;

 private:
  std::string letters_;
  std::string base_;
  std::unique_ptr<SavedEnvironment> savedEnvironment_;
  std::string savedCwd_;
};

}  // namespace dos
