#include "project/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cut at the end of a field never parts a double-byte character of code page 932.
TEST(FixedText, CutsKeepWholeCharacters) {
  const std::string so = "\x83\x5C";  // "ソ": its trail byte is 0x5C
  struct Case {
    std::string text;
    std::string kept;  // in a field of 6 bytes: at most 5 and a NUL
    int whole;
  } cases[] = {
      {"AB" + so, "AB" + so, 1},  {"ABC" + so, "ABC" + so, 1},
      {"ABCD" + so, "ABCD", 0},  // the lead would be the fifth byte, its trail the sixth
      {so + so + so, so + so, 0}, {"ABCDEFG", "ABCDE", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    char field[6];
    EXPECT_EQ(c.whole, project::CopyText(field, sizeof field, c.text.c_str()));
    EXPECT_EQ(c.kept, field);
    EXPECT_EQ(c.whole, project::FormatText(field, sizeof field, "%s", c.text.c_str()));
    EXPECT_EQ(c.kept, field);
  }
}

}  // namespace
