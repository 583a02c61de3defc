/*
 * Draws texts with PutLine close to the right edge of row 3, then compares that row and the one
 * below, where a text running past column 79 would show.
 */
#include "editor/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/screen/scripted_console.h"
#include "editor/screen/text_screen.h"

namespace editor {
namespace {

TEST(PutLine, CutsAtColumn79AndNeverInHalfACharacter) {
  // In the third case columns 77 to 79 are free: A and B take two, the kanji needs two more, so it
  // is dropped whole.
  struct Case {
    const char* name;
    short column;
    std::string text;
    std::string row;  // row 3 afterwards, on a cleared screen
  } cases[] = {
      {"ASCII cut", 76, "ABCDEF", std::string(76, ' ') + "ABCD"},
      {"a kanji that fits", 76, "AB\x95\x5C", std::string(76, ' ') + "AB\x95\x5C"},
      {"a kanji over column 79", 77, "AB\x95\x5C", std::string(77, ' ') + "AB "},
      {"a trail byte that looks like a lead byte", 76, "\x96\x96\x96\x96",
       std::string(76, ' ') + "\x96\x96\x96\x96"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen::BeginFullScreen();
    PutLine(c.column, 3, c.text.c_str());
    EXPECT_EQ(screen::ScreenRow(3), c.row);
    EXPECT_EQ(screen::ScreenRow(4), std::string(80, ' '));
  }
}

}  // namespace
}  // namespace editor
