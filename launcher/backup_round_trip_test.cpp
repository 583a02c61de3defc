// Back Up and Repair as a user meets them: the real program start runs the backup
// script through doscmd, and lharc packs and unpacks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/backup_commands.h"
#include "launcher/backup_script.h"
#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "launcher/real_session.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/exec/program_start.h"

namespace launcher {
namespace {

// SAMPLE.LZH must not be among these names: the script makes its work archive under that name in
// the same folder, and the tests take its disappearance as the sign that the script is done.
const std::vector<std::string> twelve = {"WINMAIN.C",   "WINMAIN.H", "DIALOGS.C",  "DIALOGS.H",
                                         "RESOURCE.H",  "SAMPLE.RC", "SAMPLE.DEF", "SAMPLE.ICO",
                                         "TOOLBAR.BMP", "MAKEFILE",  "README.TXT", "HELP.TXT"};

class BackupRoundTrip : public ::testing::Test, protected WindowOfDoubles {
 protected:
  void SetUp() override {
    ResetLauncherState();
    window.programStart = &realStart_;
  }

  // Loads a project file as Read Project does and writes its backup script.
  void Load(const char* path) {
    std::snprintf(launcherState.projectPath, sizeof launcherState.projectPath, "%s", path);
    std::string err;
    ASSERT_TRUE(LoadProject(&err)) << err << path;
    launcherState.projectLoaded = 1;
    ASSERT_EQ(WriteBackupScript(), 1);
  }

  // Back Up, then wait until the script has copied the new generation 00 and deleted
  // the work archive, as a user waits for the DOS box to close.
  void BackUpAndWait(const std::string& work, const std::string& newest) {
    OnBackUp(window);
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    // Both conditions are needed. OnBackUp has moved an older generation 00 away before the start,
    // so a file under that name is the new one, but it may still be growing while COPY runs. The
    // work archive is deleted only after the copy, so its absence shows that the copy is complete.
    ASSERT_TRUE(WaitFor([&] { return Exists(newest) && !Exists(work + "/SAMPLE.LZH"); }))
        << "the backup script did not finish: " << newest;
  }

  std::string Lharc() { return dos::ProgramFolder() + "/lharc"; }

  std::string Listing(const std::string& archive) {
    return RunShell("'" + Lharc() + "' l '" + archive + "'");
  }

  // Unpacks into a folder beside the archive, such as SAMPLE00.LZH.out, and not into the work
  // folder, so the targets stay as they are. That folder is emptied first, or a file from an
  // earlier call could pass for a member of this archive. The output of lharc is discarded, so a
  // failure shows only in the contents returned.
  std::string Unpacked(const std::string& archive, const std::string& name) {
    std::string folder = archive + ".out";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RunShell("cd '" + folder + "' && '" + Lharc() + "' x '" + archive + "' >/dev/null 2>&1");
    return ReadHost(folder + "/" + name);
  }

  // Members are built in the order of declaration and destroyed in reverse, so the session
  // environment is there before the program start and outlasts it.
  SessionEnvironment session_;
  win::PosixProgramStart realStart_;
};

// The worked example's twelve targets on A:\WORK, the archives in B:\BACKUP.
class TwelveTargets : public BackupRoundTrip {
 protected:
  // The base SetUp has to come first because it resets launcherState, and Load last because it
  // reads the project file written here.
  void SetUp() override {
    BackupRoundTrip::SetUp();
    drives_.MakeFolder("B:\\BACKUP");
    // Each file contains its own name, so a restore that mixed up two members would be noticed.
    for (const std::string& name : twelve) WriteTarget(name, "first " + name + "\r\n");
    // No backup command is given, so Back Up runs the script that Load writes.
    drives_.WriteFile("A:\\SAMPLE.PRO",
                      "[Project Define File for SAMPLE]\r\n-NSAMPLE\r\n-WA:\\WORK\r\n"
                      "-PB:\\BACKUP\r\n+ALHARC A\r\n+QLHARC X\r\n" +
                          TargetLines());
    Load("A:\\SAMPLE.PRO");
  }

