/*
 * Packs small made-up files into archive images in memory, has Archive::Check verify each image,
 * then decodes it again through a sink and compares names, bytes, times, methods and packed sizes
 * with what went in. ReadData works on the archive that Check accepted, so a failed Check ends the
 * test at once. The last test damages one good image in many ways and expects each copy to be
 * refused with a reason and no members left.
 */
#include "platform/lzh/lzh_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/lzh/archive_writer.h"
#include "platform/lzh/crc16.h"
#include "platform/lzh/test_data.h"

namespace lzh {
namespace {

struct Content {
  std::string name;
  std::string bytes;
};

// Gives every member the same fixed time, which the round-trip test looks for again in the header
// fields.
std::string ImageOf(const std::vector<Content>& contents) {
  std::string image;
  for (const Content& c : contents) {
    std::vector<unsigned char> member = PackMember(c.name, c.bytes, 1700000000);
    image.append(member.begin(), member.end());
  }
  // The end mark: without this byte Check refuses the image, as a case further down shows.
  image.push_back('\0');
  return image;
}

// Every file member's bytes, decoded again through a sink.
class Collect : public MemberSink {
 public:
  // Grows data to reach member i and never shrinks it, so data is indexed like members() even
  // where a member brings no bytes.
  bool Begin(size_t i) override {
    data.resize(std::max(data.size(), i + 1));
    current = i;
    return true;
  }
  bool Write(const char* bytes, size_t size) override {
    data[current].append(bytes, size);
    return true;
  }
  // Called for files only, so ends[i] belongs to member i just as long as every member is a file,
  // as here.
  void End(const std::string& why) override { ends.push_back(why); }
  std::vector<std::string> data;
  std::vector<std::string> ends;
  size_t current = 0;
};

TEST(Crc16, MatchesTheArcCheckValue) {
  EXPECT_EQ(Crc16("123456789", 9), 0xBB3D);
  EXPECT_EQ(Crc16("", 0), 0);
}

TEST(LzhArchive, MembersComeBackByteForByte) {
  struct Case {
    const char* what;
    std::vector<Content> contents;
    const char* method;  // of the first member
    double atMost;       // packed size of the first member over its original size
  };
  std::vector<Content> many;
  // Lengths asked for run from 100 to 7463 bytes (100 + 199 * 37).
  for (int i = 0; i < 200; ++i)
    many.push_back({"FILE" + std::to_string(i) + ".C", SourceText(100 + i * 37, i)});
  const Case cases[] = {
      {"an empty file", {{"EMPTY.TXT", ""}}, "-lh0-", 1.0},
      {"one byte", {{"ONE.BIN", "x"}}, "-lh0-", 1.0},
      {"CR LF text", {{"CRLF.TXT", "first line\r\nsecond line\r\nfirst line\r\n"}}, "-lh5-", 1.0},
      {"1 MiB of random bytes", {{"RANDOM.BIN", RandomBytes(1 << 20, 1)}}, "-lh0-", 1.0},
      {"1 MiB of source text", {{"BIG.C", SourceText(1 << 20, 2)}}, "-lh5-", 0.5},
      {"one repeated byte", {{"SAME.BIN", std::string(300000, 'z')}}, "-lh5-", 0.01},
      {"names in any case and folders",
       {{"MixedCase.c", "mixed\r\n"}, {"lower.h", "lower"}, {"SUB/DEEPER/UP.TXT", "in a folder"}},
       "-lh0-",
       1.0},
      {"200 members", many, "-lh5-", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Archive archive;
    std::string err;
    ASSERT_TRUE(archive.Check(ImageOf(c.contents), &err)) << err;
    ASSERT_EQ(archive.members().size(), c.contents.size());
    Collect collect;
    ASSERT_TRUE(archive.ReadData(&collect, &err)) << err;
    for (size_t i = 0; i < c.contents.size(); ++i) {
      const Member& m = archive.members()[i];
      EXPECT_EQ(m.name, c.contents[i].name);
      // Compared inside EXPECT_TRUE, so a mismatch prints the member's name and not up to 1 MiB of
      // bytes.
      EXPECT_TRUE(collect.data[i] == c.contents[i].bytes) << m.name;
      EXPECT_EQ(collect.ends[i], "") << m.name;
      EXPECT_EQ(m.span.fields.modified, 1700000000u);
    }
    const StoredFields& first = archive.members()[0].span.fields;
    EXPECT_EQ(first.method, c.method);
    // The half byte absorbs rounding without letting a whole extra byte through: an empty file
    // must pack to 0 bytes, and the 300000 repeated ones to at most 3000.
    EXPECT_LE(first.packedSize, c.atMost * c.contents[0].bytes.size() + 0.5);
  }
}

TEST(LzhArchive, HeaderSizesThatEndInAZeroByteArePadded) {
  // The name lengths around a header of 256 bytes: its first byte must never be 0.
  for (size_t length = 220; length < 250; ++length) {
    // Level2Header takes 34 bytes plus the name when there is no folder, so 222 letters make
    // exactly 256, whose low byte is 0; the padding makes it 257 and the first byte 1.
    std::string name(length, 'N');
    Archive archive;
    std::string image = ImageOf({{name, "data"}});
    std::string err;
    ASSERT_TRUE(archive.Check(image, &err)) << length << ": " << err;
    EXPECT_NE(image[0], '\0') << length;
    EXPECT_EQ(archive.members()[0].name, name);
  }
}

TEST(LzhArchive, BrokenArchivesAreNotWhole) {
  std::string whole = ImageOf({{"MAIN.C", SourceText(20000, 3)}, {"MAIN.H", SourceText(3000, 4)}});
  size_t second = 0;
  {
    Archive archive;
    std::string err;
    ASSERT_TRUE(archive.Check(whole, &err)) << err;
    // Members lie back to back, so this is also where MAIN.C's data ends.
    second = archive.members()[1].span.offset;
  }
  std::string flipped = whole;
  flipped[second / 2] ^= 0x20;  // inside MAIN.C's packed data
  std::string flippedHeader = whole;
  // Two length bytes come first, then the method, so offset 3 is its 'l', which becomes 'm'; the
  // header's own CRC no longer fits either.
  flippedHeader[second + 3] ^= 0x01;  // MAIN.H's method
  struct Case {
    const char* what;
    std::string image;
  };
  const Case cases[] = {
      {"an empty file", ""},
      {"junk", "this is no archive at all\r\n"},
      {"only the end mark", std::string(1, '\0')},
      {"cut inside the first header", whole.substr(0, 10)},
      {"cut inside the first member's data", whole.substr(0, second / 2)},
      {"cut between the members", whole.substr(0, second)},
      {"cut inside the last member", whole.substr(0, whole.size() - 10)},
      {"the end mark missing", whole.substr(0, whole.size() - 1)},
      {"a flipped byte in the data", flipped},
      {"a flipped byte in a header", flippedHeader},
      {"junk before the archive", "MZ" + whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Archive archive;
    std::string err;
    EXPECT_FALSE(archive.Check(c.image, &err));
    EXPECT_FALSE(err.empty());
    // Must hold even where MAIN.C was read in full before the damage was met, as with the cut
    // between the members.
    EXPECT_TRUE(archive.members().empty());
  }
}

}  // namespace
}  // namespace lzh
