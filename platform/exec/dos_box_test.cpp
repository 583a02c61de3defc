/*
 * Checks the exact words that open a DOS box, using fake terminal programs in a temporary folder.
 * The fixture points PATH and DISPLAY at known values, each test adds programs and links, and
 * Words runs the lookup and flattens its result into one string to compare. Nothing is launched,
 * so no display is needed.
 */
#include "platform/exec/dos_box.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/test_helpers.h"

namespace {

// A folder of fake terminal programs, put alone on PATH, with DISPLAY set; the
// environment is put back afterwards.
class DosBoxTerminal : public testing::Test {
 protected:
  // PATH holds just the new folder, so a terminal installed on the machine cannot be found and
  // change the result.
  void SetUp() override {
    char pattern[] = "/tmp/dos_box_test.XXXXXX";
    folder_ = mkdtemp(pattern);
    setenv("PATH", folder_.c_str(), 1);
    setenv("DISPLAY", ":99", 1);
    unsetenv("TERMINAL");
  }

  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The lookup needs a file that exists and may be executed; what the script does is of no
  // account. Returns its full path.
  std::string Program(const std::string& name) {
    std::string path = folder_ + "/" + name;
    FILE* file = fopen(path.c_str(), "w");
    fputs("#!/bin/sh\n", file);
    fclose(file);
    chmod(path.c_str(), 0755);
    return path;
  }

  // An old entry of that name is removed first, since symlink fails on an existing one. A failed
  // ASSERT_EQ leaves only this helper, not the test that called it.
  void Link(const std::string& name, const std::string& to) {
    unlink((folder_ + "/" + name).c_str());
    ASSERT_EQ(symlink(to.c_str(), (folder_ + "/" + name).c_str()), 0) << name;
  }

  // The words for a box titled "MAKE.PIF -k", joined by "|", the program's folder
  // written as "@".
  std::string Words() {
    std::string out;
    for (std::string word : win::DosBoxTerminal("MAKE.PIF -k")) {
      // The folder's name is random, so it is replaced to let the expected strings be constants.
      if (word.compare(0, folder_.size(), folder_) == 0) word = "@" + word.substr(folder_.size());
      out += (out.empty() ? "" : "|") + word;
    }
    return out;
  }

  // As a member it is built before SetUp runs and destroyed after TearDown, so it sees the
  // variables before the fixture changes them.
  dos::SavedEnvironment environment_{"PATH", "DISPLAY", "TERMINAL"};
  std::string folder_;
};

// The cases share one set of programs and differ in $TERMINAL and the link. For
// "gnome-terminal.wrapper" the two links lead to the wrapper, ".wrapper" is cut off, and
// gnome-terminal beside it is started with its own options. For kitty, of no known kind, the
// link's own path stays and only "-e" follows.
TEST_F(DosBoxTerminal, EveryKnownTerminalIsAskedFor80By25AndTheTitle) {
  for (const char* name : {"xterm", "urxvt", "gnome-terminal", "gnome-terminal.wrapper", "konsole",
                           "xfce4-terminal", "xfce4-terminal.wrapper", "mate-terminal", "kitty"})
    Program(name);
  mkdir((folder_ + "/alternatives").c_str(), 0755);
  struct Case {
    const char* terminal;  // $TERMINAL, "" for none
    const char* emulator;  // what x-terminal-emulator leads to, "" for none
    const char* words;
  } cases[] = {
      {"xterm", "", "@/xterm|-geometry|80x25|-T|MAKE.PIF -k|-e"},
      {"urxvt -fn fixed", "", "@/urxvt|-fn|fixed|-geometry|80x25|-T|MAKE.PIF -k|-e"},
      {"gnome-terminal --hide-menubar", "",
       "@/gnome-terminal|--hide-menubar|--geometry=80x25|--title=MAKE.PIF -k|--"},
      {"konsole", "", "@/konsole|-p|TerminalColumns=80|-p|TerminalRows=25|-e"},
      {"xfce4-terminal", "", "@/xfce4-terminal|--geometry=80x25|--title=MAKE.PIF -k|-x"},
      {"mate-terminal", "", "@/mate-terminal|--geometry=80x25|--title=MAKE.PIF -k|-x"},
      {"kitty", "", "@/kitty|-e"},
      // x-terminal-emulator is the terminal it leads to; a wrapper stands for the one it
      // wraps, when that is there.
      {"", "konsole", "@/konsole|-p|TerminalColumns=80|-p|TerminalRows=25|-e"},
      {"", "gnome-terminal.wrapper", "@/gnome-terminal|--geometry=80x25|--title=MAKE.PIF -k|--"},
      {"", "xfce4-terminal.wrapper", "@/xfce4-terminal|--geometry=80x25|--title=MAKE.PIF -k|-x"},
      {"no-such-terminal", "xterm", "@/xterm|-geometry|80x25|-T|MAKE.PIF -k|-e"},
      {"", "kitty", "@/x-terminal-emulator|-e"},
      {"", "", "@/xterm|-geometry|80x25|-T|MAKE.PIF -k|-e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TERMINAL=") + c.terminal + ", x-terminal-emulator -> " + c.emulator);
    if (c.terminal[0]) {
      setenv("TERMINAL", c.terminal, 1);
    } else {
      unsetenv("TERMINAL");
    }
    // The link of the case before must go, or the cases without an emulator would find it ahead of
    // xterm.
    unlink((folder_ + "/x-terminal-emulator").c_str());
    if (c.emulator[0]) {
      // As Debian's alternatives do it: through a second link.
      Link("alternatives/x-terminal-emulator", folder_ + "/" + c.emulator);
      Link("x-terminal-emulator", folder_ + "/alternatives/x-terminal-emulator");
    }
    EXPECT_EQ(c.words, Words());
  }
}

// With no mate-terminal beside the wrapper, the lookup gives no kind, so the link's path is kept
// and neither size nor title is added.
TEST_F(DosBoxTerminal, AWrapperWithoutItsTerminalIsStartedAsAnXterm) {
  Program("mate-terminal.wrapper");
  Link("x-terminal-emulator", "mate-terminal.wrapper");
  EXPECT_EQ("@/x-terminal-emulator|-e", Words());
}

TEST_F(DosBoxTerminal, NoDisplayOrNoTerminalGivesNone) {
  EXPECT_EQ("", Words()) << "no terminal program at all";
  // From here a terminal can be found, so an empty result can come only from DISPLAY, tried both
  // empty and unset.
  Program("xterm");
  setenv("DISPLAY", "", 1);
  EXPECT_EQ("", Words());
  unsetenv("DISPLAY");
  EXPECT_EQ("", Words());
}

}  // namespace
