/*
 * Checks how the bytes of a project define file end up in a ProjectDefinition record. The tests
 * write a file to a temporary drive A, let ReadProjectFile parse it over the record held by the
 * fixture, then look at single fields or compare the whole record with one built by hand. Reading
 * overlays the record instead of resetting it, so the loops that try several inputs clear it
 * before each read. The later tests press on the limits: 254-byte pieces, 127-byte fields, 24-byte
 * target names and 200 targets.
 */
#include "project/project_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/temp_drives.h"
#include "project/project_definition.h"
#include "project/sample_project_file.h"

namespace {

using project::GeneralField;
using project::ProductItem;
using project::ProjectDefinition;
using project::SampleFile;
using project::TargetKind;

// All bytes of a literal, NUL bytes inside it included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  // The explicit length keeps the text behind an embedded NUL, where the plain const char*
  // constructor would stop. N counts the terminator of the literal, hence N - 1.
  return std::string(literal, N - 1);
}

class ProjectReader : public testing::Test {
 protected:
  ProjectReader() { project::ClearProject(&record_); }

  // Writes bytes as A:\PROJ\TEST.PRO and reads it over record_.
  int Read(const std::string& bytes) {
    // Loops call this with the same path again and again, so they rely on WriteFile replacing the
    // earlier contents.
    drives_.WriteFile("A:\\PROJ\\TEST.PRO", bytes);
    return project::ReadProjectFile("A:\\PROJ\\TEST.PRO", &record_);
  }

  ProjectDefinition Cleared() {
    ProjectDefinition cleared;
    project::ClearProject(&cleared);
    return cleared;
  }

  bool SameAs(const ProjectDefinition& other) {
    // Compares raw bytes, not strings: leftovers behind a terminator count as a difference too. An
    // expected record must therefore start from Cleared() and receive only the texts the file
    // would set.
    return std::memcmp(&record_, &other, sizeof record_) == 0;
  }

  dos::TempDrives drives_{"A"};
  ProjectDefinition record_;
};

TEST_F(ProjectReader, ReadsTheSampleIntoAClearedRecord) {
  ASSERT_EQ(1, Read(SampleFile));
  // Keys without a value in the sample, such as "-R" and "+C", and its bracketed headings must
  // leave no trace, so only the filled fields are set here.
  ProjectDefinition expected = Cleared();
  std::strcpy(expected.field(GeneralField::projectName), "SAMPLE");
  std::strcpy(expected.field(GeneralField::executeName), "SAMPLE.EXE");
  std::strcpy(expected.field(GeneralField::comment), "Sample program");
  std::strcpy(expected.field(GeneralField::workFolder), "C:\\SAMPLE");
  std::strcpy(expected.field(GeneralField::dosPrompt), "A:\\COMMAND.COM");
  std::strcpy(expected.field(GeneralField::backupFolder), "C:\\BACKUP");
  std::strcpy(expected.item(ProductItem::ArchiveTool), "ARCHIVE.EXE");
  std::strcpy(expected.item(ProductItem::BuildCommand), "BUILD.BAT");
  std::strcpy(expected.item(ProductItem::TextEditor), "EDIT.EXE");
  std::strcpy(expected.item(ProductItem::ProfileEditor), "A:\\TALVO.EXE");
  // The kind follows the key letter, not the extension: SAMPLE.RC stands under "-T" and so is
  // Text.
  const char* names[] = {"SAMPLE.C", "SAMPLE.RC", "SAMPLE.ICO", "LOGO.BMP"};
  TargetKind kinds[] = {TargetKind::Text, TargetKind::Text, TargetKind::Icon, TargetKind::Bitmap};
  for (int i = 0; i < 4; ++i) {
    std::strcpy(expected.targets[i].name, names[i]);
    expected.targets[i].kind = static_cast<unsigned char>(kinds[i]);
  }
  EXPECT_TRUE(SameAs(expected));
}

