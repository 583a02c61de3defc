// Taking command lines apart: the cases where a slip would change what a command names.
#include "platform/doscmd/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace doscmd {
namespace {

TEST(CommandLine, ExpandBatchLine) {
  setenv("DOSCMD_TEST_FLAGS", "-O2", 1);
  unsetenv("DOSCMD_TEST_NONE");
  const std::vector<std::string> parameters{"T.BAT", "one"};
  struct Case {
    const char* line;
    const char* expanded;
  } cases[] = {
      {"%0 %1 [%2]", "T.BAT one []"},
      {"%%1 is %1", "%1 is one"},
      {"%doscmd_test_flags%/%DOSCMD_TEST_NONE%.", "-O2/."},
      {"100% done", "100 done"},  // no closing %: the % is dropped
      {"a%", "a"},
      {"%%%1%%", "%one%"},
      {"FOR %%F IN (*.C) DO CC %%F", "FOR %F IN (*.C) DO CC %F"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandBatchLine(c.line, parameters), c.expanded) << c.line;
}

TEST(CommandLine, TakeRedirections) {
  struct Case {
    const char* line;
    const char* command;
    const char* input;
    const char* output;
    bool append;
  } cases[] = {
      {"ECHO hi > E.TXT", "ECHO hi ", "", "E.TXT", false},
      {"ECHO hi>>E.TXT", "ECHO hi", "", "E.TXT", true},
      {"SORT <IN.TXT >OUT.TXT /R", "SORT   /R", "IN.TXT", "OUT.TXT", false},
      {"ECHO a >ONE >TWO", "ECHO a  ", "", "TWO", false},  // the last one counts
      {"TYPE A>B:\\X.TXT", "TYPE A", "", "B:\\X.TXT", false},
  };
  for (const Case& c : cases) {
    std::string text = c.line;
    Redirections redirections;
    ASSERT_TRUE(TakeRedirections(&text, &redirections)) << c.line;
    EXPECT_EQ(text, c.command) << c.line;
    EXPECT_EQ(redirections.input, c.input) << c.line;
    EXPECT_EQ(redirections.output, c.output) << c.line;
    EXPECT_EQ(redirections.append, c.append) << c.line;
  }
  for (const char* bad : {"ECHO >", "ECHO x >>  ", "SORT <|MORE"}) {
    std::string text = bad;
    Redirections redirections;
    EXPECT_FALSE(TakeRedirections(&text, &redirections)) << bad;
  }
}

TEST(CommandLine, ParametersAndNames) {
  EXPECT_EQ(SplitParameters(" A.TXT,B.TXT;;C=D\tE "),
            (std::vector<std::string>{"A.TXT", "B.TXT", "C", "D", "E"}));
  EXPECT_EQ(SplitPipes("A|B||C"), (std::vector<std::string>{"A", "B", "", "C"}));
  struct Case {
    const char* name;
    const char* clean;
  } cases[] = {
      {"README.", "README"},
      {"SUB.\\A.TXT.", "SUB\\A.TXT"},
      {".", "."},
      {"..\\X.", "..\\X"},
      {"A:\\", "A:\\"},
      {"NAME..", "NAME"},
      {"/tmp/a./b.", "/tmp/a/b"},
      {"...", "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanDosName(c.name), c.clean) << c.name;
  std::vector<std::string> switches;
  EXPECT_EQ(NameParameters("/W A. /P /tmp", &switches), (std::vector<std::string>{"A", "/tmp"}));
  EXPECT_EQ(switches, (std::vector<std::string>{"/W", "/P"}));
}

}  // namespace
}  // namespace doscmd
