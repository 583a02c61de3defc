// Extraction as lharc does it: archives of other tools built here from their bytes, and
// crafted archives and folders for the rules that keep extraction in its folder.
#include "platform/lzh/lharc_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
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

// A level-0 header (MS-DOS time, '\\' between folders) and its data; extra is the
// extended area some tools put after the CRC.
Bytes Level0(const char* method, const Bytes& name, const Bytes& data, const Bytes& original,
             const Bytes& extra = "") {
  Bytes body = method;
  Put32(body, static_cast<uint32_t>(data.size()));
  Put32(body, static_cast<uint32_t>(original.size()));
  Put32(body, (12u << 25) | (3u << 21) | (4u << 16) | (10u << 11));  // 1992-03-04 10:00
  body += '\x20';
  body += '\0';
  body += static_cast<char>(name.size());
  body += name;
  Put16(body, Crc16(original.data(), original.size()));
  body += extra;
  unsigned sum = 0;
  for (unsigned char c : body) sum += c;
  return Bytes(1, static_cast<char>(body.size())) + static_cast<char>(sum & 0xFF) + body + data;
}

// OS-9 LHA's extended area of level 0: its own id, permissions, times, and a mark 0xCC.
Bytes Os9Area() {
  const unsigned char area[] = {0x39, 0x93, 0x00, 0, 0,    0xc3, 0x16, 0,    0x0f, 0xcc, 0x18,
                                7,    9,    3,    1, 0x16, 0,    0x93, 0x00, 0,    0,    0};
  return Bytes(reinterpret_cast<const char*>(area), sizeof area);
}

