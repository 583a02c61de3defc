// What the file-open dialog makes of a name typed into its name field, without the
// dialog itself: the logic its FLTK window and its tests share.
#pragma once

#include <string>
#include <vector>

namespace win {

enum class TypedNameKind {
  None,     // nothing typed
  Pattern,  // holds * or ?: the dialog lists its folder with it as the new filter
  Folder,   // an existing folder: the dialog enters it and stays open
  File      // anything else, existing or not: the dialog ends with it
};

struct TypedName {
  TypedNameKind kind = TypedNameKind::None;
  std::string path;   // the DOS path on its mapped drive ("C:\SAMPLE.PRO"); a place with no
                      // DOS form keeps its Linux form. Pattern: the folder it searches.
  std::string title;  // File: the name without its folder. Pattern: the pattern alone.
};

// Reads typed relative to folder (a DOS path such as "C:\" or "C:\WORK"; typed may be a
// DOS path or a Linux path of its own). Each name of the path is found as DOS finds it:
// exactly, then without regard to case, for a Linux path too. A name that then names an
// existing folder is a Folder; only a File whose last component has no dot gets "." and
// defaultExtension appended. A pattern's folder ("C:\WORK\*.PRO") must exist; None when
// it does not, when nothing is typed, or when the drive is not mapped.
TypedName ReadTypedName(const std::string& folder, const std::string& typed,
                        const char* defaultExtension);

// The folder that holds a File's path, in the same form: "C:\WORK" of "C:\WORK\A.PRO",
// "C:\" of "C:\A.PRO", "/tmp/x\y" of "/tmp/x\y/A.PRO". The dialog makes it current on OK.
std::string FolderOfFile(const TypedName& file);

// Makes the folder of a File the current folder, its drive the current drive, as the
// system's dialog does on OK. Returns 1, or 0 when the folder cannot be entered.
int EnterFolderOfFile(const TypedName& file);

// The patterns of a filter "Text Files (*.pro)|*.pro||": descriptions and patterns.
struct FilterEntry {
  std::string description, pattern;
};
std::vector<FilterEntry> ParseFilter(const char* filter);

}  // namespace win