  // Kept apart from SetUp so that a test can write a second project file with another repair tool
  // and the same targets.
  std::string TargetLines() {
    std::string lines = "[Target Files]\r\n";
    for (const std::string& name : twelve) lines += "-T" + name + "\r\n";
    return lines;
  }

  void WriteTarget(const std::string& name, const std::string& bytes) {
    drives_.WriteFile(("A:\\WORK\\" + name).c_str(), bytes);
  }

  // Gives the host path, for Exists, Unpacked and plain file access. The DOS form of the same
  // archive would be B:\BACKUP\SAMPLE00.LZH.
  std::string Archive(int g) {
    char name[32];
    std::snprintf(name, sizeof name, "/BACKUP/SAMPLE%02d.LZH", g);
    return drives_.Root('B') + name;
  }

  std::string Work() { return drives_.Root('A') + "/WORK"; }

  dos::TempDrives drives_{"AB"};
};

TEST_F(TwelveTargets, BackUpArchivesEveryTarget) {
  BackUpAndWait(Work(), Archive(0));
  std::string listing = Listing(Archive(0));
  // The blank before the name and the line end after it make the whole name match, not a part of a
  // longer one.
  for (const std::string& name : twelve)
    EXPECT_NE(listing.find(" " + name + "\n"), std::string::npos) << name << " in\n" << listing;
  EXPECT_NE(listing.find(" 12 files"), std::string::npos) << listing;
  EXPECT_EQ(Unpacked(Archive(0), "SAMPLE.ICO"), "first SAMPLE.ICO\r\n");
}

// After the rounds 0 to 6, generation g holds round 6 - g: 00 has round 6 and 05 has round 1.
// Round 0 reached 05 in round 5 and was deleted by the Back Up of round 6.
TEST_F(TwelveTargets, SevenBackUpsKeepSixGenerationsAndRepair1RestoresTheSecondNewest) {
  std::vector<std::string> helpAt;  // HELP.TXT as each Back Up found it
  for (int round = 0; round < 7; ++round) {
    std::string help = "HELP.TXT of round " + std::to_string(round) + "\r\n";
    WriteTarget("HELP.TXT", help);
    helpAt.push_back(help);
    BackUpAndWait(Work(), Archive(0));
  }
  for (int g = 0; g <= 5; ++g)
    EXPECT_EQ(Unpacked(Archive(g), "HELP.TXT"), helpAt[6 - g]) << "generation " << g;
  EXPECT_FALSE(Exists(Archive(6)));
  EXPECT_FALSE(Exists(Work() + "/SAMPLE.LZH"));

  std::vector<std::string> generation1;  // the targets as the sixth Back Up found them
  for (const std::string& name : twelve)
    generation1.push_back(name == "HELP.TXT" ? helpAt[5] : "first " + name + "\r\n");
  // Both files now differ from generation 01, so the comparison below can succeed only after the
  // tool has unpacked them.
  WriteTarget("HELP.TXT", "changed after the last backup\r\n");
  WriteTarget("WINMAIN.C", "changed too\r\n");

  OnRepair1(window);
  ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
  // Repair returns once the tool is started, while the targets are still deleted or only partly
  // written. The condition therefore holds only when all of them have their full contents again.
  ASSERT_TRUE(WaitFor([&] {
    for (size_t i = 0; i < twelve.size(); ++i)
      if (drives_.ReadFile(("A:\\WORK\\" + twelve[i]).c_str()) != generation1[i]) return false;
    return true;
  })) << "the repair tool did not restore generation 01";
  EXPECT_TRUE(Exists(Archive(1)));  // the archive stays for another attempt
}

TEST_F(BackupRoundTrip, ABackupFolderGivenAsALinuxPathBacksUpAndRepairs) {
  dos::TempDrives drives("A");
  std::string backup = drives.Root('A') + "/bk";  // named by its Linux path
  drives.MakeFolder("A:\\BK");
  // The folder is made through the drive in upper case and then renamed, so that the Linux path in
  // the project file has exactly the lower-case spelling found on disk.
  std::filesystem::rename(drives.Root('A') + "/BK", backup);
  drives.WriteFile("A:\\WORK\\MAIN.C", "first\r\n");
  drives.WriteFile("A:\\SAMPLE.PRO", "-NSAMPLE\r\n-WA:\\WORK\r\n-P" + backup +
                                         "\r\n+ALHARC A\r\n+QLHARC X\r\n[Target Files]\r\n"
                                         "-TMAIN.C\r\n");
  Load("A:\\SAMPLE.PRO");
  std::string work = drives.Root('A') + "/WORK";
  BackUpAndWait(work, backup + "/SAMPLE00.LZH");
  drives.WriteFile("A:\\WORK\\MAIN.C", "second\r\n");
  // The second Back Up moves the archive holding "first" to generation 01, and this is the one
  // Repair1 has to bring back, not the newer "second".
  BackUpAndWait(work, backup + "/SAMPLE00.LZH");
  EXPECT_TRUE(Exists(backup + "/SAMPLE01.LZH")) << "generation 00 was not moved up";
  drives.WriteFile("A:\\WORK\\MAIN.C", "changed\r\n");
  OnRepair1(window);
  ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
  EXPECT_TRUE(WaitFor([&] { return drives.ReadFile("A:\\WORK\\MAIN.C") == "first\r\n"; }))
      << "Repair1 did not restore generation 01 from " << backup;
}

// No Back Up has run, so the backup folder is empty and the Repair has to end before the deleting.
TEST_F(TwelveTargets, RepairOfAMissingGenerationKeepsTheTargets) {
  OnRepair3(window);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "No back up file[3]");
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\HELP.TXT"), "first HELP.TXT\r\n");
}

// A generation 00 cut short, or junk under its name: Repair deletes nothing.
TEST_F(TwelveTargets, RepairFromABrokenArchiveKeepsTheTargets) {
  BackUpAndWait(Work(), Archive(0));
  std::string whole = ReadHost(Archive(0));
  WriteTarget("HELP.TXT", "changed after the backup\r\n");
  // The first half of a real archive begins like a good one and fails only further on, while the
  // junk is wrong from its first byte. Both come from the copy in memory, because the loop
  // overwrites the file.
  for (const std::string& broken : {whole.substr(0, whole.size() / 2), std::string("junk\r\n")}) {
    SCOPED_TRACE(broken.size());
    {
      FILE* file = std::fopen(Archive(0).c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(broken.data(), 1, broken.size(), file);
      // Closing the file writes out its buffered bytes; the Repair below must find them on disk.
      std::fclose(file);
    }
    boxes.boxes.clear();
    OnRepair(window);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Broken back up file[0]");
    for (const std::string& name : twelve) EXPECT_TRUE(Exists(Work() + "/" + name)) << name;
    EXPECT_EQ(drives_.ReadFile("A:\\WORK\\HELP.TXT"), "changed after the backup\r\n");
  }
}

// A repair tool that the kernel cannot run (executable, but no ELF program and no "#!"
// line): Repair shows the start error and deletes no target.
TEST_F(TwelveTargets, ARepairToolThatCannotRunDeletesNothing) {
  // A whole generation 00 has to exist first. Otherwise Repair would stop at the missing archive
  // and not get as far as the tool.
  BackUpAndWait(Work(), Archive(0));
  drives_.WriteFile("A:\\WORK\\BROKEN", "no interpreter line\n");
  // With execute permission set, the refusal can come only from the file's contents.
  ASSERT_EQ(chmod(drives_.Host("A:\\WORK\\BROKEN").c_str(), 0755), 0);
  drives_.WriteFile(
      "A:\\SAMPLE.PRO",
      "-NSAMPLE\r\n-WA:\\WORK\r\n-PB:\\BACKUP\r\n+ALHARC A\r\n+QBROKEN X\r\n" + TargetLines());
  // Loading again replaces the repair tool in launcherState. BROKEN has no folder in its name and
  // lies in the work folder, which Repair enters before it checks the start.
  Load("A:\\SAMPLE.PRO");
  OnRepair(window);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Execute Error[11]");
  for (const std::string& name : twelve) EXPECT_TRUE(Exists(Work() + "/" + name)) << name;
}

// A target whose name holds a blank is cut in two on the archive line, so the archive
// lacks it: Repair restores the others and leaves it in place.
TEST_F(BackupRoundTrip, RepairKeepsATargetTheArchiveLacks) {
  dos::TempDrives drives("AB");
  drives.MakeFolder("B:\\BACKUP");
  drives.WriteFile("A:\\WORK\\MAIN.C", "backed up\r\n");
  drives.WriteFile("A:\\WORK\\MY FILE.TXT", "only here\r\n");
  drives.WriteFile("A:\\SAMPLE.PRO",
                   "-NSAMPLE\r\n-WA:\\WORK\r\n-PB:\\BACKUP\r\n+ALHARC A\r\n+QLHARC X\r\n"
                   "-TMAIN.C\r\n-TMY FILE.TXT\r\n");
  Load("A:\\SAMPLE.PRO");
  std::string work = drives.Root('A') + "/WORK";
  BackUpAndWait(work, drives.Root('B') + "/BACKUP/SAMPLE00.LZH");
  // Without this change MAIN.C would already equal its backed-up contents, and the wait below
  // could succeed without any restore.
  drives.WriteFile("A:\\WORK\\MAIN.C", "changed\r\n");

  OnRepair(window);
  ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
  ASSERT_TRUE(WaitFor([&] { return ReadHost(work + "/MAIN.C") == "backed up\r\n"; }))
      << "MAIN.C was not restored";
  EXPECT_EQ(ReadHost(work + "/MY FILE.TXT"), "only here\r\n");
}

// A PC-9801 project: its file, targets and folders named in code page 932 (bytes from the
// cp932 codec), the Linux names in UTF-8. Back Up stores the code page bytes (as lhasa
// lists them too); Repair brings the damaged targets back under their Linux names.
TEST_F(BackupRoundTrip, JapaneseNamesBackUpAndRepair) {
  dos::TempDrives drives("AB");
  const std::string work = "\x8D\xEC\x8B\xC6", backup = "\x95\xDB\x91\xB6";  // 作業, 保存
  const std::string source = "\x83\x5C\x81\x5B\x83\x58.C";                   // ソース.C
  const std::string hyo = "\x95\x5C.H", kana = "\xC3\xBD\xC4.TXT";           // 表.H, ﾃｽﾄ.TXT
  drives.MakeFolder("B:\\保存");
  drives.WriteFile("A:\\作業\\ソース.C", "source\r\n");
  drives.WriteFile("A:\\作業\\表.H", "header\r\n");
  drives.WriteFile("A:\\作業\\ﾃｽﾄ.TXT", "text\r\n");
  drives.WriteFile("A:\\SAMPLE.PRO", "-NSAMPLE\r\n-WA:\\" + work + "\r\n-PB:\\" + backup +
                                         "\r\n+ALHARC A\r\n+QLHARC X\r\n[Target Files]\r\n-T" +
                                         source + "\r\n-T" + hyo + "\r\n-T" + kana + "\r\n");
  Load("A:\\SAMPLE.PRO");
  std::string here = drives.Root('A') + "/作業", archive = drives.Root('B') + "/保存/SAMPLE00.LZH";
  BackUpAndWait(here, archive);

  std::string bytes = ReadHost(archive);
  for (const std::string& name : {source, hyo, kana})
    EXPECT_NE(bytes.find("\x01" + name), std::string::npos) << "stored as code page 932";
  // lhasa shows a byte above 0x7F as "?" and an MS-DOS name in lower case, trail bytes
  // too: "?\\?[?x.c" is ソース.C's 83 5C 81 5B 83 58 2E 43.
  std::string lhasa = RunShell("lhasa l '" + archive + "'");
  for (const std::string& name : {source, hyo, kana}) {
    std::string shown;
    for (char c : name)
      shown += static_cast<unsigned char>(c) > 0x7F ? '?' : static_cast<char>(std::tolower(c));
    EXPECT_NE(lhasa.find(" " + shown + "\n"), std::string::npos) << shown << " in\n" << lhasa;
  }

  drives.WriteFile("A:\\作業\\ソース.C", "damaged\r\n");
  std::filesystem::remove(here + "/表.H");
  OnRepair(window);
  ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
  ASSERT_TRUE(WaitFor([&] {
    return ReadHost(here + "/ソース.C") == "source\r\n" && ReadHost(here + "/表.H") == "header\r\n";
  })) << "Repair did not restore ソース.C and 表.H";
  EXPECT_EQ(ReadHost(here + "/ﾃｽﾄ.TXT"), "text\r\n");
}

// The sample project of examples/sample, copied to a drive C: as its README says.
TEST_F(BackupRoundTrip, TheSampleProjectBacksUpAndRestores) {
  dos::TempDrives drives("C");
  const char* source = std::getenv("VORLAN_SOURCE");
  // The variable has to name the root of the source tree. The check stops the test before a null
  // pointer is turned into a string.
  ASSERT_NE(source, nullptr);
  // The test works on a copy, because it makes archives and deletes targets and the examples
  // folder must stay as it is.
  std::filesystem::copy(std::string(source) + "/examples/sample", drives.Root('C'),
                        std::filesystem::copy_options::recursive);
  Load("C:\\SAMPLE.PRO");
  // With no targets the loops below would check nothing and the test would pass without proof.
  ASSERT_GT(launcherState.targetCount, 0);
  std::string work = drives.Root('C') + "/WORK";
  std::string newest = drives.Root('C') + "/BACKUP/SAMPLE00.LZH";
  std::vector<std::string> contents;
  for (int i = 0; i < launcherState.targetCount; ++i)
    contents.push_back(ReadHost(work + "/" + launcherState.project.targets[i].name));

  BackUpAndWait(work, newest);
  std::string listing = Listing(newest);
  for (int i = 0; i < launcherState.targetCount; ++i)
    EXPECT_NE(listing.find(std::string(" ") + launcherState.project.targets[i].name + "\n"),
              std::string::npos)
        << launcherState.project.targets[i].name;

  // The targets are removed by hand here, so this Repair has none left to delete and shows that
  // files already lost come back from the archive alone.
  for (int i = 0; i < launcherState.targetCount; ++i)
    std::filesystem::remove(work + "/" + launcherState.project.targets[i].name);
  OnRepair(window);
  ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
  ASSERT_TRUE(WaitFor([&] {
    for (int i = 0; i < launcherState.targetCount; ++i)
      if (ReadHost(work + "/" + launcherState.project.targets[i].name) != contents[i]) return false;
    return true;
  })) << "the sample's targets were not restored";
}

// Generated work folders: linked subfolders (inside the drive, on another mapped drive,
// through a chain of two, or leading out of every drive), case twins, read-only targets,
// folders four deep and names of every 8.3 length. After Back Up, every target is changed;
// Repair then brings every one back byte for byte, or refuses and deletes nothing.
class GeneratedLayouts : public BackupRoundTrip {
 protected:
  struct Layout {
    std::string link;  // where SRC leads: "" for a plain folder, else a host path
    bool comesBack = true;
    std::vector<std::string> targets;  // DOS names below A:\WORK
  };

  Layout Generate(unsigned seed, const std::string& outside) {
    Layout layout;
    unsigned state = seed * 2654435761u + 1;
    auto next = [&state](unsigned n) {
      state = state * 1103515245u + 12345u;
      return (state >> 16) % n;
    };
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    auto word = [&](size_t length) {
      std::string w;
      while (w.size() < length) w += letters[next(static_cast<unsigned>(letters.size()))];
      return w;
    };
    switch (seed % 5) {
      case 0:
        layout.link = "../shared/src";
        break;  // inside the drive
      case 1:
        layout.link = drives_.Root('B') + "/lib";
        break;  // another mapped drive
      case 2:
        layout.link = "../chain";
        break;  // a link to a link
      case 3:
        layout.link = outside;
        layout.comesBack = false;
        break;
      default:
        break;  // a plain folder
    }
    for (size_t base = 1; base <= 8; ++base) {
      std::string name = word(base);
      size_t ext = next(4);
      if (ext > 0) name += "." + word(ext);
      const char* folders[] = {"", "SRC\\", "D\\E\\E\\P\\"};
      layout.targets.push_back(folders[next(3)] + name);
    }
    layout.targets.push_back("SRC\\MAIN.C");  // the fixed row: sources in linked SRC
    layout.targets.push_back("TWIN.TXT");     // and its twin in another case
    layout.targets.push_back("twin.txt");
    return layout;
  }

  void MakeFolders(const Layout& layout) {
    drives_.MakeFolder("A:\\WORK\\D\\E\\E\\P");  // targets hold 24 characters
    drives_.MakeFolder("A:\\shared\\src");
    drives_.MakeFolder("B:\\lib");
    ASSERT_EQ(symlink("shared/src", (drives_.Root('A') + "/chain").c_str()), 0);
    if (layout.link.empty())
      drives_.MakeFolder("A:\\WORK\\SRC");
    else
      ASSERT_EQ(symlink(layout.link.c_str(), (Work() + "/SRC").c_str()), 0);
  }

  std::string Work() { return drives_.Root('A') + "/WORK"; }
  std::string Archive(int g) {
    char name[32];
    std::snprintf(name, sizeof name, "/BACKUP/SAMPLE%02d.LZH", g);
    return drives_.Root('B') + name;
  }

  dos::TempDrives drives_{"AB"};
};

TEST_F(GeneratedLayouts, EveryTargetComesBackOrRepairDeletesNothing) {
  char outside[] = "/tmp/vorlan-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outside), nullptr);
  drives_.MakeFolder("B:\\BACKUP");
  for (unsigned seed = 0; seed < 10; ++seed) {
    SCOPED_TRACE("layout " + std::to_string(seed));
    Layout layout = Generate(seed, outside);
    MakeFolders(layout);
    std::string lines =
        "-NSAMPLE\r\n-WA:\\WORK\r\n-PB:\\BACKUP\r\n+ALHARC A\r\n+QLHARC X\r\n"
        "[Target Files]\r\n";
    std::vector<std::string> bytes;
    for (size_t i = 0; i < layout.targets.size(); ++i) {
      lines += "-T" + layout.targets[i] + "\r\n";
      bytes.push_back(layout.targets[i] + " of layout " + std::to_string(seed) + "\r\n" +
                      std::string(i * 97, static_cast<char>(i * 37)));
      drives_.WriteFile(("A:\\WORK\\" + layout.targets[i]).c_str(), bytes.back());
    }
    std::string readOnly = drives_.Host(("A:\\WORK\\" + layout.targets[seed % 8]).c_str());
    drives_.WriteFile("A:\\SAMPLE.PRO", lines);
    Load("A:\\SAMPLE.PRO");
    boxes.boxes.clear();
    BackUpAndWait(Work(), drives_.Root('B') + "/BACKUP/SAMPLE00.LZH");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    for (const std::string& target : layout.targets)
      drives_.WriteFile(("A:\\WORK\\" + target).c_str(), "changed");
    OnRepair(window);
    auto restored = [&] {
      for (size_t i = 0; i < layout.targets.size(); ++i)
        if (drives_.ReadFile(("A:\\WORK\\" + layout.targets[i]).c_str()) != bytes[i]) return false;
      return true;
    };
    if (layout.comesBack) {
      ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
      EXPECT_TRUE(WaitFor(restored)) << "not every target came back";
    } else {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, "Broken back up file[0]");
      for (const std::string& target : layout.targets)
        EXPECT_EQ(drives_.ReadFile(("A:\\WORK\\" + target).c_str()), "changed") << target;
    }
    // A fresh work folder and backup for the next layout.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    dos::ChangeFolder("A:\\");
    for (const char* folder : {"/WORK", "/shared", "/chain"})
      std::filesystem::remove_all(drives_.Root('A') + folder);
    std::filesystem::remove_all(drives_.Root('B') + "/lib");
    for (int g = 0; g <= 5; ++g) std::filesystem::remove(Archive(g));
    std::filesystem::remove_all(outside);
    ASSERT_EQ(mkdir(outside, 0700), 0);
  }
  std::filesystem::remove_all(outside);
}

}  // namespace
}  // namespace launcher