TEST_F(ProjectReader, FindsTheFileWithoutRegardToCase) {
  // The file is created in lower case and opened in upper case, so on a host with case-sensitive
  // names the lookup itself has to match them.
  drives_.WriteFile("A:\\proj\\sample.pro", "-NLOWER\r\n");
  ASSERT_EQ(1, project::ReadProjectFile("A:\\PROJ\\SAMPLE.PRO", &record_));
  EXPECT_STREQ("LOWER", record_.field(GeneralField::projectName));
}

TEST_F(ProjectReader, MissingFileReturnsZeroAndLeavesTheRecord) {
  std::strcpy(record_.field(GeneralField::comment), "kept");
  // Taken after "kept" is stored, so a reader that cleared the record before finding the file
  // missing would be caught.
  ProjectDefinition before = record_;
  EXPECT_EQ(0, project::ReadProjectFile("A:\\NONE.PRO", &record_));
  EXPECT_EQ(0, project::ReadProjectFile("Q:\\NONE.PRO", &record_));  // absent drive
  EXPECT_TRUE(SameAs(before));
}

TEST_F(ProjectReader, EveryKeyLetterInEitherCase) {
  // The letters stand in the order of the text fields: f = 0 is "-N" and f = 6 is "-R". From f = 7
  // on the product items follow, 'A' + 7 - 7 being "+A", up to "+Q" at f = 23.
  const char* minus = "NECWSPR";
  for (int upper = 0; upper < 2; ++upper) {
    for (int f = 0; f < project::TextFieldCount; ++f) {
      char letter = f < project::GeneralFieldCount ? minus[f] : static_cast<char>('A' + f - 7);
      if (!upper) letter = static_cast<char>(letter - 'A' + 'a');
      char sign = f < project::GeneralFieldCount ? '-' : '+';
      std::string line = std::string(1, sign) + letter + " value " + letter;
      project::ClearProject(&record_);
      Read(line + "\r\n");
      ProjectDefinition expected = Cleared();
      // Skips sign and letter only, so the blank before "value" is part of the expected text. The
      // whole-record comparison then also shows a value that landed in a second field.
      std::strcpy(expected.text[f], line.c_str() + 2);
      EXPECT_TRUE(SameAs(expected)) << line;
    }
  }
  // The position modulo 4 is the expected kind in both cases: 'B' is at 6, and 6 % 4 = 2, the same
  // as 'b' at 2.
  const char* kinds = "tiboTIBO";
  for (int k = 0; k < 8; ++k) {
    std::string line = std::string("-") + kinds[k] + "FILE.X";
    project::ClearProject(&record_);
    Read(line + "\n");
    EXPECT_STREQ("FILE.X", record_.targets[0].name) << line;
    EXPECT_EQ(k % 4, record_.targets[0].kind) << line;
  }
}

TEST_F(ProjectReader, LinesWithoutAKnownKeyChangeNothing) {
  // Several entries sit just outside the valid keys: "+R" follows the last item "+Q", and '@' and
  // '[' border the capital letters in ASCII. "-A" is a letter valid only behind '+'. The bytes
  // 0xCE and 0xC1 would turn into 'N' and 'A' if their high bit were dropped.
  const char* lines[] = {"-X1",
                         "-AABC",
                         "+R1",
                         "+Z1",
                         "+@1",
                         "+[1",
                         "-",
                         "+",
                         "- Nfoo",
                         " -NLEADING",
                         "[Target Files]",
                         "",
                         "N-foo",
                         "-\xCE"
                         "KANA",
                         "+\xC1"
                         "KANA"};
  for (const char* line : lines) {
    project::ClearProject(&record_);
    Read(std::string(line) + "\r\n");
    EXPECT_TRUE(SameAs(Cleared())) << "line \"" << line << "\"";
  }
}

