/*
 * Checks ShownDosText on byte strings of code page 932, then of 437. The first test sets no code
 * page, so it relies on Japan being the active one when it runs.
 */
#include "platform/win/dos_text.h"

#include <gtest/gtest.h>

#include "platform/dos/code_page.h"

namespace win {
namespace {

TEST(ShownDosText, CodePage932AsUtf8) {
  struct Case {
    const char* name;
    std::string dos;
    std::string shown;
  } cases[] = {
      {"ASCII", "SAMPLE.C", "SAMPLE.C"},
      {"katakana and the middle dot",
       "\x83\x54\x83\x93\x83\x76\x83\x8B\x81\x45\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80",
       "サンプル・プログラム"},
      {"trail byte 0x5C", "\x83\x5C\x81\x5B\x83\x58.C", "ソース.C"},
      {"half-width katakana", "\xBF\xB0\xBD", "ｿｰｽ"},
      {"NEC row 13", "\x87\x40", "①"},
      {"lone lead byte at the end", "AB\x95", "AB?"},
      {"unassigned pair, one character", "\x85\x40Z", "?Z"},
      {"ASCII controls stay, a C1 control does not", "A\nB\x80", "A\nB?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownDosText(c.dos), c.shown);
  }
}

TEST(ShownDosText, CodePage437HasNoLeadBytes) {
  // The active code page is shared by the whole process, so the test ends by putting Japan back;
  // left at 437, the cases above would fail after it.
  dos::SetCodePage(dos::CodePage::UnitedStates);
  EXPECT_EQ(ShownDosText("\x82\x95\x5C\xB3"),
            "é"
            "ò\\│");
  dos::SetCodePage(dos::CodePage::Japan);
}

}  // namespace
}  // namespace win
