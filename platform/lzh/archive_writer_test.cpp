/*
 * Packs data and reads it back through the archive's reader, so that encoder, header and decoder
 * are checked against each other. A round trip builds an image in memory from a header, the packed
 * data and a closing zero byte, and OnlyMember checks and decodes it. Tests that write files work
 * in a Folder, whose listing also shows whether temporary files were left. The others compare
 * coding in pieces with coding in one call, and watch the order and overlap of parallel jobs.
 */
#include "platform/lzh/archive_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/lzh/crc16.h"
#include "platform/lzh/lh5_encoder.h"
#include "platform/lzh/lzh_archive.h"
#include "platform/lzh/lzh_header.h"
#include "platform/lzh/parallel_jobs.h"
#include "platform/lzh/test_data.h"

namespace lzh {
namespace {

// Appends whole pieces until size is reached, then cuts the last: 8000 bytes repeated to 2097152
// take 263 copies, 2104000 bytes before the cut. An empty piece would loop forever unless size is
// 0.
std::string Repeated(const std::string& piece, size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += piece;
  bytes.resize(size);
  return bytes;
}

// A temporary folder for one test, removed with all it holds when the object goes.
class Folder {
 public:
  Folder() {
    // mkdtemp writes the real name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/archive_writer_test.XXXXXX";
    path_ = mkdtemp(name);
  }
  ~Folder() {
    std::error_code ignored;  // what cannot be removed stays in /tmp
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string path = path_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    DIR* dir = opendir(path_.c_str());
    // Skips "." and "..", whose second characters are NUL and '.', but keeps a hidden name such as
    // .tmp, so that a leftover of that kind is seen. The order is whatever readdir gives.
    while (struct dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.' || entry->d_name[1] > '.') names.push_back(entry->d_name);
    closedir(dir);
    return names;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The bytes of the one member of image, decoded through the archive's reader; "" and a
// failure when it is not whole.
std::string OnlyMember(const std::string& image, Archive* archive) {
  class Collect : public MemberSink {
   public:
    bool Begin(size_t) override { return true; }
    bool Write(const char* data, size_t size) override {
      bytes.append(data, size);
      return true;
    }
    // Reasons are joined, so ends stays empty only if each End came with an empty one.
    void End(const std::string& why) override { ends += why; }
    std::string bytes, ends;
  } collect;
  std::string err;
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning a
  // string cannot do.
  EXPECT_TRUE(archive->Check(image, &err)) << err;
  EXPECT_EQ(archive->members().size(), 1u);
  EXPECT_TRUE(archive->ReadData(&collect, &err)) << err;
  EXPECT_EQ(collect.ends, "");
  return collect.bytes;
}

TEST(Lh5Encoder, ThePiecesTheInputComesInDoNotChangeTheCoding) {
  const std::string inputs[] = {SourceText(700000, 1), RandomBytes(300000, 2),
                                std::string(5000000, '\0'), Repeated(RandomBytes(8000, 3), 600000)};
  for (const std::string& input : inputs) {
    const unsigned char* data = reinterpret_cast<const unsigned char*>(input.data());
    std::vector<unsigned char> whole = EncodeLh5(data, input.size());
    // The largest piece takes the 300000 random bytes in one Write, and splits 700000 bytes into
    // 300001, 300001 and 99998.
    for (size_t piece : {size_t{1}, size_t{255}, size_t{4097}, size_t{300001}}) {
      Lh5Encoder encoder(input.size());
      std::vector<unsigned char> coded;
      for (size_t at = 0; at < input.size(); at += piece) {
        encoder.Write(data + at, std::min(piece, input.size() - at));
        // Taking the bytes in mid-stream loses nothing: bits that do not yet fill a word wait
        // inside the encoder's BitWriter, not in out().
        coded.insert(coded.end(), encoder.out().begin(), encoder.out().end());
        encoder.out().clear();
      }
      encoder.Finish();
      // Finish sends the remaining codes and the padded last byte, so out() has to be taken once
      // more.
      coded.insert(coded.end(), encoder.out().begin(), encoder.out().end());
      EXPECT_TRUE(coded == whole) << input.size() << " bytes in pieces of " << piece;
    }
  }
}

// A stream longer than its hint said: the tables grow, and it reads back whole.
TEST(Lh5Encoder, AStreamLongerThanItsHintComesBackWhole) {
  std::string input = SourceText(900000, 10);
  const unsigned char* data = reinterpret_cast<const unsigned char*>(input.data());
  Lh5Encoder encoder(100);
  for (size_t at = 0; at < input.size(); at += 999)
    encoder.Write(data + at, std::min<size_t>(999, input.size() - at));
  encoder.Finish();
  HeaderFields fields;
  fields.method = "-lh5-";
  fields.packedSize = encoder.out().size();
  fields.originalSize = input.size();
  // The CRC covers the original bytes, not the coded ones.
  fields.crc = Crc16(data, input.size());
  fields.name = "LONG.C";
  std::vector<unsigned char> image = Level2Header(fields);
  image.insert(image.end(), encoder.out().begin(), encoder.out().end());
  image.push_back(0);
  Archive archive;
  EXPECT_TRUE(OnlyMember(std::string(image.begin(), image.end()), &archive) == input);
}

// A file packed, stored or packed as its first block decides, and read back whole.
TEST(PackFile, StoredOrPackedAsTheFirstBlockDecidesAndNeverLarger) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* method;
    double atMost;  // packed size over the file's size
  };
  const Case cases[] = {
      {"an empty file", "", "-lh0-", 1.0},
      {"one byte", "x", "-lh0-", 1.0},
      {"6 MiB of source text", SourceText(6 << 20, 4), "-lh5-", 0.5},
      {"2 MiB of random bytes", RandomBytes(2 << 20, 5), "-lh0-", 1.0},
      // The first block decides: random bytes first store the whole file.
      {"random bytes, then zeros", RandomBytes(70000, 6) + std::string(3 << 20, '\0'), "-lh0-",
       1.0},
      // Packing went on, but the packed data reached the file's length.
      {"source text, then random bytes", SourceText(10000, 7) + RandomBytes(8 << 20, 8), "-lh0-",
       1.0},
      {"random 8000 bytes over and over", Repeated(RandomBytes(8000, 9), 2 << 20), "-lh5-", 0.02},
      {"20 MiB of zeros", std::string(20 << 20, '\0'), "-lh5-", 0.001},
  };
  // One folder serves all the cases, each writing FILE.BIN anew, so the listing after the loop
  // must hold that single name.
  Folder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackedMember member(folder.path());
    std::string why;
    ASSERT_TRUE(
        PackFile(folder.Write("FILE.BIN", c.bytes), "SUB/FILE.BIN", 1700000000, &member, &why))
        << why;
    // A memory file gives CopyTo a real descriptor without adding an entry to the folder.
    int image = memfd_create("image", 0);
    ASSERT_GE(image, 0);
    ASSERT_EQ(write(image, member.header.data(), member.header.size()),
              static_cast<ssize_t>(member.header.size()));
    ASSERT_TRUE(member.data.CopyTo(image, &why)) << why;
    // Writes the literal's terminating NUL, the zero byte that ends an archive.
    ASSERT_EQ(write(image, "", 1), 1);
    // The offset now stands behind the last byte written, so it is the size of the image; pread
    // then reads from 0 regardless of it.
    std::string bytes(lseek(image, 0, SEEK_CUR), '\0');
    ASSERT_EQ(pread(image, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    close(image);
    Archive archive;
    EXPECT_TRUE(OnlyMember(bytes, &archive) == c.bytes);
    ASSERT_EQ(archive.members().size(), 1u);
    const Member& m = archive.members()[0];
    EXPECT_EQ(m.name, "SUB/FILE.BIN");
    EXPECT_EQ(m.span.fields.method, c.method);
    // The half byte absorbs rounding of the product: 20 MiB of zeros may take 20972 bytes, while a
    // ratio of 1.0 still allows no byte more than the file has.
    EXPECT_LE(m.span.fields.packedSize, c.atMost * c.bytes.size() + 0.5);
    EXPECT_EQ(m.span.fields.modified, 1700000000u);
  }
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"FILE.BIN"}) << "a spill file was left";
}

TEST(NewFile, OnlyAFinishedFileTakesThePlaceOfTheOld) {
  Folder folder;
  std::string path = folder.Write("A.LZH", "old");
  std::string err;
  {
    // Goes out of scope without Finish, so its destructor must clear away the half-written file.
    NewFile file;
    ASSERT_TRUE(file.Open(path, Replacing(), &err)) << err;
    ASSERT_TRUE(file.Write("half", 4, &err)) << err;
  }
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"A.LZH"});
  NewFile file;
  ASSERT_TRUE(file.Open(path, Replacing(), &err)) << err;
  ASSERT_TRUE(file.Write("new", 3, &err)) << err;
  ASSERT_TRUE(file.Finish(&err)) << err;
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, &bytes, &err)) << err;
  EXPECT_EQ(bytes, "new");
  // file is still in scope here, so Finish itself must have left no second name behind.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"A.LZH"});
}

TEST(RunInOrder, FinishesInOrderWithFewJobsAhead) {
  for (size_t ahead : {size_t{1}, size_t{3}, size_t{8}}) {
    std::atomic<size_t> started{0}, finished{0}, mostAhead{0};
    std::vector<size_t> order;
    RunInOrder(
        50, ahead,
        [&](size_t i) {
          // Counts this job and those started before it whose finish call has not run, including
          // jobs already done and waiting for their turn.
          size_t now = ++started - finished;
          // Raises mostAhead to now without a lock. A failed exchange reloads seen: with now 3 and
          // seen 2, another thread storing 3 makes seen 3 and ends the loop.
          for (size_t seen = mostAhead; now > seen && !mostAhead.compare_exchange_weak(seen, now);)
            ;
          if (i % 7 == 0) usleep(2000);  // some jobs take longer, the others run ahead
        },
        [&](size_t i) {
          // order has no lock, so this relies on RunInOrder not running two finish calls at once.
          order.push_back(i);
          ++finished;
        });
    ASSERT_EQ(order.size(), 50u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    EXPECT_LE(mostAhead, ahead) << "ahead " << ahead;
  }
}

}  // namespace
}  // namespace lzh
