// Fuzz target: LZH archives. The first byte chooses:
// - even: a round trip. The rest makes members (a name of printable characters, then
//   bytes), written by our writer; the reader must find the archive whole and give
//   back every name and every byte as written.
// - odd: the rest is an archive of any bytes. The check must never crash; when it
//   calls the archive whole, the members must lie one after the other from the first
//   byte up to an end mark and decode again with every CRC right. Then lharc t and x run
//   in a scratch drive beside a link that leads out of it: they agree, t passes nothing
//   the check refuses, nothing may appear outside, and a refused x changes nothing.
#include <dirent.h>
#include <stdint.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/lzh/archive_writer.h"
#include "platform/lzh/lharc_command.h"
#include "platform/lzh/lzh_archive.h"

namespace {

fuzz::Sandbox* sandbox;

class Collect : public lzh::MemberSink {
 public:
  bool Begin(size_t i) override {
    current = i;
    data.resize(std::max(data.size(), i + 1));
    return true;
  }
  bool Write(const char* bytes, size_t size) override {
    data[current].append(bytes, size);
    return true;
  }
  void End(const std::string& why) override {
    if (!why.empty()) failures.push_back(why);
  }
  std::vector<std::string> data, failures;
  size_t current = 0;
};

// The name lharc a gives a file: its path below the current folder, so no empty, "."
// or ".." part and no '\\'.
std::string AsAddsMake(const std::string& raw) {
  std::string name, part;
  for (size_t i = 0; i <= raw.size(); ++i) {
    if (i < raw.size() && raw[i] != '/' && raw[i] != '\\') {
      part += raw[i];
      continue;
    }
    if (!part.empty() && part != "." && part != "..") name += (name.empty() ? "" : "/") + part;
    part.clear();
  }
  return name.empty() ? "X" : name;
}

void RoundTrip(const std::string& input) {
  // Members: a length byte for the name, the name, a length byte for the bytes (times
  // 37, so that some members are packed), the bytes.
  std::vector<std::string> names, contents;
  std::string image;
  for (size_t at = 0; at + 2 <= input.size() && names.size() < 16;) {
    size_t nameSize = 1 + static_cast<uint8_t>(input[at++]) % 24;
    std::string name = input.substr(at, nameSize);
    at += name.size();
    for (char& c : name) c = static_cast<char>(' ' + (static_cast<uint8_t>(c) % 95));
    name = AsAddsMake(name);
    size_t size = at < input.size() ? static_cast<uint8_t>(input[at++]) * 37u : 0;
    std::string bytes = input.substr(std::min(at, input.size()), size);
    at += bytes.size();
    if (bytes.size() < size) bytes.append(size - bytes.size(), bytes.empty() ? 'x' : bytes[0]);
    std::vector<unsigned char> member = lzh::PackMember(name, bytes, 1700000000);
    image.append(member.begin(), member.end());
    names.push_back(name);
    contents.push_back(bytes);
  }
  if (names.empty()) return;
  image.push_back('\0');
  lzh::Archive archive;
  std::string why;
  if (!archive.Check(image, &why)) fuzz::Fail("our own archive is not whole: %s", why.c_str());
  if (archive.members().size() != names.size()) fuzz::Fail("members lost");
  Collect collect;
  if (!archive.ReadData(&collect, &why) || !collect.failures.empty())
    fuzz::Fail("read again: %s", why.c_str());
  for (size_t i = 0; i < names.size(); ++i) {
    if (archive.members()[i].name != names[i])
      fuzz::Fail("name %s came back as %s", names[i].c_str(), archive.members()[i].name.c_str());
    if (archive.members()[i].kind == lzh::MemberKind::File && collect.data[i] != contents[i])
      fuzz::Fail("the bytes of %s differ", names[i].c_str());
  }
}

void RequireWholeMeansWhole(const lzh::Archive& archive, const std::string& image) {
  size_t at = 0;
  for (const lzh::Member& m : archive.members()) {
    if (m.span.offset != at || m.span.length == 0)
      fuzz::Fail("%s: not next in line", m.name.c_str());
    at += m.span.length;
  }
  if (at >= image.size() || image[at] != '\0') fuzz::Fail("no end mark after the members");
  Collect collect;
  std::string why;
  if (!archive.ReadData(&collect, &why) || !collect.failures.empty())
    fuzz::Fail("a whole archive does not read again");
}

int CountEntries(const std::string& folder) {
  int count = 0;
  if (DIR* dir = opendir(folder.c_str())) {
    while (struct dirent* d = readdir(dir))
      if (std::string(d->d_name) != "." && std::string(d->d_name) != "..") ++count;
    closedir(dir);
  }
  return count;
}

void AnyBytes(const std::string& image) {
  lzh::Archive archive;
  std::string why;
  bool whole = archive.Check(image, &why);
  if (whole) RequireWholeMeansWhole(archive, image);
  sandbox->Reset();
  std::string a = sandbox->Root('A');
  fuzz::LinkHost(sandbox->Outside(), a + "/SUB");
  fuzz::LinkHost(sandbox->Outside(), a + "/link");
  fuzz::WriteHostFile(a + "/ANY.LZH", image);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  int tested = lzh::RunLharc({"t", "ANY.LZH"}, quiet, quiet);
  int extracted = lzh::RunLharc({"x", "ANY.LZH"}, quiet, quiet);
  std::fclose(quiet);
  if (tested == 0 && !whole) fuzz::Fail("lharc t passes what the check refuses");
  if ((tested == 0) != (extracted == 0)) fuzz::Fail("lharc t and x disagree");
  if (CountEntries(sandbox->Outside()) != 0) fuzz::Fail("extraction wrote outside its folder");
  // Nothing of a refused archive is extracted: the folder holds what it held.
  if (extracted != 0 && (CountEntries(a) != 5 || CountEntries(a + "/SRC") != 1))
    fuzz::Fail("a refused archive changed the folder");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sandbox = new fuzz::Sandbox("AZ", {{"A:\\OLD.TXT", "old", 0}, {"A:\\SRC\\MAIN.C", "main", 0}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    RoundTrip(rest);
  else
    AnyBytes(rest);
  return 0;
}
