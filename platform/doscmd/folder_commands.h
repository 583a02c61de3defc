// The interpreter's commands on folders and the screen: CD, MD, RD, DIR, TYPE, CLS and
// VER. Each takes the text after its name and returns false when it showed an error.
#pragma once

#include <string>

#include "platform/doscmd/batch_state.h"

namespace doscmd {

// CD shows the current folder (CD X: that of drive X), CD PATH changes it.
bool ChangeFolderCommand(const std::string& rest, BatchState* state);

// MD PATH makes a folder; RD PATH removes an empty one.
bool MakeFolderCommand(const std::string& rest, BatchState* state);
bool RemoveFolderCommand(const std::string& rest, BatchState* state);

// DIR [PATTERN] [/W] [/P]: the folder's entries in MS-DOS's listing format, /W five
// names a line, /P stopping after each screenful. A folder stands for all its entries,
// a name without extension for that name with any extension.
bool DirCommand(const std::string& rest, BatchState* state);

// TYPE FILE: the file's bytes up to a Ctrl-Z.
bool TypeCommand(const std::string& rest, BatchState* state);

// CLS clears the screen; VER shows the MS-DOS version doscmd behaves as.
bool ClearScreen(const std::string& rest, BatchState* state);
bool VersionCommand(const std::string& rest, BatchState* state);

}  // namespace doscmd
