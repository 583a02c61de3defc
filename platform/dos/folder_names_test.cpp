#include "platform/dos/folder_names.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "platform/dos/ascii_case.h"
#include "platform/dos/folder_index.h"

namespace {

// The hash folds as NameKey does, in every place of a name of every length (the bytes go
// eight at a time, the last one to seven apart): every byte value, a to z folded and
// nothing else, bytes of 0x80 and more among them.
TEST(FolderNames, TheHashFoldsEveryByteAsNameKeyDoes) {
  for (size_t length = 1; length <= 17; ++length) {
    for (size_t place = 0; place < length; ++place) {
      for (int byte = 1; byte < 256; ++byte) {
        std::string name(length, 'x');
        name[place] = static_cast<char>(byte);
        ASSERT_EQ(dos::NameKeyHash(name), dos::NameKeyHash(dos::NameKey(name)))
            << "length " << length << ", byte " << byte << " at " << place;
      }
    }
  }
}

TEST(FolderNames, FindsTheFirstOfAKeyAndTheNameAsWritten) {
  dos::FolderNames names;
  for (const char* name :
       {".", "..", "twin.txt", "Twin.TXT", "TWIN.txt", "a", "LongNameOfMany.Letters",
        "\xe3\x83\x84"
        "a.txt",          // ツa.txt
        "\xc3\xa1.txt"})  // á.txt: 0xe1 is 0x80 with "a"
    ASSERT_TRUE(names.AddRead(name));
  names.EndOfRead();
  struct Case {
    const char* name;
    const char* first;     // FirstOfKey
    const char* dosFinds;  // AsDosFinds
  } cases[] = {
      {"TWIN.TXT", "TWIN.txt", "TWIN.txt"},  // the first in byte order of three
      {"twin.txt", "TWIN.txt", "twin.txt"},  // as written
      {"Twin.TXT", "TWIN.txt", "Twin.TXT"},
      {"twin.tx", "", ""},
      {"A", "a", "a"},
      {"longnameofmany.letters", "LongNameOfMany.Letters", "LongNameOfMany.Letters"},
      {"longnameofmany.letter", "", ""},
      {"\xe3\x83\x84"
       "A.TXT",
       "\xe3\x83\x84"
       "a.txt",
       "\xe3\x83\x84"
       "a.txt"},
      {"\xc3\x81.txt", "", ""},  // Á.txt: never folded to á
      {"\xc3\xa1.TXT", "\xc3\xa1.txt", "\xc3\xa1.txt"},
      {"..", "..", ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.first, names.FirstOfKey(c.name));
    EXPECT_EQ(c.dosFinds, names.AsDosFinds(c.name));
  }
  EXPECT_FALSE(names.AddRead(""));
  EXPECT_FALSE(names.AddRead(std::string(70000, 'x')));
}

TEST(FolderNames, RemovingTheFirstOfAKeyLeavesTheNext) {
  dos::FolderNames names;
  for (const char* name : {"b.txt", "B.txt", "B.TXT"}) names.Add(name);
  EXPECT_TRUE(names.Add("B.txt"));  // told of twice: kept once
  EXPECT_EQ(3u, names.size());
  struct Step {
    const char* removed;
    const char* first;  // then
  } steps[] = {
      {"B.TXT", "B.txt"}, {"b.TXT", "B.txt"},  // not there: nothing changes
      {"B.txt", "b.txt"}, {"b.txt", ""},      {"b.txt", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.removed);
    names.Remove(step.removed);
    EXPECT_EQ(step.first, names.FirstOfKey("B.TXT"));
  }
  EXPECT_EQ(0u, names.size());
}

// Many names of few keys (long runs of full slots), taken in, added and removed at random
// beyond the table's growth and the packing of removed names: every key's answer stays
// that of a plain sorted set.
TEST(FolderNames, FollowsManyChangesAsASortedSetWould) {
  std::mt19937 random(35);
  auto nameOf = [&](unsigned n) {
    std::string name = "name" + std::to_string(n % 400) + ".txt";
    for (size_t i = 0; i < name.size(); ++i) {
      if ((n >> (i % 9)) & 1) name[i] = dos::UpperAscii(name[i]);
    }
    return name;
  };
  dos::FolderNames names(100);
  std::set<std::string> model;
  for (int i = 0; i < 3000; ++i) {
    std::string name = nameOf(random());
    if (model.insert(name).second) names.AddRead(name);
  }
  names.EndOfRead();
  for (int i = 0; i < 60000; ++i) {
    std::string name = nameOf(random());
    if (random() % 2) {
      names.Add(name);
      model.insert(name);
    } else {
      names.Remove(name);
      model.erase(name);
    }
    if (i % 5000 != 0) continue;
    ASSERT_EQ(model.size(), names.size());
    std::map<std::string, std::string> firsts;
    for (const std::string& kept : model) firsts.emplace(dos::NameKey(kept), kept);
    for (unsigned n = 0; n < 400; ++n) {
      std::string key = dos::NameKey(nameOf(n));
      auto first = firsts.find(key);
      ASSERT_EQ(first == firsts.end() ? "" : first->second, names.FirstOfKey(key)) << key;
    }
  }
}

}  // namespace
