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
// not exist yet kept as written. A Linux path ("/" first) is passed unchanged. Every
// other word, and a path on an absent drive, is converted from the code page into the
// locale's encoding ("ソース.C" names the Linux file ソース.C), or passed unchanged when
// it has no form there.
std::string HostArgument(const std::string& word);

}  // namespace win
