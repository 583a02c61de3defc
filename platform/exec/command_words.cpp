/*
 * Cuts a command line into words and gives a word its Linux form: host path, else converted text,
 * else unchanged.
 */
#include "platform/exec/command_words.h"

#include "platform/dos/code_page.h"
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
  // No blank follows the last word of "MAKE all", so it is added here.
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string HostArgument(const std::string& word) {
  std::string host, err;
  // An absent drive leaves host empty, so Q:\ABSENT.TXT goes on to the conversion below.
  if (dos::IsDosPath(word.c_str())) host = dos::HostPathOf(word.c_str());
  // A Linux path is in the locale's encoding already.
  if (host.empty() && (word[0] == '/' || !dos::DosToHost(word, &host, &err))) host = word;
  return host;
}

}  // namespace win
