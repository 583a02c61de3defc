#include "platform/lzh/lharc_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "platform/lzh/archive_writer.h"
#include "platform/lzh/lharc_extract.h"
#include "platform/lzh/lharc_names.h"
#include "platform/lzh/lzh_archive.h"
#include "platform/lzh/parallel_jobs.h"
#include "version.h"

namespace lzh {
namespace {

const char usage[] =
    "Usage: lharc COMMAND ARCHIVE [FILE...]\n"
    "  a ARCHIVE FILE...    add the files, replacing members of the same name\n"
    "  x ARCHIVE [FILE...]  extract every member (or those named) into the current\n"
    "                       folder, overwriting; nothing when the archive is broken\n"
    "  l ARCHIVE            list the members\n"
    "  t ARCHIVE            test every header and every member's CRC\n"
    "The command letter may be in either case. ARCHIVE without an extension gets .LZH.\n"
    "Names are found as on a DOS disk: exactly, else without regard to case; DOS paths\n"
    "(C:\\WORK\\MAIN.C) and Linux paths are both taken. Exit status: 0 when everything\n"
    "was done, 1 when something failed, 2 for a command line lharc does not take.\n"
    "A word that begins with - is an option (--help, --version) up to a word --;\n"
    "after it every word is a name: lharc a ARCHIVE -- -x.txt adds the file -x.txt.\n";

struct Context {
  FILE* out;
  FILE* err;
};

int Failure(const Context& c, const std::string& name, const std::string& why) {
  std::fprintf(c.err, "lharc: %s: %s\n", name.c_str(), why.c_str());
  return 1;
}

int BadUsage(const Context& c, const std::string& what) {
  std::fprintf(c.err, "lharc: %s (lharc --help tells the commands)\n", what.c_str());
  return 2;
}

// The archive to read: NAME.LZH for a name without an extension, else NAME as given.
// *shown becomes the name of the file tried, the one a message must name.
std::string ArchiveToRead(const std::string& name, std::string* shown) {
  *shown = name;
  if (HasExtension(name)) return FindHostPath(name);
  std::string withExtension = FindHostPath(name + ".LZH");
  struct stat st;
  if (stat(withExtension.c_str(), &st) != 0) {
    std::string plain = FindHostPath(name);
    if (stat(plain.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return plain;
  }
  *shown = name + ".LZH";
  return withExtension;
}

// Reads the archive; *shown becomes its name for messages (NAME.LZH when that was tried).
int LoadArchive(const Context& c, const std::string& name, Archive* archive, std::string* shown) {
  std::string host = ArchiveToRead(name, shown);
  if (host.empty()) return Failure(c, *shown, "no such drive or folder");
  if (!archive->Load(host)) return Failure(c, *shown, archive->reason());
  return 0;
}

// One file for a: its member name and bytes, or 1 after telling why it cannot be added.
int ReadFileToAdd(const Context& c, const std::string& arg, const std::string& archiveHost,
                  std::string* name, std::string* bytes, uint32_t* modified) {
  std::string host = FindHostPath(arg);
  struct stat st;
  if (host.empty() || stat(host.c_str(), &st) != 0) return Failure(c, arg, "no such file");
  if (S_ISDIR(st.st_mode)) return Failure(c, arg, "is a folder");
  if (host == archiveHost) return Failure(c, arg, "is the archive itself");
  // The sizes of a header are 32 bits wide.
  if (st.st_size > 0xFFFFFFFFLL) return Failure(c, arg, "too large for an LZH archive");
  std::string why = ReadWholeFile(host, bytes);
  if (!why.empty()) return Failure(c, arg, why);
  *name = MemberNameOf(host);
  *modified = static_cast<uint32_t>(st.st_mtime);
  return 0;
}

int Add(const Context& c, const std::string& archiveName, const std::vector<std::string>& files) {
  std::string nameToWrite = HasExtension(archiveName) ? archiveName : archiveName + ".LZH";
  std::string host = FindHostPath(nameToWrite);
  if (host.empty()) return Failure(c, nameToWrite, "no such drive or folder");
  Archive old;
  struct stat st;
  bool exists = lstat(host.c_str(), &st) == 0;
  if (exists && !old.Load(host)) return Failure(c, nameToWrite, old.reason());
  std::string oldImage;  // the old members' bytes, copied as they are
  if (exists) {
    std::string why = ReadWholeFile(host, &oldImage);
    if (!why.empty()) return Failure(c, nameToWrite, why);
  }

  // The files are read in order (a name given twice counts once, the later one), then
  // packed on a few threads.
  std::vector<std::string> names, contents;
  std::vector<uint32_t> times;
  int status = 0;
  for (const std::string& file : files) {
    std::string name, bytes;
    uint32_t modified = 0;
    if (ReadFileToAdd(c, file, host, &name, &bytes, &modified) != 0) {
      status = 1;
      continue;
    }
    size_t same = 0;
    while (same < names.size() && !SameMemberName(names[same], name)) ++same;
    if (same == names.size()) {
      names.push_back(name);
      contents.emplace_back();
      times.push_back(0);
    }
    contents[same] = std::move(bytes);
    times[same] = modified;
  }
  if (names.empty()) return Failure(c, nameToWrite, "no file to add");
  std::vector<std::vector<unsigned char>> packed(names.size());
  RunInParallel(names.size(), [&](size_t i) {
    packed[i] = PackMember(names[i], contents[i], times[i]);
    std::string().swap(contents[i]);
  });

  // Members of the old archive keep their place and bytes unless a new file replaces them.
  std::vector<unsigned char> image;
  std::vector<bool> placed(names.size(), false);
  for (const Member& m : old.members()) {
    size_t same = 0;
    while (same < names.size() && !SameMemberName(names[same], m.name)) ++same;
    if (same < names.size()) {
      image.insert(image.end(), packed[same].begin(), packed[same].end());
      placed[same] = true;
      continue;
    }
    const char* raw = oldImage.data() + m.span.offset;
    image.insert(image.end(), raw, raw + m.span.length);
  }
  for (size_t i = 0; i < names.size(); ++i)
    if (!placed[i]) image.insert(image.end(), packed[i].begin(), packed[i].end());
  image.push_back(0);  // the end mark
  Replacing how;
  how.keepMode = true;
  std::string why = ReplaceFile(host, image.data(), image.size(), how);
  if (!why.empty()) return Failure(c, nameToWrite, why);
  return status;
}

std::string StampText(uint32_t modified) {
  time_t t = modified;
  struct tm local;
  char text[32];
  if (localtime_r(&t, &local) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
    return "(no time)";
  return text;
}

int List(const Context& c, const std::string& archiveName) {
  Archive archive;
  std::string shown;
  if (LoadArchive(c, archiveName, &archive, &shown) != 0) return 1;
  std::fprintf(c.out, "  Original    Packed  Ratio  Date       Time     Method CRC   Name\n");
  std::fprintf(c.out, "---------- --------- ------ ---------- -------- ------ ----  ----\n");
  uint64_t original = 0, packed = 0;
  for (const Member& m : archive.members()) {
    const HeaderFields& f = m.span.fields;
    double ratio = f.originalSize == 0 ? 100.0 : 100.0 * f.packedSize / f.originalSize;
    std::fprintf(c.out, "%10llu %9llu %5.1f%% %s %s %04X  %s\n",
                 static_cast<unsigned long long>(f.originalSize),
                 static_cast<unsigned long long>(f.packedSize), ratio,
                 StampText(f.modified).c_str(), f.method.c_str(), f.crc, m.name.c_str());
    original += f.originalSize;
    packed += f.packedSize;
  }
  std::fprintf(c.out, "---------- --------- ------ ---------- -------- ------ ----  ----\n");
  std::fprintf(c.out, "%10llu %9llu %5.1f%% %zu files\n", static_cast<unsigned long long>(original),
               static_cast<unsigned long long>(packed),
               original == 0 ? 100.0 : 100.0 * packed / original, archive.members().size());
  return 0;
}

int Test(const Context& c, const std::string& archiveName) {
  Archive archive;
  std::string shown;
  if (LoadArchive(c, archiveName, &archive, &shown) != 0) return 1;
  std::fprintf(c.out, "%s: %zu files, all whole\n", shown.c_str(), archive.members().size());
  return 0;
}

// The index of the member file names: its exact name first, else one without regard
// to case; archive.members().size() for none.
size_t MemberNamed(const Archive& archive, const std::string& file) {
  std::string name = file;
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::vector<Member>& members = archive.members();
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].name == name) return i;
  for (size_t i = 0; i < members.size(); ++i)
    if (SameMemberName(members[i].name, name)) return i;
  return members.size();
}

int Extract(const Context& c, const std::string& archiveName,
            const std::vector<std::string>& files) {
  Archive archive;
  std::string shown;
  if (LoadArchive(c, archiveName, &archive, &shown) != 0) return 1;
  std::vector<size_t> chosen;
  for (const std::string& file : files) {
    size_t i = MemberNamed(archive, file);
    if (i == archive.members().size()) return Failure(c, shown, file + ": no such member");
    chosen.push_back(i);
  }
  if (files.empty())
    for (size_t i = 0; i < archive.members().size(); ++i) chosen.push_back(i);
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  Extraction extraction;
  std::string why = extraction.Open(FindHostPath("."));
  if (why.empty()) why = extraction.Plan(archive, chosen);
  if (!why.empty()) return Failure(c, shown, why);
  std::vector<std::string> failures;
  int status = extraction.Write(archive, &failures);
  for (const std::string& failure : failures) std::fprintf(c.err, "lharc: %s\n", failure.c_str());
  return status;
}

}  // namespace

int RunLharc(const std::vector<std::string>& args, FILE* out, FILE* err) {
  Context c{out, err};
  std::vector<std::string> words;  // the command, the archive and the files
  bool optionsEnded = false;       // after "--" no word is an option
  for (const std::string& arg : args) {
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      std::fputs(usage, out);
      return 0;
    } else if (arg == "--version") {
      std::fprintf(out, "lharc %s\n", VORLAN_VERSION);
      return 0;
    } else {
      return BadUsage(c, "unknown option " + arg);
    }
  }
  if (words.empty()) return BadUsage(c, "no command");
  if (words[0].size() != 1) return BadUsage(c, "unknown command " + words[0]);
  char command = static_cast<char>(words[0][0] | 0x20);
  if (words.size() < 2) return BadUsage(c, "no archive named");
  const std::string& archive = words[1];
  std::vector<std::string> files(words.begin() + 2, words.end());
  switch (command) {
    case 'a':
      if (files.empty()) return BadUsage(c, "no file to add");
      return Add(c, archive, files);
    case 'x':
      return Extract(c, archive, files);
    case 'l':
    case 't':
      if (!files.empty()) return BadUsage(c, "too many names");
      return command == 'l' ? List(c, archive) : Test(c, archive);
    default:
      return BadUsage(c, "unknown command " + words[0]);
  }
}

}  // namespace lzh
