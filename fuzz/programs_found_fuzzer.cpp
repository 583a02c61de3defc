// Fuzz target: the file of program words found (the user's cache), of any bytes.
// Checks: a file taken holds only words that could have been written (texts without a
// tab or a line end, a program file, at least one folder each); written again and read
// back, it gives the same words; a look for one lookup gives the words of that lookup
// alone; no file cut short of an accepted one is accepted.
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/dos/test_helpers.h"
#include "platform/exec/programs_found.h"

namespace {

std::string folder;  // a private folder for the files, made once

bool Plain(const std::string& text) {
  return text.find_first_of("\t\r\n") == std::string::npos;
}

bool SameWord(const win::FoundBefore& a, const win::FoundBefore& b) {
  if (!a.SameLookup(b) || a.program.host != b.program.host || a.program.kind != b.program.kind ||
      a.program.dosBox != b.program.dosBox || a.program.error != b.program.error ||
      !dos::SameStamp(a.file, b.file) || a.searched.size() != b.searched.size()) {
    return false;
  }
  for (size_t i = 0; i < a.searched.size(); ++i) {
    if (a.searched[i].first != b.searched[i].first ||
        !dos::SameStamp(a.searched[i].second, b.searched[i].second)) {
      return false;
    }
  }
  return true;
}

void RequireWritable(const win::FoundBefore& found, size_t index) {
  int kind = static_cast<int>(found.program.kind);
  if (found.word.empty() || found.program.host.empty() || found.searched.empty() ||
      found.program.error != 0 || kind < 0 || kind > 2) {
    fuzz::Fail("word %zu taken incomplete", index);
  }
  bool plain = Plain(found.word) && Plain(found.pathVariable) && Plain(found.current) &&
               Plain(found.beside) && Plain(found.program.host);
  for (const auto& [searched, stamp] : found.searched) plain = plain && Plain(searched);
  if (!plain) fuzz::Fail("word %zu taken with a tab or a line end", index);
}

void Put(const std::string& path, const std::string& bytes) {
  fuzz::WriteHostFile(path, bytes);
  chmod(path.c_str(), 0600);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/programs_found_fuzz.XXXXXX";
  if (!mkdtemp(name)) fuzz::Fail("no private folder");
  folder = name;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string file = folder + "/programs-found";
  Put(file, bytes);
  std::vector<win::FoundBefore> found;
  if (!win::ReadProgramsFound(file, nullptr, &found)) return 0;
  for (size_t i = 0; i < found.size(); ++i) RequireWritable(found[i], i);

  const std::string again = folder + "/again";
  if (!win::WriteProgramsFound(again, found)) fuzz::Fail("the words taken could not be written");
  std::vector<win::FoundBefore> read;
  if (!win::ReadProgramsFound(again, nullptr, &read) || read.size() != found.size())
    fuzz::Fail("the words written were not read back whole");
  for (size_t i = 0; i < found.size(); ++i) {
    if (!SameWord(found[i], read[i])) fuzz::Fail("word %zu read back otherwise", i);
    std::vector<win::FoundBefore> one;
    if (!win::ReadProgramsFound(file, &found[i], &one) || one.empty())
      fuzz::Fail("a look for word %zu found nothing", i);
    for (const win::FoundBefore& other : one) {
      if (!other.SameLookup(found[i])) fuzz::Fail("a look for word %zu gave another word", i);
    }
  }
  for (size_t cut : {size - 1, size / 2}) {
    Put(file, bytes.substr(0, cut));
    std::vector<win::FoundBefore> shorter;
    if (win::ReadProgramsFound(file, nullptr, &shorter))
      fuzz::Fail("the file cut to %zu of %zu bytes was taken", cut, size);
  }
  return 0;
}
