// Cutting a command line into words, and the form a Linux program gets its arguments in.
#pragma once

#include <string>
#include <vector>

namespace win {

// The words of line, cut at blanks and tabs. There is no quoting and no shell: ";",
// "|", "$(...)" and quotes are plain characters of the words. Empty for an empty line
// or one of blanks only.
std::vector<std::string> SplitCommandWords(const char* line);

// An argument as a Linux program receives it: a DOS path (a drive letter and a colon
// first, or a backslash anywhere) becomes the host path it names, components that do
// not exist yet kept as written. Every other word, and a path on an absent drive, is
// returned unchanged.
std::string HostArgument(const std::string& word);

}  // namespace win
