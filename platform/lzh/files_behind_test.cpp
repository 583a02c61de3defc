// Files made behind the decoding: each with its bytes and time, told in the order handed
// over; one that cannot be made is told with its reason and leaves nothing.
#include "platform/lzh/files_behind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/lzh/temporaries.h"
#include "platform/lzh/test_data.h"

namespace lzh {
namespace {

// One call of Done, kept so that the test can check it after the writing thread has moved on.
struct Told {
  uint32_t tag, count;
  std::string why;
};

// Returns an empty string for a file that cannot be opened, so a missing file looks like an empty
// one; callers that care must check separately.
std::string Read(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY);
  char piece[65536];
  for (ssize_t n; fd >= 0 && (n = read(fd, piece, sizeof piece)) > 0;)
    bytes.append(piece, static_cast<size_t>(n));
  if (fd >= 0) close(fd);
  return bytes;
}

class FilesBehindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/files-behind-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::shared_ptr<const HeldFolder> Held(const std::string& path) {
    // The HeldFolder owns the descriptor and closes it when the last shared pointer, the test's or
    // a job's, goes.
    return std::make_shared<HeldFolder>(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  std::string folder_;
};

TEST_F(FilesBehindTest, EachFileComesWithItsBytesAndTimeInTheOrderHandedOver) {
  // Sizes around the queue's bound, so that handing over waits for the writing.
  const size_t sizes[] = {0, 1, 4096, FilesBehind::Largest, 70000, 3, FilesBehind::Largest};
  std::vector<std::string> bytes;
  // Declared before the FilesBehind whose thread appends to it, so it outlives that thread. No
  // lock is needed, as it is read only after Wait.
  std::vector<Told> told;
  {
    FilesBehind behind([&](uint32_t tag, uint32_t count, const std::string& why) {
      told.push_back({tag, count, why});
    });
    auto held = Held(folder_);
    for (uint32_t i = 0; i < std::size(sizes); ++i) {
      bytes.push_back(RandomBytes(sizes[i], i));
      // The 262144 bytes of file 3 exceed the bound alone, so this call blocks until files 0 to 2
      // are written; file 4 then waits for file 3.
      behind.Add(held, "F" + std::to_string(i) + ".BIN", bytes.back(), 1600000000 + i, i);
    }
    behind.Wait();
    ASSERT_EQ(told.size(), std::size(sizes));
  }
  for (uint32_t i = 0; i < told.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(told[i].tag, i);
    EXPECT_EQ(told[i].why, "");
    std::string path =
        folder_ + "/" + TemporaryNameWith("F" + std::to_string(i) + ".BIN", told[i].count);
    // Compared inside EXPECT_TRUE so that a mismatch does not print up to 256 KiB of random bytes.
    EXPECT_TRUE(Read(path) == bytes[i]);
    struct stat st;
    // Also catches a missing file 0, whose expected bytes are empty and would match a failed Read.
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Times one second apart show a stamp that went to the wrong file.
    EXPECT_EQ(st.st_mtime, 1600000000 + i);
  }
}

TEST_F(FilesBehindTest, AFileThatCannotBeMadeIsToldAndLeavesNothing) {
  std::string gone = folder_ + "/GONE";
  ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
  std::vector<Told> told;
  FilesBehind behind([&](uint32_t tag, uint32_t count, const std::string& why) {
    told.push_back({tag, count, why});
  });
  auto held = Held(gone);
  ASSERT_EQ(rmdir(gone.c_str()), 0);  // open, but nothing can be made in it
  behind.Add(held, "LOST.TXT", "lost", 0, 7);
  // A second job after the failing one shows that the thread carries on and keeps the order.
  behind.Add(Held(folder_), "KEPT.TXT", "kept", 0, 8);
  behind.Wait();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].tag, 7u);
  EXPECT_NE(told[0].why, "");
  EXPECT_EQ(told[1].why, "");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    left.push_back(entry.path().filename());
  // Exactly one entry: GONE was removed above, and the failed job left no temporary here either.
  EXPECT_EQ(left, std::vector<std::string>{TemporaryNameWith("KEPT.TXT", told[1].count)});
}

}  // namespace
}  // namespace lzh