// LHa for UNIX's: 'U', a version, the time, mode, user and group.
Bytes UnixArea() {
  Bytes area = "U";
  area += '\0';
  Put32(area, 1600000000);
  Put16(area, 040755);
  Put16(area, 1000);
  Put16(area, 1000);
  return area;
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

std::string Listed(const std::string& archive) {
  std::FILE* out = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  RunLharc({"l", archive}, out, errors);
  std::rewind(out);
  std::string listing;
  char line[512];
  while (std::fgets(line, sizeof line, out)) listing += line;
  std::fclose(out);
  std::fclose(errors);
  return listing;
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
      {"a level-0 folder entry of OS-9 LHA, no '/' after it, and a file in it",
       Level0("-lhd-", "OS9DIR", "", "", Os9Area()) + Ours("OS9DIR/IN.TXT", text) + '\0',
       "OS9DIR/IN.TXT", text, "OS9DIR"},
      {"a level-0 folder entry of LHa for UNIX, its Unix area after it",
       Level0("-lhd-", "udir/", "", "", UnixArea()) + Ours("AFTER.TXT", text) + '\0', "AFTER.TXT",
       text, "udir"},
      {"an empty -lh0- folder entry of Amiga LhA",
       Level0("-lh0-", "AMIGA/", "", "") + Ours("AFTER.TXT", text) + '\0', "AFTER.TXT", text,
       "AMIGA"},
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

// A name of about size bytes in folders of 100 bytes each.
std::string LongPath(size_t size) {
  std::string path;
  while (path.size() + 101 < size) path += std::string(100, 'D') + "/";
  return path + "F.TXT";
}

// Every entry below folder, links not followed, with "/" after a folder: what a failed
// extraction must leave as it was.
std::vector<std::string> EntriesBelow(const std::string& folder) {
  std::vector<std::string> entries;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it)
    entries.push_back(it->path().string().substr(folder.size()) +
                      (it->is_directory() && !it->is_symlink() ? "/" : ""));
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST(LharcExtract, NothingIsExtractedWhenAMemberCannotBeMadeOrLeavesTheFolder) {
  struct Case {
    const char* what;
    Bytes members;
    const char* refused;  // what the message names
  };
  Bytes badCrc = Ours("LATE/BAD.TXT", text);
  badCrc[badCrc.size() - 3] ^= 0x55;  // its data, after the header
  const Case cases[] = {
      {"a folder link leading out of every drive", Ours("OUT/EVIL.TXT", "x"), "OUT/EVIL.TXT"},
      {"the same link in another case", Ours("out/EVIL.TXT", "x"), "out/EVIL.TXT"},
      {"through the link with a backslash", Level0("-lh0-", "OUT\\EVIL.TXT", "x", "x"),
       "OUT/EVIL.TXT"},
      {"a link to a file on the way", Ours("TOFILE/EVIL.TXT", "x"), "a link to a file"},
      {"climbing out", Level0("-lh0-", "..\\EVIL.TXT", "x", "x"), "../EVIL.TXT"},
      {"a file on the way", Ours("PLAIN.TXT/EVIL.TXT", "x"), "PLAIN.TXT/EVIL.TXT"},
      {"another member is the folder", Ours("NEW", "file") + Ours("NEW/EVIL.TXT", "x"),
       "NEW/EVIL.TXT"},
      {"a file where a folder is", Ours("FOLDER", "x"), "FOLDER"},
      {"a control byte in a name", Ours("T\x1b]2;owned\x07.TXT", "x"), "T?]2;owned?.TXT"},
      {"a part too long for the host", Ours(std::string(300, 'N'), "x"), "name too long"},
      {"a name of 60,000 bytes", Ours(LongPath(60000), "x"), "name too long"},
      {"a CRC error after good members, one in a new folder", badCrc, "CRC error"},
  };
  char outside[] = "/tmp/lharc-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outside), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::TempDrives drives("A");
    std::string a = drives.Root('A');
    drives.WriteFile("A:\\PLAIN.TXT", "plain");
    drives.MakeFolder("A:\\FOLDER\\X");
    ASSERT_EQ(symlink(outside, (a + "/OUT").c_str()), 0);
    ASSERT_EQ(symlink("PLAIN.TXT", (a + "/TOFILE").c_str()), 0);
    drives.WriteFile("A:\\BAD.LZH",
                     Ours("FIRST.TXT", "first") + Ours("MADE/SECOND.TXT", "2") + c.members + '\0');
    std::vector<std::string> before = EntriesBelow(a);
    std::string err;
    EXPECT_EQ(Lharc({"x", "BAD.LZH"}, &err), 1);
    EXPECT_NE(err.find(c.refused), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << "a control byte reached the terminal";
    EXPECT_EQ(Lharc({"t", "BAD.LZH"}, &err), 1) << "t passes what x refuses";
    EXPECT_EQ(EntriesBelow(a), before);  // no member, no folder, no temporary
    EXPECT_TRUE(std::filesystem::is_empty(outside));
  }
  rmdir(outside);
}

// A link that stood before is followed where it leads inside the folder or a mapped
// drive (a project's SRC linked to a shared tree): the backup comes back through it.
TEST(LharcExtract, ALinkThatStoodBeforeIsFollowedInsideTheFolderOrAMappedDrive) {
  struct Case {
    const char* what;
    const char* link;   // SRC's target, below A:\ or B:\ as a host path
    const char* lands;  // where SRC/MAIN.C is written
  };
  const Case cases[] = {
      {"into a sibling of the folder on its drive", "../shared/src", "A:\\shared\\src\\MAIN.C"},
      {"into another mapped drive", "B", "B:\\MAIN.C"},
      {"through a chain of two links", "../chain", "A:\\shared\\src\\MAIN.C"},
      {"inside the folder itself", "real", "A:\\WORK\\real\\MAIN.C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::TempDrives drives("AB");
    std::string a = drives.Root('A');
    drives.MakeFolder("A:\\WORK\\real");
    drives.WriteFile("A:\\shared\\src\\MAIN.C", "old");
    ASSERT_EQ(symlink("shared/src", (a + "/chain").c_str()), 0);
    std::string target = c.link == std::string("B") ? drives.Root('B') : c.link;
    ASSERT_EQ(symlink(target.c_str(), (a + "/WORK/SRC").c_str()), 0);
    ASSERT_TRUE(dos::ChangeFolder("A:\\WORK"));
    drives.WriteFile("A:\\WORK\\P.LZH", Ours("SRC/MAIN.C", "restored") + '\0');
    std::string err;
    ASSERT_EQ(Lharc({"t", "P.LZH"}, &err), 0) << err;
    ASSERT_EQ(Lharc({"x", "P.LZH"}, &err), 0) << err;
    EXPECT_EQ(drives.ReadFile(c.lands), "restored");
    EXPECT_EQ(LinkAt(a + "/WORK/SRC"), target);
  }
}

// Names of other tools: a leading '/', '\\' or drive letter is taken off with a line
// on stderr, as tar does; a level-0 name ends at its NUL, the comment after it shown by l.
TEST(LharcExtract, NamesFromTheRootAndCommentedNamesComeBackBelowTheFolder) {
  struct Case {
    const char* what;
    Bytes member;
    const char* file;  // below A:\ as it comes back
    const char* note;  // on stderr, "" for none
    bool asLhasa;      // lhasa gives the same file (it keeps a drive letter as a folder)
  };
  const Case cases[] = {
      {"a leading /", Level0("-lh0-", "/ETC/ROOT.TXT", text, text), "ETC\\ROOT.TXT",
       "/ETC/ROOT.TXT: taken below the folder as ETC/ROOT.TXT", true},
      {"a leading \\", Level0("-lh0-", "\\ROOT.TXT", text, text), "ROOT.TXT", "taken below", true},
      {"a drive letter", Level0("-lh0-", "C:\\DOS\\ROOT.TXT", text, text), "DOS\\ROOT.TXT",
       "taken below", false},
      {"a level-2 name from /", Level2("-lh0-", 'U', "\xFFusr\xFF", "x.txt", text, text, 1),
       "usr\\x.txt", "taken below", true},
      {"a comment after a NUL", Level0("-lh0-", Bytes("NOTE.TXT\0for you", 16), text, text),
       "NOTE.TXT", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::TempDrives drives("A");
    drives.WriteFile("A:\\THEIRS.LZH", c.member + '\0');
    std::string err;
    ASSERT_EQ(Lharc({"x", "THEIRS.LZH"}, &err), 0) << err;
    EXPECT_EQ(drives.ReadFile((std::string("A:\\") + c.file).c_str()), text);
    // lhasa gives the same file (in lower case, as it gives every MS-DOS name).
    std::string theirs = drives.Root('A') + "/lhasa", lower = c.file;
    std::replace(lower.begin(), lower.end(), '\\', '/');
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    std::filesystem::create_directory(theirs);
    if (!c.asLhasa) continue;
    std::string run = "cd '" + theirs + "' && lhasa xq ../THEIRS.LZH >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    EXPECT_TRUE(std::filesystem::exists(theirs + "/" + lower) ||
                std::filesystem::exists(theirs + "/" + std::string(c.file)))
        << "lhasa gave no " << lower;
    if (c.note[0] != '\0') {
      EXPECT_NE(err.find(c.note), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\NOTE.LZH",
                   Level0("-lh0-", Bytes("NOTE.TXT\0for\x1b you", 17), text, text) + '\0');
  EXPECT_NE(Listed("NOTE.LZH").find("comment: for? you"), std::string::npos) << Listed("NOTE.LZH");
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

// Names of an MS-DOS LHA (a PC-9801's) are code page 932 text (bytes from the cp932 codec):
// they come back as UTF-8 Linux names; LHa for UNIX's names keep their bytes.
TEST(LharcExtract, CodePageNamesOfAnMsDosLhaBecomeLinuxNames) {
  const Bytes hyo = "\x95\x5C", source = "\x83\x5C\x81\x5B\x83\x58";  // "表", "ソース"
  const uint32_t t = 1600000000;
  struct Case {
    const char* what;
    Bytes archive;
    std::string file;  // the Linux name below A:\ it must make
  } cases[] = {
      {"level 0, no system named: 0x5C is a trail byte, '\\' a separator",
       Level0("-lh0-", hyo + "\\" + source + ".C", text, text) + '\0', "表/ソース.C"},
      {"level 2, OS id M, the folder apart",
       Level2("-lh0-", 'M', hyo + "\xFF", source + ".C", text, text, t) + '\0', "表/ソース.C"},
      {"half-width katakana and NEC's row 13",
       Level2("-lh0-", 'M', "", "\xB1\xB2\xB3\x87\x40.TXT", text, text, t) + '\0', "ｱｲｳ①.TXT"},
      {"OS id U: UTF-8 kept", Level2("-lh0-", 'U', "", "表.C", text, text, t) + '\0', "表.C"},
      {"OS id U: other bytes kept too",
       Level2("-lh0-", 'U', "", "\x83\x43.TXT", text, text, t) + '\0', "\x83\x43.TXT"},
      {"level 0 with LHa for UNIX's area: kept",
       Level0("-lh0-", "表.C", text, text, UnixArea()) + '\0', "表.C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::TempDrives drives("A");
    drives.WriteFile("A:\\OLD.LZH", c.archive);
    std::string err;
    ASSERT_EQ(Lharc({"x", "OLD.LZH"}, &err), 0) << err;
    std::ifstream in(drives.Root('A') + "/" + c.file, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), text);
    EXPECT_NE(Listed("OLD.LZH").find(c.file), std::string::npos) << Listed("OLD.LZH");
  }

  // A member is named on the command line in the locale's encoding.
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\TWO.LZH", Level2("-lh0-", 'M', "", source + ".C", text, text, t) +
                                      Level2("-lh0-", 'M', "", hyo + ".C", "h", "h", t) + '\0');
  std::string err;
  ASSERT_EQ(Lharc({"x", "TWO.LZH", "表.c"}, &err), 0) << err;
  EXPECT_EQ(drives.ReadFile("A:\\表.C"), "h");
  EXPECT_EQ(drives.ReadFile("A:\\ソース.C"), "") << "only the member named";

  // A name with no form in UTF-8 (a lead byte without its trail) refuses the archive whole.
  drives.WriteFile("A:\\BAD.LZH", Ours("FIRST.TXT", "1") +
                                      Level2("-lh0-", 'M', "", "AB\x83", text, text, t) + '\0');
  EXPECT_EQ(Lharc({"t", "BAD.LZH"}, &err), 1);
  EXPECT_EQ(Lharc({"x", "BAD.LZH"}, &err), 1);
  EXPECT_NE(err.find("has no form"), std::string::npos) << err;
  EXPECT_EQ(drives.ReadFile("A:\\FIRST.TXT"), "") << "nothing extracted";
}

// lharc a stores a Linux name in code page 932 with OS id M, as a PC-9801's LHA reads it.
TEST(LharcExtract, AddStoresNamesInCodePage932) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\表\\ソース.C", text);
  drives.WriteFile("A:\\café.c", "");
  std::string err;
  EXPECT_EQ(Lharc({"a", "NEW", "表/ソース.C", "café.c"}, &err), 1) << "café.c cannot be stored";
  EXPECT_NE(err.find("café.c: "), std::string::npos) << err;
  Bytes archive = drives.ReadFile("A:\\NEW.LZH");
  ASSERT_GT(archive.size(), 24u);
  EXPECT_EQ(archive[23], 'M');
  EXPECT_NE(archive.find("\x01\x83\x5C\x81\x5B\x83\x58.C"), Bytes::npos) << "the name field";
  EXPECT_NE(archive.find("\x02\x95\x5C\xFF"), Bytes::npos) << "the folder field";
  unlink(drives.Host("A:\\表\\ソース.C").c_str());
  ASSERT_EQ(Lharc({"x", "NEW"}, &err), 0) << err;
  EXPECT_EQ(drives.ReadFile("A:\\表\\ソース.C"), text);
}

}  // namespace
}  // namespace lzh
