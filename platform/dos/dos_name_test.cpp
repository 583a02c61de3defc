/*
 * Checks the 8.3 rules, wildcard matching and the field layout beneath it, each from a table of
 * inputs and expected results. A failed row does not stop the loop, and its input is named in the
 * message, so one run shows each wrong row.
 */
#include "platform/dos/dos_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DosName, Fits83) {
  struct Case {
    const char* name;
    int fits;
  };
  // The refused names break one limit or another: a ninth character, a fourth in the extension, a
  // second dot, an empty part or a forbidden character.
  const Case cases[] = {
      {"A", 1},
      {"SAMPLE00.LZH", 1},
      {"foo.exe", 1},
      {"talvo", 1},
      {"ABCDEFGH.ABC", 1},
      {".", 1},
      {"..", 1},
      {"_B_A_C_K.BAT", 1},
      {"ABCDEFGHI", 0},
      {"A.ABCD", 0},
      {"A.B.C", 0},
      {"A.", 0},
      {".profile", 0},
      {"", 0},
      {"my file", 0},
      {"a\\b", 0},
      {"a+b.c", 0},
      {"x[1].c", 0},
      {"long-name.txt", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fits, dos::Fits83(c.name));
  }
}

TEST(DosName, MatchesWildcard) {
  struct Case {
    const char* pattern;
    const char* name;
    int matches;
  };
  const Case cases[] = {
      {"*.*", "MAIN.C", 1},
      {"*.*", "talvo", 1},
      {"*.*", ".", 1},
      {"*.*", "..", 1},
      {"*.EXE", "foo.exe", 1},
      {"*.EXE", "FOO.EXE", 1},
      {"*.EXE", "FOO.EX", 0},

      {"*.EXE", "..", 0},
      {"*", "README", 1},
      {"*", "MAIN.C", 0},
      {"SAMPLE0?.LZH", "sample05.lzh", 1},
      {"SAMPLE0?.LZH", "SAMPLE1.LZH", 0},
      {"A?.TXT", "A.TXT", 1},
      {"A*Z.C", "ABC.C", 1},
      {"*.C", "MAIN.CPP", 0},
      {"?????.*", "talvo", 1},
      {"????.*", "talvo", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.matches, dos::MatchesWildcard(c.pattern, c.name)) << c.pattern << " " << c.name;
  }
}

TEST(DosName, EntryFormIsTheLayoutMsDosGivesAPattern) {
  struct Case {
    const char* pattern;
    const char* form;
  };
  // Both fields are cut without a sign: LONGERNAME.TEXT keeps LONGERNA and TEX.
  const Case cases[] = {
      {"*.*", "???????????"},
      {"*.???", "???????????"},
      {"????????.*", "???????????"},
      {"*.?*", "???????????"},
      {"*.*.LZH", "???????????"},
      {"*.*.*", "???????????"},
      {"*", "????????   "},
      {"*.", "????????   "},
      {"*.LZH", "????????LZH"},
      {"sample00.lzh", "SAMPLE00LZH"},
      {"LONGERNAME.TEXT", "LONGERNATEX"},
      {"A*B.C*", "A???????C??"},
      {"P.LZH.BAK", "P       LZH"},
      {"..", "..         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(c.form, dos::EntryForm(c.pattern));
  }
}

}  // namespace
