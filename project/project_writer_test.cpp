/*
 * Checks the bytes WriteProjectFile produces and what happens to an existing file when a save
 * succeeds or fails. The first tests compare the output with fixed text or read it back through
 * ReadProjectFile and compare the records. The later ones save over an existing file under a file
 * size limit, through links, or in a folder without write permission, then inspect both the
 * contents and the number of directory entries. Limits and user changes are applied in a forked
 * child, so the test process keeps its own limits and rights while it examines the result.
 */
#include "project/project_writer.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dos/last_error.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "project/project_definition.h"
#include "project/project_reader.h"
#include "project/sample_project_file.h"

namespace {

using project::GeneralField;
using project::ProductItem;
using project::ProjectDefinition;
using project::SampleFile;
using project::TargetKind;

// One heading and 7 general lines, one heading and 17 item lines, and the target heading: 27 lines
// in all. Keys are written even when their value is empty. The target heading comes last, so a
// test can append target lines to this text.
const char ClearedFile[] =
    "[Project Define File for ]\r\n-N\r\n-E\r\n-C\r\n-W\r\n-S\r\n-P\r\n-R\r\n"
    "[Command & Tools Define]\r\n+A\r\n+B\r\n+C\r\n+D\r\n+E\r\n+F\r\n+G\r\n+H\r\n+I\r\n+J\r\n"
    "+K\r\n+L\r\n+M\r\n+N\r\n+O\r\n+P\r\n+Q\r\n[Target Files]\r\n";

ProjectDefinition Cleared() {
  ProjectDefinition record;
  project::ClearProject(&record);
  return record;
}

// A record of long values: every field 127 characters with blanks and 8-bit bytes, 200
// targets of 24 characters in every kind.
ProjectDefinition FullRecord() {
  // Starting from a cleared record leaves the byte behind the 127 characters as the terminator.
  ProjectDefinition record = Cleared();
  for (int f = 0; f < project::TextFieldCount; ++f) {
    for (int i = 0; i < 127; ++i) {
      // Blanks fall on i = 0 and i = 126, so a reader or writer that trimmed either end would fail
      // the round trip. The other bytes run from 0xA1 to 0xDC, which are single-byte characters in
      // code page 932, so no pair can be split at the field's end. Adding f makes neighbouring
      // fields differ.
      record.text[f][i] = static_cast<char>(i % 3 == 0 ? ' ' : 0xA1 + (f + i) % 60);
    }
  }
  for (int t = 0; t < project::MaxTargets; ++t) {
    // 3 digits, an underscore and 20 digits make 24 characters, the longest name that fits with
    // its terminator.
    std::snprintf(record.targets[t].name, project::TargetNameSize, "%03d_%020d", t, t);
    record.targets[t].kind = static_cast<unsigned char>(t % 4);
  }
  return record;
}

class ProjectWriter : public testing::Test {
 protected:
  dos::TempDrives drives_{"A"};
};

TEST_F(ProjectWriter, ClearedRecordWrites27Lines) {
  ASSERT_EQ(1, project::WriteProjectFile("A:\\NEW.PRO", Cleared()));
  std::string bytes = drives_.ReadFile("A:\\NEW.PRO");
  EXPECT_EQ(ClearedFile, bytes);
  size_t lines = 0;
  // Steps over both bytes of the line end just found, so it is not counted twice.
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(27u, lines);
}

// Exact equality also fixes the order of keys, the headings and the lines for empty values, which
// comparing records would not reveal.
TEST_F(ProjectWriter, SampleRoundTripsByteForByte) {
  drives_.WriteFile("A:\\PROJ\\SAMPLE.PRO", SampleFile);
  ProjectDefinition record = Cleared();
  ASSERT_EQ(1, project::ReadProjectFile("A:\\PROJ\\SAMPLE.PRO", &record));
  ASSERT_EQ(1, project::WriteProjectFile("A:\\PROJ\\COPY.PRO", record));
  EXPECT_EQ(SampleFile, drives_.ReadFile("A:\\PROJ\\COPY.PRO"));
}

TEST_F(ProjectWriter, FittingRecordsReadBackExactly) {
  ProjectDefinition full = FullRecord();
  ProjectDefinition lastEmpty = FullRecord();
  // The whole name is zeroed, not just its first byte, and the kind is reset from 3 (199 % 4). The
  // writer skips a nameless entry, so any bytes left in it could not come back and the comparison
  // would fail.
  std::memset(lastEmpty.targets[199].name, 0, project::TargetNameSize);
  lastEmpty.targets[199].kind = 0;
  ProjectDefinition one = Cleared();
  std::strcpy(one.item(ProductItem::ProfileEditor), "TALVO.PIF");
  std::strcpy(one.targets[0].name, "X");
  one.targets[0].kind = static_cast<unsigned char>(TargetKind::Other);
  struct Case {
    const char* name;
    ProjectDefinition record;
  } cases[] = {{"cleared", Cleared()},
               {"full", full},
               {"199 targets", lastEmpty},
               {"one item and target", one}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(1, project::WriteProjectFile("A:\\RT.PRO", c.record));
    // A fresh cleared record for each case, because the reader leaves whatever the file does not
    // mention.
    ProjectDefinition back = Cleared();
    ASSERT_EQ(1, project::ReadProjectFile("A:\\RT.PRO", &back));
    EXPECT_EQ(0, std::memcmp(&back, &c.record, sizeof back));
  }
}

TEST_F(ProjectWriter, EveryNamedTargetIsWrittenInOrder) {
  ProjectDefinition record = Cleared();
  const char* names[] = {"A.C", "B.ICO", "C.BMP", "", "E.C"};
  for (int i = 0; i < 5; ++i) {
    std::strcpy(record.targets[i].name, names[i]);
    // The kinds run 0, 1, 2, 0, 1, so E.C is written as "-I" in spite of its extension.
    record.targets[i].kind = static_cast<unsigned char>(i % 3);
  }
  // The last slot, behind a long run of empty ones: the writer has to visit the entire list and
  // not stop at the first gap.
  std::strcpy(record.targets[199].name, "LAST.X");
  record.targets[199].kind = 0x7F;  // an unknown kind writes as Text
  ASSERT_EQ(1, project::WriteProjectFile("A:\\T.PRO", record));
  std::string bytes = drives_.ReadFile("A:\\T.PRO");
  EXPECT_EQ(std::string(ClearedFile) + "-TA.C\r\n-IB.ICO\r\n-BC.BMP\r\n-IE.C\r\n-TLAST.X\r\n",
            bytes);

  // A name cleared in the middle removes only its own entry.
  ProjectDefinition back = Cleared();
  project::ReadProjectFile("A:\\T.PRO", &back);
  // Reading back closes the gaps: E.C moves from index 4 to 3 and LAST.X from 199 to 4.
  const char* expected[] = {"A.C", "B.ICO", "C.BMP", "E.C", "LAST.X", ""};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(expected[i], back.targets[i].name) << i;
}

TEST_F(ProjectWriter, ReplacesALongerFile) {
  // Far longer than the new text, so writing over it without dropping the old tail would leave z's
  // at the end.
  drives_.WriteFile("A:\\OLD.PRO", std::string(20000, 'z'));
  ASSERT_EQ(1, project::WriteProjectFile("A:\\OLD.PRO", Cleared()));
  EXPECT_EQ(ClearedFile, drives_.ReadFile("A:\\OLD.PRO"));
}

TEST_F(ProjectWriter, FolderThatDoesNotExistCreatesNothing) {
  EXPECT_EQ(0, project::WriteProjectFile("A:\\NONE\\NEW.PRO", Cleared()));
  EXPECT_EQ(0, project::WriteProjectFile("Q:\\NEW.PRO", Cleared()));  // absent drive
  struct stat info;
  // The failed save must not have created the missing folder on the host either.
  EXPECT_NE(0, stat(drives_.Host("A:\\NONE").c_str(), &info));
}

// Runs save in a forked child and returns what it returned, or -1 when the child died.
int InChild(const std::function<int()>& save) {
  pid_t child = fork();
  // _exit leaves without running destructors or exit handlers, so the child does not tear down the
  // drives the parent still uses. Only the low 8 bits of the result reach the parent, so save must
  // return a small number.
  if (child == 0) _exit(save());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ProjectWriter, SaveThatRunsOutOfRoomKeepsTheOldFile) {
  struct Case {
    rlim_t fileSizeLimit;
    // The first limit is reached within the general lines, which end at 1072 bytes, and the second
    // among the targets, which begin after 3341. The third leaves ample room and shows that the
    // same save works otherwise.
    int result;
  } cases[] = {{1024, 0}, {4096, 0}, {1 << 20, 1}};  // the full record takes about 9 KiB
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.fileSizeLimit);
    // Put back for each round, in the parent, where no limit applies.
    drives_.WriteFile("A:\\SAMPLE.PRO", SampleFile);
    int result = InChild([&] {
      // A file may not grow past the limit; the write fails with EFBIG, not a signal.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {c.fileSizeLimit, c.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      return project::WriteProjectFile("A:\\SAMPLE.PRO", FullRecord());
    });
    EXPECT_EQ(c.result, result);
    if (c.result == 0) {
      EXPECT_EQ(SampleFile, drives_.ReadFile("A:\\SAMPLE.PRO"));
    } else {
      EXPECT_NE(SampleFile, drives_.ReadFile("A:\\SAMPLE.PRO"));
    }
  }
  EXPECT_EQ(1, dos::EntriesIn(drives_.Root('A')));  // no temporary file left behind
}

