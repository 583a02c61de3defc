/*
 * Runs DeleteFile and RenameFile against real files on temporary drives, and after refused calls
 * reads the files back, since a return of 0 alone would not show that nothing was lost. The files
 * hold text, so an empty read means that the name is gone.
 */
#include "platform/dos/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos/temp_drives.h"

namespace {

TEST(DeleteFile, NormalFilesOnly) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\BACK\\sample05.lzh", "gen 5");
  drives.WriteFile("A:\\LOCKED.LZH", "kept");
  // DeleteFile looks at the owner's write bit itself; unlink goes by the folder's permissions and
  // would remove this file.
  chmod(drives.Host("A:\\LOCKED.LZH").c_str(), 0444);
  drives.WriteFile("A:\\.hidden", "kept");
  drives.MakeFolder("A:\\FOLDER");

  EXPECT_EQ(1, dos::DeleteFile("A:\\BACK\\SAMPLE05.LZH"));
  EXPECT_EQ("", drives.ReadFile("A:\\BACK\\sample05.lzh"));
  // The first path was deleted just above, so a second delete must find nothing.
  const char* failing[] = {
      "A:\\BACK\\SAMPLE05.LZH", "LOCKED.LZH", ".hidden", "FOLDER", "C:\\X", ""};
  for (const char* path : failing) EXPECT_EQ(0, dos::DeleteFile(path)) << path;
  EXPECT_EQ(0, dos::DeleteFile(nullptr));
  EXPECT_EQ("kept", drives.ReadFile("A:\\LOCKED.LZH"));
  EXPECT_EQ("kept", drives.ReadFile("A:\\.hidden"));
  struct stat info;
  EXPECT_EQ(0, stat(drives.Host("A:\\FOLDER").c_str(), &info));
}

TEST(RenameFile, NeverReplaces) {
  dos::TempDrives drives("AB");
  drives.WriteFile("B:\\BACK\\SAMPLE00.LZH", "gen 0");
  drives.WriteFile("B:\\BACK\\SAMPLE01.LZH", "gen 1");
  drives.WriteFile("B:\\BACK\\sample02.lzh", "gen 2");

  struct Case {
    const char* from;
    const char* to;
  };
  // In the third case the target resolves to SAMPLE00.LZH itself, which exists, so a change of
  // case alone is refused.
  const Case failing[] = {
      {"B:\\BACK\\SAMPLE00.LZH", "B:\\BACK\\SAMPLE01.LZH"},
      {"B:\\BACK\\SAMPLE01.LZH", "B:\\BACK\\SAMPLE02.LZH"},  // exists as sample02.lzh
      {"B:\\BACK\\SAMPLE00.LZH", "B:\\BACK\\sample00.lzh"},  // the same file
      {"B:\\BACK\\MISSING.LZH", "B:\\BACK\\OTHER.LZH"},
      {"B:\\BACK\\SAMPLE00.LZH", "C:\\X.LZH"},
      {"B:\\BACK\\SAMPLE00.LZH", ""},
  };
  for (const Case& c : failing)
    EXPECT_EQ(0, dos::RenameFile(c.from, c.to)) << c.from << " " << c.to;
  EXPECT_EQ(0, dos::RenameFile(nullptr, "X"));
  EXPECT_EQ("gen 0", drives.ReadFile("B:\\BACK\\SAMPLE00.LZH"));
  EXPECT_EQ("gen 1", drives.ReadFile("B:\\BACK\\SAMPLE01.LZH"));
  EXPECT_EQ("gen 2", drives.ReadFile("B:\\BACK\\sample02.lzh"));

  // The source is found whatever its case; no file has the target's letters, so nothing stands in
  // its way.
  EXPECT_EQ(1, dos::RenameFile("b:\\back\\sample01.lzh", "B:\\BACK\\Sample03.LZH"));
  EXPECT_EQ("", drives.ReadFile("B:\\BACK\\SAMPLE01.LZH"));
  EXPECT_EQ("gen 1", drives.ReadFile("B:\\BACK\\Sample03.LZH")) << "the new name as written";
}

}  // namespace
