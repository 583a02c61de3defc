// The names that COPY's and REN's wildcard names make, as MS-DOS makes them: place by
// place, "?" taking the old name's character at its own place.
#include "platform/doscmd/file_commands.h"

#include <gtest/gtest.h>

namespace doscmd {
namespace {

TEST(FileCommands, NameFromPattern) {
  struct Case {
    const char* pattern;
    const char* name;
    const char* made;
  } cases[] = {
      {"*.BAK", "A.TXT", "A.BAK"},
      {"?X*.*", "MAIN.C", "MXIN.C"},
      {"*", "A.TXT", "A"},
      {"*.", "IN.BIN", "IN"},
      {"*.?", "a.txt", "a.t"},
      {"NEW?????.*", "AB.C", "NEW.C"},
      {"????????.???", "LONGNAME.EXT", "LONGNAME.EXT"},
      {"*.*", "NOEXT", "NOEXT"},
      {"X*.Z*", "ABC.DEF", "XBC.ZEF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameFromPattern(c.pattern, c.name), c.made) << c.pattern << " " << c.name;
  }
}

}  // namespace
}  // namespace doscmd