TEST_F(ProjectWriter, SaveWritesTheFileTheNameLeadsTo) {
  drives_.WriteFile("A:\\REAL\\SAMPLE.PRO", SampleFile);
  // The link text is relative, so it is resolved from the folder that holds LINK.PRO.
  ASSERT_EQ(symlink("REAL/SAMPLE.PRO", drives_.Host("A:\\LINK.PRO").c_str()), 0);
  ASSERT_EQ(
      link(drives_.Host("A:\\REAL\\SAMPLE.PRO").c_str(), drives_.Host("A:\\HARD.PRO").c_str()), 0);
  for (const char* path : {"A:\\LINK.PRO", "A:\\HARD.PRO"}) {
    SCOPED_TRACE(path);
    ProjectDefinition record = Cleared();
    // path + 3 skips the drive, colon and backslash. The name differs in each round, so the text
    // saved in the first cannot pass for that of the second.
    std::strcpy(record.field(GeneralField::projectName), path + 3);
    ASSERT_EQ(1, project::WriteProjectFile(path, record));
    // Reading through the real name matters for HARD.PRO: simply renaming a new file over that
    // link would part it from REAL\SAMPLE.PRO, which would keep the old text.
    std::string saved = drives_.ReadFile("A:\\REAL\\SAMPLE.PRO");
    EXPECT_EQ(0u, saved.find(std::string("[Project Define File for ") + (path + 3) + "]"));
    EXPECT_EQ(saved, drives_.ReadFile("A:\\LINK.PRO"));
    EXPECT_EQ(saved, drives_.ReadFile("A:\\HARD.PRO"));
  }
  struct stat entry;
  // lstat looks at the link itself; stat would follow it and report a regular file.
  ASSERT_EQ(0, lstat(drives_.Host("A:\\LINK.PRO").c_str(), &entry));
  EXPECT_TRUE(S_ISLNK(entry.st_mode));
  // REAL, LINK.PRO and HARD.PRO, with no temporary beside them.
  EXPECT_EQ(3, dos::EntriesIn(drives_.Root('A')));
}

