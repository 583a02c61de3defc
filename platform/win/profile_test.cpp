/*
 * Runs the INI reader and writer against real files in a fresh temporary folder per test, reached
 * by pointing XDG_CONFIG_HOME into it. The fixture sets that variable before a test body runs and
 * restores it afterwards, so the settings of whoever runs the tests stay out of play. Tests seed
 * the file with raw bytes or through the writer, then check the exact bytes, the returned
 * integers, or what is left in the folder. The last test forks processes that write to one file
 * together.
 */
#include "platform/win/profile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace win {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the template has to be a writable array, not a
    // pointer to a literal.
    char folder[] = "/tmp/profile_test.XXXXXX";
    base_ = mkdtemp(folder);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Kept apart from the saved text because an unset variable must be unset again, not restored
    // as an empty one.
    hadConfig_ = old != nullptr;
    if (old) savedConfig_ = old;
    // The config folder is only named here, not made, so a write has to create it.
    setenv("XDG_CONFIG_HOME", (base_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_)
      setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(base_);
  }

  std::string IniPath() const { return base_ + "/config/vorlan/VORLAN.INI"; }
  void WriteIni(const std::string& bytes) const {
    std::filesystem::create_directories(base_ + "/config/vorlan");
    // Binary mode and no added line ends: a test decides itself between LF and CRLF input.
    std::ofstream(IniPath(), std::ios::binary) << bytes;
  }
  std::string ReadIni() const {
    std::ifstream in(IniPath(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::string base_, savedConfig_;
  bool hadConfig_ = false;
};

TEST_F(ProfileTest, TheWindowsDirectoryFollowsXdgConfigHome) {
  EXPECT_EQ(WindowsDirectory(), base_ + "/config/vorlan");
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored, as XDG says
  // HOME is set too, so the expected fallback path does not depend on the account running the
  // test.
  setenv("HOME", base_.c_str(), 1);
  EXPECT_EQ(WindowsDirectory(), base_ + "/.config/vorlan");
}

// The default, 100, comes back only when no entry is found; an entry without leading digits gives
// 0, as "abc" does. For 99999999999 the tenth digit passes INT_MAX, the running number is pinned
// at 2147483648, and the result is 2147483647.
TEST_F(ProfileTest, ValuesReadAsIntegersOrTheDefault) {
  struct Case {
    const char* file;  // nullptr: no file at all
    const char* key;
    int expected;
  } cases[] = {
      {nullptr, "LEFT", 100},
      {"[OTHER]\r\nLEFT=5\r\n", "LEFT", 100},
      {"[WINDOW]\r\nTOP=5\r\n", "LEFT", 100},
      {"[WINDOW]\r\nLEFT=600\r\nTOP=350\r\n", "LEFT", 600},
      {"[WINDOW]\r\nLEFT=600\r\nTOP=350\r\n", "TOP", 350},
      {"[window]\nleft = 42\n", "LEFT", 42},
      {"[WINDOW]\r\nLEFT=abc\r\n", "LEFT", 0},
      {"[WINDOW]\r\nLEFT=\r\n", "LEFT", 0},
      {"[WINDOW]\r\nLEFT=-20\r\n", "LEFT", -20},
      {"[WINDOW]\r\nLEFT=12px\r\n", "LEFT", 12},
      {"[WINDOW]\r\nLEFT=99999999999\r\n", "LEFT", 2147483647},
      {"[A]\nLEFT=1\n[WINDOW]\nLEFT=2\n[B]\nLEFT=3\n", "LEFT", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    // Drops the previous case's file, so that the nullptr case really runs without one.
    std::filesystem::remove(IniPath());
    if (c.file) WriteIni(c.file);
    EXPECT_EQ(GetPrivateProfileInt("WINDOW", c.key, 100, "VORLAN.INI"), c.expected);
  }
}

TEST_F(ProfileTest, WritingMakesTheFolderFileSectionAndKeys) {
  ASSERT_EQ(WritePrivateProfileString("WINDOW", "LEFT", "120", "VORLAN.INI"), 1);
  ASSERT_EQ(WritePrivateProfileString("WINDOW", "TOP", "-8", "VORLAN.INI"), 1);
  EXPECT_EQ(ReadIni(), "[WINDOW]\r\nLEFT=120\r\nTOP=-8\r\n");
  // The name matches without regard to case, and the whole line is replaced where it stands, so
  // the new spelling "left" shows and the order stays.
  ASSERT_EQ(WritePrivateProfileString("WINDOW", "left", "7", "VORLAN.INI"), 1);
  EXPECT_EQ(ReadIni(), "[WINDOW]\r\nleft=7\r\nTOP=-8\r\n");
  EXPECT_EQ(GetPrivateProfileInt("WINDOW", "TOP", 100, "VORLAN.INI"), -8);
}

TEST_F(ProfileTest, OtherSectionsAndLinesAreKept) {
  // [DRIVES] holds the drives of a program started without DOS_DRIVES.
  WriteIni("; mine\n[DRIVES]\nC=/home/me/dos\n\n[WINDOW]\nLEFT=1\n\n[LAST]\nY=2\n");
  // The new key goes after the section's last non-blank line, LEFT=1, so the blank line before
  // [LAST] still parts the sections. Every LF comes back as CRLF.
  ASSERT_EQ(WritePrivateProfileString("WINDOW", "TOP", "80", "VORLAN.INI"), 1);
  EXPECT_EQ(ReadIni(),
            "; mine\r\n[DRIVES]\r\nC=/home/me/dos\r\n\r\n[WINDOW]\r\nLEFT=1\r\nTOP=80\r\n\r\n"
            "[LAST]\r\nY=2\r\n");
}

TEST_F(ProfileTest, TheFileIsReplacedNotWrittenThroughALink) {
  std::filesystem::create_directories(base_ + "/config/vorlan");
  std::ofstream(base_ + "/victim") << "keep";
  std::filesystem::create_symlink(base_ + "/victim", IniPath());
  ASSERT_EQ(WritePrivateProfileString("WINDOW", "LEFT", "1", "VORLAN.INI"), 1);
  EXPECT_FALSE(std::filesystem::is_symlink(IniPath()));
  std::ifstream victim(base_ + "/victim");
  std::string text;
  victim >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(ProfileTest, AFailedWriteLeavesNoTemporaryFile) {
  // A folder where the file should be cannot be replaced by a file.
  std::filesystem::create_directories(IniPath());
  EXPECT_EQ(WritePrivateProfileString("WINDOW", "LEFT", "2", "VORLAN.INI"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
  for (auto& entry : std::filesystem::directory_iterator(base_ + "/config/vorlan")) {
    std::string name = entry.path().filename().string();
    EXPECT_EQ(name, "VORLAN.INI") << name << " was left";
  }
}

// A file that is there but cannot be read (here its read fails, EIO) is no empty file:
// it is left as it is, and the write says why it did not happen.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNotWrittenOver) {
  std::filesystem::create_directories(base_ + "/config/vorlan");
  // This opens like a file, but reading from offset 0 asks for an unmapped address, so the failure
  // comes from the read itself.
  std::filesystem::create_symlink("/proc/self/mem", IniPath());
  std::string err;
  EXPECT_EQ(WritePrivateProfileString("WINDOW", "LEFT", "1", "VORLAN.INI", &err), 0);
  EXPECT_EQ(err, "cannot be read, so not written: Input/output error");
  EXPECT_EQ(std::filesystem::read_symlink(IniPath()), "/proc/self/mem");
  EXPECT_EQ(GetPrivateProfileInt("WINDOW", "LEFT", 7, "VORLAN.INI"), 7);
}

TEST_F(ProfileTest, WritersAtTheSameMomentLoseNoKey) {
  constexpr int Writers = 8;
  for (int i = 0; i < Writers; ++i) {
    if (fork() == 0) {
      std::string value = std::to_string(i);
      for (int n = 0; n < 5; ++n) {
        WritePrivateProfileString("WINDOW", "LEFT", value.c_str(), "VORLAN.INI");
        WritePrivateProfileString("WINDOW", "TOP", value.c_str(), "VORLAN.INI");
      }
      // Ends the child here; otherwise it would go on with the fork loop and later run TearDown,
      // deleting the folder the others are using.
      _exit(0);
    }
  }
  for (int i = 0; i < Writers; ++i) wait(nullptr);
  std::string ini = ReadIni();
  // Each child writes LEFT before TOP, so the first write to land creates the section with LEFT on
  // top; later ones replace lines in place.
  EXPECT_EQ(ini.find("[WINDOW]\r\nLEFT="), 0u) << ini;
  EXPECT_NE(ini.find("\r\nTOP="), std::string::npos) << ini;
  // Which child's value stays last is open, so only presence is tested: the values are 0 to 7,
  // never the default -1.
  EXPECT_NE(GetPrivateProfileInt("WINDOW", "LEFT", -1, "VORLAN.INI"), -1);
  EXPECT_NE(GetPrivateProfileInt("WINDOW", "TOP", -1, "VORLAN.INI"), -1);
  EXPECT_FALSE(std::filesystem::exists(base_ + "/config/vorlan/.VORLAN.INI.lock"))
      << "the lock file was left";
}

}  // namespace
}  // namespace win
