// Program words found before, kept in a file of the user's own so that the next process
// (the next batch file of a build, the next DOS box) finds them again without looking
// through every folder of PATH. What is kept is only ever used once every stamp it holds
// is seen to stand as it was, so the file saves work and never changes a result.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/dos/folder_index.h"
#include "platform/exec/program_lookup.h"

namespace win {

// A bare word found before, with all its lookup depended on: PATH, the current folder,
// the running program's folder, every folder searched up to the one that held it, and
// the file found. The same lookup would find the same file of the same kind while the
// folder and the file found stand as they were and no folder before it holds a
// candidate.
struct FoundBefore {
  std::string word;
  std::string pathVariable;
  std::string current;
  std::string beside;                                             // the running program's folder
  std::vector<std::pair<std::string, dos::EntryStamp>> searched;  // the last held it
  dos::EntryStamp file;
  ProgramFile program;

  // Whether other was found by the same lookup (the same word from the same place).
  bool SameLookup(const FoundBefore& other) const {
    return word == other.word && pathVariable == other.pathVariable && current == other.current &&
           beside == other.beside;
  }
};

// The file the words found are kept in: $XDG_CACHE_HOME/vorlan/programs-found, else
// ~/.cache/vorlan/programs-found; "" when neither tells a place (no absolute folder).
std::string ProgramsFoundFile();

// Reads the words kept in file into *found: those found by the same lookup as like (its
// word, PATH and folders; at most one), or all of them when like is nullptr. Returns false, and
// takes nothing, when there is no such file, when it is not the user's own (another owner, or
// others may write it or its folder) or when it is damaged or cut short.
bool ReadProgramsFound(const std::string& file, const FoundBefore* like,
                       std::vector<FoundBefore>* found);

// Writes found into file: a new file in its folder (made, for the user alone, when
// missing), renamed over it, so a reader sees the old file or the new one whole. Words
// with a tab or a line end in any of their texts are left out. Returns false when nothing
// could be written.
bool WriteProgramsFound(const std::string& file, const std::vector<FoundBefore>& found);

}  // namespace win