TEST_F(ProjectWriter, SavePastTheFileSizeLimitFailsWithItsReason) {
  drives_.WriteFile("A:\\SAMPLE.PRO", SampleFile);
  // SIGXFSZ left as it comes: the writer must keep it from ending the program.
  int result = InChild([&] {
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string err;
    if (project::WriteProjectFile("A:\\SAMPLE.PRO", FullRecord(), &err)) return 1;
    // The text the system gives for EFBIG, so the reason must survive the cleanup after the failed
    // write.
    return err == "File too large" ? 0 : 2;
  });
  EXPECT_EQ(0, result) << "1: saved, 2: another reason, -1: ended by a signal";
  EXPECT_EQ(SampleFile, drives_.ReadFile("A:\\SAMPLE.PRO"));
  EXPECT_EQ(1, dos::EntriesIn(drives_.Root('A')));
}

// Saves as a user the folder's modes stop (as root, nobody: the kernel lets root write
// anywhere): 2 when the user cannot reach the folder at all, else what
// WriteProjectFile returned.
int SaveAsNobody(const std::string& hostFolder, const char* path) {
  return InChild([&] {
    // 3 means the change of user failed. It happens in the child because a process that gives up
    // root may be unable to regain it.
    if (!dos::BecomeOrdinaryUser()) return 3;
    // Keeps an unreachable folder apart from a refused save; otherwise a 0 could come from a
    // closed directory higher up.
    if (access(hostFolder.c_str(), R_OK | X_OK) != 0) return 2;
    return project::WriteProjectFile(path, FullRecord()) ? 1 : 0;
  });
}

TEST_F(ProjectWriter, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
  std::string root = drives_.Root('A');
  // Opens the drive's root and the folder above it, so that another user can get through to RO and
  // RW.
  chmod(root.substr(0, root.rfind('/')).c_str(), 0755);
  chmod(root.c_str(), 0755);
  drives_.WriteFile("A:\\RO\\SAMPLE.PRO", SampleFile);
  drives_.WriteFile("A:\\RW\\SAMPLE.PRO", SampleFile);
  // The saving user's own files: what stops the save is the folder alone.
  if (dos::RunAsRoot()) {
    for (const char* file : {"A:\\RO\\SAMPLE.PRO", "A:\\RW\\SAMPLE.PRO"})
      ASSERT_EQ(chown(drives_.Host(file).c_str(), dos::OrdinaryUser, dos::OrdinaryUser), 0);
  }
  // Without write permission on the folder no new file can be created in it or renamed into place,
  // though SAMPLE.PRO itself still belongs to the saving user.
  chmod(drives_.Host("A:\\RO").c_str(), 0555);
  chmod(drives_.Host("A:\\RW").c_str(), 0777);

  EXPECT_EQ(0, SaveAsNobody(drives_.Host("A:\\RO"), "A:\\RO\\SAMPLE.PRO"));
  EXPECT_EQ(SampleFile, drives_.ReadFile("A:\\RO\\SAMPLE.PRO"));
  // The same save where nobody may write does replace the file.
  EXPECT_EQ(1, SaveAsNobody(drives_.Host("A:\\RW"), "A:\\RW\\SAMPLE.PRO"));
  EXPECT_NE(SampleFile, drives_.ReadFile("A:\\RW\\SAMPLE.PRO"));
  // Deleting a file needs write permission on its folder, so the mode is restored before the
  // drives are cleared away.
  chmod(drives_.Host("A:\\RO").c_str(), 0755);
}

}  // namespace
