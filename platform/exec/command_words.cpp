/*
 * Cuts a line in one pass and turns a word into a host path only when it has the form of a DOS
 * path.
 */
#include "platform/exec/command_words.h"

#include "platform/dos/dos_path.h"

namespace win {

std::vector<std::string> SplitCommandWords(const char* line) {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = line ? line : ""; *c; ++c) {
    if (*c == ' ' || *c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *c;
    }
  }
  // The last word has no blank after it to push it.
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string HostArgument(const std::string& word) {
  if (!dos::IsDosPath(word.c_str())) return word;
  std::string host = dos::HostPathOf(word.c_str());
  return host.empty() ? word : host;
}

}  // namespace win
