// What the file-open dialog makes of a name typed into its name field, without the
// dialog itself: the logic its FLTK window and its tests share.
#pragma once

#include <string>
#include <vector>

namespace win {

enum class TypedNameKind {
  None,     // nothing typed
  Pattern,  // holds * or ?: the file list is filtered with it
  Folder,   // an existing folder: the dialog enters it
  File      // a file, existing or not: the dialog ends with it
};

struct TypedName {
  TypedNameKind kind = TypedNameKind::None;
  std::string path;   // Folder and File: the DOS path on its mapped drive ("C:\SAMPLE.PRO");
                      // a place on no drive keeps its Linux form. Pattern: the pattern.
  std::string title;  // File: the name without its folder
};

// Reads typed relative to folder (a DOS path such as "C:\" or "C:\WORK"). A file name
// whose last component has no dot gets "." and defaultExtension appended.
TypedName ReadTypedName(const std::string& folder, const std::string& typed,
                        const char* defaultExtension);

// The patterns of a filter "Text Files (*.pro)|*.pro||": descriptions and patterns.
struct FilterEntry {
  std::string description, pattern;
};
std::vector<FilterEntry> ParseFilter(const char* filter);

}  // namespace win