TEST_F(ProjectReader, ValueIsEverythingBehindTheKey) {
  // Only the line end is taken off: blanks at either side, tabs and 8-bit bytes stay. A repeated
  // key overwrites, so "second" wins, and a bare "-N" gives an empty string.
  struct Case {
    const char* bytes;
    const char* projectName;
  } cases[] = {
      {"-N foo\r\n", " foo"},   {"-Nfoo  \r\n", "foo  "},
      {"-N\r\n", ""},           {"-Nfirst\r\n-Nsecond\r\n", "second"},
      {"-Nab\tc\r\n", "ab\tc"}, {"-N\xB1\xB2\r\n", "\xB1\xB2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    project::ClearProject(&record_);
    Read(c.bytes);
    EXPECT_STREQ(c.projectName, record_.field(GeneralField::projectName));
  }
}

TEST_F(ProjectReader, LineEndsCtrlZAndNulLine) {
  struct Case {
    // A std::string, because the case with a NUL inside would be cut short as a const char*.
    std::string bytes;
    const char* comment;
    const char* build;
  } cases[] = {
      {"-Cone\r\n+Btwo\r\n", "one", "two"},
      {"-Cone\n+Btwo\n", "one", "two"},
      {"-Cone\n+Btwo", "one", "two"},         // no line end at all
      {"-Cone\r\n\x1a+Btwo\r\n", "one", ""},  // nothing after Ctrl-Z
      {"-Cone\x1a\r\n+Btwo\r\n", "one", ""},
      {Bytes("-Cone\r\n\0+Btwo\r\n-Ethree\r\n"), "one", ""},   // a NUL line ends it
      {"\r\n-Cone\r\n\r\n+Btwo\r\n", "one", "two"},            // empty lines do not
      {"[Target Files]\r\n-Cone\r\n+Btwo\r\n", "one", "two"},  // any order, any section
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    project::ClearProject(&record_);
    // Stopping early at Ctrl-Z or at a NUL line still counts as a successful read.
    EXPECT_EQ(1, Read(c.bytes));
    EXPECT_STREQ(c.comment, record_.field(GeneralField::comment));
    EXPECT_STREQ(c.build, record_.item(ProductItem::BuildCommand));
    // Matters for the NUL case, whose "-Ethree" on a later line must not be read either.
    EXPECT_STREQ("", record_.field(GeneralField::executeName));
  }
}

TEST_F(ProjectReader, LongLineIsReadIn254BytePieces) {
  // 300 characters: "-C" and 252 x's make the first piece, "-E" and 44 y's the second.
  std::string line = "-C" + std::string(252, 'x') + "-E" + std::string(44, 'y');
  // 2 + 252 + 2 + 44 = 300. The first piece ends exactly before "-E", so the rest is parsed as a
  // keyed line of its own.
  ASSERT_EQ(300u, line.size());
  Read(line + "\r\n-Rnext\r\n");
  // The comment holds 127 of the 252 characters; nothing spills into its neighbour.
  EXPECT_EQ(std::string(127, 'x'), record_.field(GeneralField::comment));
  EXPECT_EQ(std::string(44, 'y'), record_.field(GeneralField::executeName));
  EXPECT_STREQ("next", record_.field(GeneralField::backupCommand));
  // This field comes directly behind the comment in key order (N, E, C, W), so an overlong comment
  // would show up here first.
  EXPECT_STREQ("", record_.field(GeneralField::workFolder));
}

TEST_F(ProjectReader, LongValuesAreCutToTheirFields) {
  // Each line is 202 characters, below the 254-byte piece, so the cut seen here comes from the
  // field size alone.
  std::string bytes = "+Q" + std::string(200, 'q') + "\r\n-T" + std::string(200, 't') + "\r\n";
  Read(bytes);
  EXPECT_EQ(std::string(127, 'q'), record_.item(ProductItem::RepairTool));
  EXPECT_EQ(std::string(24, 't'), record_.targets[0].name);
  EXPECT_STREQ("", record_.targets[1].name);
}

// Code page 932 text: a field cut never keeps a lead byte without its trail.
TEST_F(ProjectReader, LongDoubleByteValuesAreCutToWholeCharacters) {
  // Both characters have 0x5C, the ASCII backslash, as trail byte. Seen alone it looks like an
  // ordinary character, so a cut has to know which bytes form pairs.
  std::string hyo = "\x95\x5C", so = "\x83\x5C";  // "表", "ソ"
  std::string comment, sixty_three, twelve, eleven;
  for (int i = 0; i < 70; ++i) comment += hyo;
  for (int i = 0; i < 63; ++i) sixty_three += hyo;
  for (int i = 0; i < 12; ++i) twelve += so;
  // 22 bytes are eleven pairs. Behind the leading "A" they fill 23 bytes, and a twelfth pair would
  // need bytes 24 and 25.
  eleven = twelve.substr(0, 22);
  Read("-C" + comment + "\r\n-T" + twelve + "\r\n-TA" + twelve + "\r\n-E" + "A" + sixty_three +
       "\r\n");
  EXPECT_EQ(sixty_three, record_.field(GeneralField::comment)) << "126 of 127 bytes";
  EXPECT_EQ("A" + sixty_three, record_.field(GeneralField::executeName)) << "127 bytes fit";
  EXPECT_EQ(twelve, record_.targets[0].name) << "24 bytes fit";
  EXPECT_EQ("A" + eleven, record_.targets[1].name) << "23 of 24 bytes";
}

TEST_F(ProjectReader, TargetNamesAreCutAfter24Characters) {
  Read("-TA_VERY_LONG_TARGET_FILE_NAME.TXT\r\n-Oabcdefghijklmnopqrstuvwxyz.C\r\n");
  EXPECT_STREQ("A_VERY_LONG_TARGET_FILE_", record_.targets[0].name);
  EXPECT_STREQ("abcdefghijklmnopqrstuvwx", record_.targets[1].name);
  EXPECT_EQ(static_cast<unsigned char>(TargetKind::Other), record_.targets[1].kind);
}

TEST_F(ProjectReader, AtMost200Targets) {
  std::string bytes;
  // Five more than the record holds; F200.BMP to F204.BMP must be dropped.
  for (int i = 0; i < 205; ++i) bytes += "-BF" + std::to_string(i) + ".BMP\r\n";
  // Placed behind the surplus targets to show that a full list does not end the read.
  bytes += "-Cafter\r\n";
  Read(bytes);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ("F" + std::to_string(i) + ".BMP", record_.targets[i].name) << i;
    ASSERT_EQ(static_cast<unsigned char>(TargetKind::Bitmap), record_.targets[i].kind) << i;
  }
  EXPECT_STREQ("after", record_.field(GeneralField::comment));
}

