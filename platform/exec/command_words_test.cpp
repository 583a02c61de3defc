#include "platform/exec/command_words.h"

#include <gtest/gtest.h>

#include "platform/dos/temp_drives.h"

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

// Runs of blanks give no empty words, and shell characters and quotes neither group nor vanish: "q
// r" in quotes comes out as two words, each with one quote mark.
TEST(SplitCommandWords, CutsAtBlanksAndTabsOnly) {
  const SplitCase cases[] = {
      {"", {}},
      {" \t ", {}},
      {"MAKE", {"MAKE"}},
      {"  MAKE  -k\tall ", {"MAKE", "-k", "all"}},
      {"X a;b c|d $(rm -rf /) `id` \"q r\"",
       {"X", "a;b", "c|d", "$(rm", "-rf", "/)", "`id`", "\"q", "r\""}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(win::SplitCommandWords(c.line), c.words) << "line: [" << c.line << "]";
  }
}

TEST(HostArgument, DosPathsBecomeHostPathsOthersStay) {
  dos::TempDrives drives("AB");
  drives.WriteFile("A:\\data\\old.txt", "x");
  drives.MakeFolder("A:\\WORK");
  std::string a = drives.Root('A');
  struct Case {
    const char* word;
    std::string host;
  } cases[] = {
      {"A:\\DATA\\X.LZH", a + "/data/X.LZH"},  // folder found in its own case
      {"A:\\DATA\\OLD.TXT", a + "/data/old.txt"},
      {"B:\\BACKUP\\SAMPLE00.LZH", drives.Root('B') + "/BACKUP/SAMPLE00.LZH"},
      {"WORK\\MAIN.C", a + "/WORK/MAIN.C"},  // a backslash, no drive
      {"a:work", a + "/WORK"},
      {"MAIN.C", "MAIN.C"},
      {"-k", "-k"},
      {"/C", "/C"},
      {"-W/home/me", "-W/home/me"},
      {"Q:\\ABSENT.TXT", "Q:\\ABSENT.TXT"},  // no drive Q: it stays as written
      // Code page 932 words reach a Linux program in the locale's encoding (UTF-8).
      {"\x83\x5C\x81\x5B\x83\x58.C", "ソース.C"},  // not a path: 0x5C is a trail
      {"A:\\\x95\x5C\\X.C", a + "/表/X.C"},        // a path through "表"
      {"-DMSG=\x95\x5C\x8E\xA6", "-DMSG=表示"},
      {"AB\x83", "AB\x83"},  // no character: passed as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win::HostArgument(c.word), c.host) << "word: " << c.word;
  }
}

}  // namespace
