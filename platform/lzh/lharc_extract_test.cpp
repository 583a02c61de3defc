// Extraction as lharc does it: archives of other tools built here from their bytes, and
// crafted archives and folders for the rules that keep extraction in its folder.
#include "platform/lzh/lharc_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/temp_drives.h"
#include "platform/lzh/archive_writer.h"
#include "platform/lzh/crc16.h"
#include "platform/lzh/lharc_command.h"

namespace lzh {
namespace {

using Bytes = std::string;

// Low byte first, as LZH headers store numbers: 0x1234 gives 0x34, 0x12. Put32 builds on it.
void Put16(Bytes& b, unsigned v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// -lh1- as LHarc 1.x wrote it, literals only: the adaptive Huffman code of 314 symbols.
class Lh1Literals {
 public:
  // Builds a tree with 314 leaves of weight 1, then for each byte sends its path and updates the
  // tree, as a decoder does after each symbol. Use a new object per text, since out_ is not
  // cleared.
  Bytes Encode(const Bytes& text) {
    // son_ values from T up mark leaves: T + i is symbol i. Nodes 0 to 313 are the leaves, and
    // nodes 314 to 626 each join the next pair, so node 314 has weight 2 and son 0.
    for (int i = 0; i < NChar; ++i) freq_[i] = 1, son_[i] = i + T, parent_[i + T] = i;
    for (int i = 0, j = NChar; j <= R; i += 2, ++j)
      freq_[j] = freq_[i] + freq_[i + 1], son_[j] = i, parent_[i] = parent_[i + 1] = j;
    // A count above every real one: Update's search for a heavier node stops here at the latest,
    // as long as the text keeps the counts below 0xFFFF.
    freq_[T] = 0xFFFF;
    parent_[R] = 0;
    for (unsigned char c : text) {
      std::vector<int> path;
      // Sons come in pairs with the first at an even index, so a node's lowest bit tells which
      // branch leads to it. The walk goes from leaf to root, hence the bits are sent in reverse.
      for (int k = parent_[c + T]; k != R; k = parent_[k]) path.push_back(k & 1);
      for (size_t i = path.size(); i-- > 0;) PutBit(path[i]);
      Update(c);
    }
    while (count_ != 0) PutBit(0);
    return out_;
  }

 private:
  static constexpr int NChar = 314, T = 2 * NChar - 1, R = T - 1;
  void PutBit(int bit) {
    bits_ = bits_ << 1 | bit;
    if (++count_ == 8) out_ += static_cast<char>(bits_), bits_ = 0, count_ = 0;
  }
  // Adds one to each node from the leaf to the root, keeping freq_ in ascending order by swapping
  // a node that outgrew its right neighbour with the last lighter one. At a first byte 'L' (76),
  // node 76 goes from 1 to 2; the nodes up to 313 still hold 1, so it changes place with node 313.
  // parent_[R] being 0 ends the loop.
  void Update(int c) {
    c = parent_[c + T];
    do {
      unsigned k = ++freq_[c];
      int l = c + 1;
      if (k <= freq_[l]) continue;
      while (k > freq_[++l]) {
      }
      --l;
      freq_[c] = freq_[l];
      freq_[l] = k;
      int i = son_[c];
      parent_[i] = l;
      // An inner node has two sons to be told of their new parent; a leaf, at T or above, has one
      // entry.
      if (i < T) parent_[i + 1] = l;
      int j = son_[l];
      son_[l] = i;
      parent_[j] = c;
      if (j < T) parent_[j + 1] = c;
      son_[c] = j;
      c = l;
    } while ((c = parent_[c]) != 0);
  }
  unsigned freq_[T + 1];
  int parent_[T + NChar];
  int son_[T];
  Bytes out_;
  unsigned bits_ = 0;
  int count_ = 0;
};

// LArc's -lz5-, literals only: a flag byte of eight 1 bits before every eight bytes.
Bytes Lz5Literals(const Bytes& text) {
  Bytes out;
  // A last group of fewer than eight bytes still gets a full flag byte: 55 bytes give 7 flags and
  // 62 bytes in all.
  for (size_t i = 0; i < text.size(); i += 8) {
    out += static_cast<char>(0xFF);
    out += text.substr(i, 8);
  }
  return out;
}

// PMarc's -pm2-, literals only. A byte is sent as its place in a list of all 256 values
// that puts the latest byte first; the place is a 3-bit code choosing a range, then its
// offset in that range. The stream opens with a code tree of those eight codes, each 3 bits.
Bytes Pm2Literals(const Bytes& text) {
  Bytes out;
  unsigned bits = 0;
  int count = 0;
  auto put = [&](unsigned value, int n) {
    while (n-- > 0) {
      bits = bits << 1 | (value >> n & 1);
      if (++count == 8) out += static_cast<char>(bits), bits = 0, count = 0;
    }
  };
  // A bit the decoder skips; 8 codes; shortest 3 bits; 1 bit a length; each length 3.
  put(0, 1), put(8, 5), put(3, 3), put(1, 3), put(0xFF, 8);
  std::vector<unsigned char> order;
  // The five ranges together hold each value once, the printable ones first: 0x20 to 0x7F, 0x00 to
  // 0x1F, 0xA0 to 0xDF, 0x80 to 0x9F, 0xE0 to 0xFF.
  for (int from : {0x20, 0x00, 0xA0, 0x80, 0xE0}) {
    int to = from == 0x20 ? 0x80 : from == 0xA0 ? 0xE0 : from + 0x20;
    for (int c = from; c < to; ++c) order.push_back(static_cast<unsigned char>(c));
  }
  const unsigned start[] = {0, 8, 16, 32, 64, 96, 128, 192};
  const int width[] = {3, 3, 4, 5, 5, 5, 6, 6};
  for (unsigned char c : text) {
    auto at = std::find(order.begin(), order.end(), c);
    unsigned place = static_cast<unsigned>(at - order.begin());
    // Takes the last range starting at or below place. A first byte 'L' (0x4C) is at place 44:
    // code 3 starts at 32, so 3 goes out in 3 bits and 12 in 5.
    unsigned code = 7;
    while (start[code] > place) --code;
    put(code, 3), put(place - start[code], width[code]);
    order.erase(at);
    order.insert(order.begin(), c);
  }
  put(0, (8 - count) % 8);
  return out;
}

// A level-0 header (MS-DOS time, '\\' between folders) and its data.
Bytes Level0(const char* method, const Bytes& name, const Bytes& data, const Bytes& original) {
  Bytes body = method;
  Put32(body, static_cast<uint32_t>(data.size()));
  Put32(body, static_cast<uint32_t>(original.size()));
  Put32(body, (12u << 25) | (3u << 21) | (4u << 16) | (10u << 11));  // 1992-03-04 10:00
  body += '\x20';
  body += '\0';
  body += static_cast<char>(name.size());
  body += name;
  Put16(body, Crc16(original.data(), original.size()));
  unsigned sum = 0;
  for (unsigned char c : body) sum += c;
  // The size byte counts neither itself nor the checksum: 22 fixed bytes and the name, so OLD.TXT
  // gives 29. One byte holds it, so a name may have at most 233 bytes.
  return Bytes(1, static_cast<char>(body.size())) + static_cast<char>(sum & 0xFF) + body + data;
}

// A level-2 header of os type os with the name and folder extended headers, and the
// Unix mode where it is not 0.
Bytes Level2(const char* method, char os, const Bytes& folder, const Bytes& file, const Bytes& data,
             const Bytes& original, uint32_t modified, unsigned mode = 0) {
  Bytes ext;
  auto extended = [&ext](char type, const Bytes& what) {
    // The size counts its own two bytes, the type and the data: "Read Me" gives 10. The chain ends
    // with the size 0 put below.
    Put16(ext, static_cast<unsigned>(3 + what.size()));
    ext += type;
    ext += what;
  };
  if (!file.empty()) extended('\x01', file);
  if (!folder.empty()) extended('\x02', folder);
  if (mode != 0) {
    Bytes m;
    Put16(m, mode);
    extended('\x50', m);
  }
  Put16(ext, 0);
  Bytes h;
  Put16(h, static_cast<unsigned>(24 + ext.size()));
  h += method;
  Put32(h, static_cast<uint32_t>(data.size()));
  Put32(h, static_cast<uint32_t>(original.size()));
  Put32(h, modified);
  h += '\x20';
  h += '\x02';
  Put16(h, Crc16(original.data(), original.size()));
  h += os;
  return h + ext + data;
}

// MacLHA's wrapping of a file: the 128-byte MacBinary header, the data fork, padding.
Bytes MacBinary(const Bytes& name, const Bytes& fork, uint32_t modified) {
  // Numbers here are highest byte first. MacBinary counts seconds from 1904, so the Unix time is
  // shifted; 1600000000 becomes 3682844800, which still fits 32 bits. With the 55-byte text the
  // result is padded from 183 to 256 bytes.
  Bytes b(128, '\0');
  b[1] = static_cast<char>(name.size());
  b.replace(2, name.size(), name);
  for (int i = 0; i < 4; ++i) {
    b[0x53 + i] = static_cast<char>(fork.size() >> (24 - 8 * i));
    b[0x5f + i] = static_cast<char>((modified + 2082844800u) >> (24 - 8 * i));
  }
  b += fork;
  b.resize((b.size() + 127) / 128 * 128, '\0');
  return b;
}

Bytes Ours(const Bytes& name, const Bytes& bytes) {
  std::vector<unsigned char> m = PackMember(name, bytes, 1700000000);
  return Bytes(m.begin(), m.end());
}

int Lharc(const std::vector<std::string>& args, std::string* err = nullptr) {
  std::FILE* out = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  int status = RunLharc(args, out, errors);
  if (err != nullptr) {
    std::rewind(errors);
    char line[512];
    err->clear();
    while (std::fgets(line, sizeof line, errors)) *err += line;
  }
  std::fclose(out);
  std::fclose(errors);
  return status;
}

std::string LinkAt(const std::string& path) {
  char target[256];
  // readlink adds no NUL, so n gives the length; it fails on anything but a link, which the tests
  // use to see that a link is gone.
  ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n < 0 ? "" : std::string(target, static_cast<size_t>(n));
}

const Bytes text = "LHarc 1.13 packed this long ago.\r\nAnd it still reads.\r\n";

TEST(LharcExtract, ArchivesOfOtherToolsComeBackByteForByte) {
  struct Case {
    const char* what;
    Bytes archive;
    const char* file;  // below A:\, "" for none
    Bytes bytes;
    const char* folder;  // a folder that must be made, or ""
  };
  const uint32_t t = 1600000000;
  // Each archive ends with a zero byte, the size of a header that is not there. The MacLHA member
  // records the size and CRC of the whole wrapping, yet only the data fork must come back.
  const Case cases[] = {
      {"-lh1- at level 0", Level0("-lh1-", "OLD.TXT", Lh1Literals().Encode(text), text) + '\0',
       "OLD.TXT", text, ""},
      {"-lz5- of LArc", Level0("-lz5-", "LARC.TXT", Lz5Literals(text), text) + '\0', "LARC.TXT",
       text, ""},
      {"-pm2- of PMarc", Level0("-pm2-", "PMARC.TXT", Pm2Literals(text), text) + '\0', "PMARC.TXT",
       text, ""},
      {"-pm0- of PMarc", Level0("-pm0-", "PM0.TXT", text, text) + '\0', "PM0.TXT", text, ""},
      {"-lh0- in a folder at level 0", Level0("-lh0-", "SUB\\IN.TXT", text, text) + '\0',
       "SUB/IN.TXT", text, ""},
      {"a level-0 folder entry", Level0("-lhd-", "EMPTY\\", "", "") + '\0', "", "", "EMPTY"},
      {"a level-2 folder entry of LHA for Unix",
       Level2("-lhd-", 'U', "docs\xFF", "", "", "", t) + '\0', "", "", "docs"},
      {"a MacLHA member",
       Level2("-lh0-", 'm', "", "Read Me", MacBinary("Read Me", text, t),
              MacBinary("Read Me", text, t), t) +
           '\0',
       "Read Me", text, ""},
      {"ours after theirs", Level0("-lh0-", "A.TXT", "a", "a") + Ours("B.TXT", text) + '\0',
       "B.TXT", text, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::TempDrives drives("A");
    drives.WriteFile("A:\\OLD.LZH", c.archive);
    std::string err;
    ASSERT_EQ(Lharc({"t", "OLD.LZH"}, &err), 0) << err;
    ASSERT_EQ(Lharc({"x", "OLD.LZH"}, &err), 0) << err;
    if (c.file[0] != '\0') {
      EXPECT_EQ(drives.ReadFile(("A:\\" + std::string(c.file)).c_str()), c.bytes);
    }
    struct stat st;
    if (c.folder[0] != '\0') {
      EXPECT_EQ(stat((drives.Root('A') + "/" + c.folder).c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
  }
}

TEST(LharcExtract, ASymbolicLinkMemberIsALinkNeverFollowed) {
  dos::TempDrives drives("A");
  std::string a = drives.Root('A');
  // LHA for Unix cuts "tools|../elsewhere" at its last '/' into folder and name.
  Bytes link = Level2("-lhd-", 'U', "tools|..\xFF", "elsewhere", "", "", 1600000000, 0120777);
  drives.WriteFile("A:\\LINK.LZH", link + '\0');
  std::string err;
  ASSERT_EQ(Lharc({"x", "LINK.LZH"}, &err), 0) << err;
  EXPECT_EQ(LinkAt(a + "/tools"), "../elsewhere");
  // A later member below the link is refused before anything is written.
  drives.WriteFile("A:\\THROUGH.LZH", link + Ours("FIRST.TXT", "1") + Ours("tools/x", "x") + '\0');
  // With the link off the disk, only the planned link of the same archive can cause the refusal.
  unlink((a + "/tools").c_str());
  EXPECT_EQ(Lharc({"x", "THROUGH.LZH"}, &err), 1);
  EXPECT_NE(err.find("tools/x"), std::string::npos) << err;
  struct stat st;
  EXPECT_NE(lstat((a + "/FIRST.TXT").c_str(), &st), 0);
  EXPECT_NE(lstat((a + "/tools").c_str(), &st), 0);
}

TEST(LharcExtract, NothingIsExtractedWhenAMemberCannotBeMadeOrLeavesTheFolder) {
  struct Case {
    const char* what;
    Bytes members;
    const char* refused;  // the member the message names
  };
  const Case cases[] = {
      {"a folder link in the same case", Ours("SUB/EVIL.TXT", "x"), "SUB/EVIL.TXT"},
      {"a folder link in another case", Ours("sub/EVIL.TXT", "x"), "sub/EVIL.TXT"},
      {"through the link with a backslash", Level0("-lh0-", "SUB\\EVIL.TXT", "x", "x"),
       "SUB/EVIL.TXT"},
      {"climbing out", Level0("-lh0-", "..\\EVIL.TXT", "x", "x"), "../EVIL.TXT"},
      {"from the root", Level0("-lh0-", "\\EVIL.TXT", "x", "x"), "/EVIL.TXT"},
      {"a file on the way", Ours("PLAIN.TXT/EVIL.TXT", "x"), "PLAIN.TXT/EVIL.TXT"},
      {"another member is the folder", Ours("NEW", "file") + Ours("NEW/EVIL.TXT", "x"),
       "NEW/EVIL.TXT"},
      {"a file where a folder is", Ours("FOLDER", "x"), "FOLDER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::TempDrives drives("AB");
    std::string a = drives.Root('A');
    drives.WriteFile("A:\\PLAIN.TXT", "plain");
    drives.MakeFolder("A:\\FOLDER\\X");
    ASSERT_EQ(symlink(drives.Root('B').c_str(), (a + "/SUB").c_str()), 0);
    // FIRST.TXT is a good member before the bad one, so its absence afterwards shows that nothing
    // is written until the whole plan stands.
    drives.WriteFile("A:\\BAD.LZH", Ours("FIRST.TXT", "first") + c.members + '\0');
    std::string err;
    EXPECT_EQ(Lharc({"x", "BAD.LZH"}, &err), 1);
    EXPECT_NE(err.find(c.refused), std::string::npos) << err;
    EXPECT_EQ(drives.ReadFile("A:\\FIRST.TXT"), "");
    EXPECT_EQ(drives.ReadFile("A:\\PLAIN.TXT"), "plain");
    EXPECT_EQ(drives.ReadFile("B:\\EVIL.TXT"), "");
    struct stat st;
    // NEW is acceptable alone and is refused only with the member below it, so it must be absent
    // too.
    EXPECT_NE(lstat((a + "/NEW").c_str(), &st), 0);
  }
}

TEST(LharcExtract, CaseTwinsRestoreBothAndAFatNameFindsItsFile) {
  dos::TempDrives drives("A");
  std::string a = drives.Root('A');
  // Only a.txt exists, yet A.TXT must not take its place: the archive has both, so each is matched
  // exactly. MAKEFILE and SRC/MAIN.C have no twin and go to the names on disk.
  drives.WriteFile("A:\\a.txt", "old lower");
  drives.WriteFile("A:\\makefile", "old");
  drives.WriteFile("A:\\Src\\main.c", "old");
  drives.WriteFile("A:\\TWINS.LZH", Ours("A.TXT", "upper") + Ours("a.txt", "lower") +
                                        Ours("MAKEFILE", "new") + Ours("SRC/MAIN.C", "new main") +
                                        '\0');
  std::string err;
  ASSERT_EQ(Lharc({"x", "TWINS.LZH"}, &err), 0) << err;
  EXPECT_EQ(drives.ReadFile("A:\\A.TXT"), "upper");
  EXPECT_EQ(drives.ReadFile("A:\\a.txt"), "lower");
  EXPECT_EQ(drives.ReadFile("A:\\makefile"), "new");
  EXPECT_EQ(drives.ReadFile("A:\\Src\\main.c"), "new main");
  struct stat st;
  EXPECT_NE(lstat((a + "/MAKEFILE").c_str(), &st), 0);
  // A named member is found exactly first.
  drives.WriteFile("A:\\a.txt", "changed");
  // With a.txt set to other text, picking A.TXT in its stead would leave "changed" behind.
  ASSERT_EQ(Lharc({"x", "TWINS.LZH", "a.txt"}, &err), 0) << err;
  EXPECT_EQ(drives.ReadFile("A:\\a.txt"), "lower");
  EXPECT_EQ(drives.ReadFile("A:\\A.TXT"), "upper");
}

TEST(LharcExtract, ALinkInTheMembersOwnPlaceIsReplaced) {
  dos::TempDrives drives("AB");
  std::string a = drives.Root('A');
  drives.WriteFile("B:\\TARGET.TXT", "elsewhere");
  // The link in MAIN.C's place makes the exclusive create fail, so the text is written beside it
  // and swapped in; writing through the link would have changed TARGET.TXT.
  ASSERT_EQ(symlink((drives.Root('B') + "/TARGET.TXT").c_str(), (a + "/MAIN.C").c_str()), 0);
  drives.WriteFile("A:\\ONE.LZH", Ours("MAIN.C", "restored") + '\0');
  std::string err;
  ASSERT_EQ(Lharc({"x", "ONE.LZH"}, &err), 0) << err;
  EXPECT_EQ(LinkAt(a + "/MAIN.C"), "");
  EXPECT_EQ(drives.ReadFile("A:\\MAIN.C"), "restored");
  EXPECT_EQ(drives.ReadFile("B:\\TARGET.TXT"), "elsewhere");
}

}  // namespace
}  // namespace lzh