TEST_F(ProjectReader, ReadsOverTheRecordWithoutClearing) {
  for (int i = 0; i < 5; ++i) {
    std::strcpy(record_.targets[i].name, ("OLD" + std::to_string(i)).c_str());
    record_.targets[i].kind = static_cast<unsigned char>(TargetKind::Icon);
  }
  std::strcpy(record_.field(GeneralField::comment), "old comment");
  // Entries are filled from index 0 on each read: two named targets replace OLD0 and OLD1, and the
  // older ones behind them survive. A caller who wants the file's contents alone must clear the
  // record first.
  Read("-TNEW0\r\n-T\r\n-BNEW1\r\n-NNAME\r\n");
  EXPECT_STREQ("NEW0", record_.targets[0].name);
  EXPECT_STREQ("NEW1", record_.targets[1].name);  // "-T" alone takes no entry
  EXPECT_EQ(static_cast<unsigned char>(TargetKind::Bitmap), record_.targets[1].kind);
  EXPECT_STREQ("OLD2", record_.targets[2].name);
  EXPECT_STREQ("OLD3", record_.targets[3].name);
  EXPECT_STREQ("OLD4", record_.targets[4].name);
  EXPECT_EQ(static_cast<unsigned char>(TargetKind::Icon), record_.targets[4].kind);
  EXPECT_STREQ("old comment", record_.field(GeneralField::comment));
}

}  // namespace
