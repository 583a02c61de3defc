#include "platform/lzh/lharc_command.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <unordered_map>

#include "platform/dos/code_page.h"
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

// How many files may be packed or wait packed for their turn at once: each one waiting
// holds up to 512 KiB, the rest in a temporary file.
constexpr size_t MembersAhead = 32;
constexpr size_t GatherAtMost = 256 * 1024;

// A level-2 header holds the name within its 16-bit length, beside some 40 bytes.
constexpr size_t MaxStoredName = 60000;

// Sets *err to why; returns false, for a caller to return.
bool Fail(const std::string& why, std::string* err) {
  *err = why;
  return false;
}

struct Context {
  FILE* out;
  FILE* err;
};

std::string Shown(const std::string& text) {
  return Printable(text);
}

// A member's stored name (or comment) as the terminal shows it: code page text in the
// locale's encoding.
std::string Shown(const Member& m, const std::string& stored) {
  return Printable(m.codePageNames ? dos::ShownOnHost(stored) : stored);
}

void Say(const Context& c, const std::string& line) {
  std::fprintf(c.err, "lharc: %s\n", Shown(line).c_str());
}

int Failure(const Context& c, const std::string& name, const std::string& why) {
  Say(c, name + ": " + why);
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
// With scanOnly only the headers are read (Archive::Scan).
int LoadArchive(const Context& c, const std::string& name, Archive* archive, std::string* shown,
                bool scanOnly = false) {
  std::string host = ArchiveToRead(name, shown);
  if (host.empty()) return Failure(c, *shown, "no such drive or folder");
  std::string why;
  if (!(scanOnly ? archive->Scan(host, &why) : archive->Load(host, &why)))
    return Failure(c, *shown, why);
  return 0;
}

// A file for a: where it is, its name in the archive and its time.
struct FileToAdd {
  std::string host, name;
  uint32_t modified = 0;
};

// true when lharc x brings a member called name (in the code page) back under that name.
// Sets *err otherwise.
bool StorableName(const std::string& name, std::string* err) {
  for (size_t i = 0; i < name.size(); i += dos::CharLength(name, i)) {
    char ch = name[i];  // the first byte of a character: a trail byte 0x5C is no '\\'
    unsigned char byte = static_cast<unsigned char>(ch);
    if (byte == 0xFF) return Fail("the byte 0xFF in its name would part it into folders", err);
    if (ch == '\\') return Fail("a \\ in its name would part it into folders", err);
    if (byte < 0x20 || byte == 0x7F) return Fail("its name holds a control byte", err);
  }
  if (name.size() >= PATH_MAX || name.size() > MaxStoredName) return Fail("name too long", err);
  return true;
}

// Finds the file arg names. Returns false and sets *err when it cannot be added.
bool FindFileToAdd(const std::string& arg, const std::string& archiveHost, FileToAdd* file,
                   std::string* err) {
  std::string dosName;
  if (arg[0] != '/' && !dos::HostToDos(arg, &dosName, err)) return false;  // no DOS name
  file->host = FindHostPath(arg);
  struct stat st;
  if (file->host.empty() || stat(file->host.c_str(), &st) != 0) {
    *err = "no such file";
  } else if (S_ISDIR(st.st_mode)) {
    *err = "is a folder";
  } else if (!S_ISREG(st.st_mode)) {  // read, a FIFO or a device would never end
    *err = S_ISFIFO(st.st_mode)   ? "is a FIFO, not a file"
           : S_ISSOCK(st.st_mode) ? "is a socket, not a file"
                                  : "is a device, not a file";
  } else if (file->host == archiveHost) {
    *err = "is the archive itself";
  } else if (st.st_size > 0xFFFFFFFFLL) {  // the sizes of a header are 32 bits wide
    *err = "too large for an LZH archive";
  } else {
    file->modified = static_cast<uint32_t>(st.st_mtime);
    return MemberNameOf(file->host, &file->name, err) && StorableName(file->name, err);
  }
  return false;
}

// The files args name, in order; a member name given twice counts once, the later file.
// Tells why each one that cannot be added is left out, and sets *status to 1 for it.
std::vector<FileToAdd> FindFilesToAdd(const Context& c, const std::vector<std::string>& args,
                                      const std::string& archiveHost, int* status) {
  std::vector<FileToAdd> files;
  std::unordered_map<std::string, size_t> byName;
  for (const std::string& arg : args) {
    FileToAdd file;
    std::string why;
    if (!FindFileToAdd(arg, archiveHost, &file, &why)) {
      *status = Failure(c, arg, why);
      continue;
    }
    auto same = byName.emplace(file.name, files.size());
    if (same.second) files.emplace_back();
    files[same.first->second] = file;
  }
  return files;
}

// One piece of the new archive: a member of the old one kept as it is, or a file.
struct Piece {
  int oldMember = -1;
  int file = -1;  // the file, and oldMember the member it replaces or -1
};

// Members of the old archive keep their place and bytes unless a new file replaces them;
// new ones follow in the order given.
std::vector<Piece> PlanArchive(const Archive& old, const std::vector<FileToAdd>& files) {
  std::vector<std::string> oldNames, newNames;
  // An old member of LHa for UNIX is matched by the code page form of its name, if any.
  for (const Member& m : old.members()) {
    std::string name, why;
    if (m.codePageNames || !StoredNameOf(m.name, &name, &why)) name = m.name;
    oldNames.push_back(name);
  }
  for (const FileToAdd& f : files) newNames.push_back(f.name);
  std::vector<int> replaces = MatchMembers(oldNames, newNames);
  std::vector<Piece> pieces(oldNames.size());
  for (size_t m = 0; m < pieces.size(); ++m) pieces[m].oldMember = static_cast<int>(m);
  for (size_t n = 0; n < files.size(); ++n) {
    if (replaces[n] >= 0)
      pieces[replaces[n]].file = static_cast<int>(n);
    else
      pieces.push_back(Piece{-1, static_cast<int>(n)});
  }
  return pieces;
}

// The new archive as it is written: members of the old one copied from its file, packed
// ones appended, small ones gathered and written together (a backup has many). The
// first failure is kept (why()) and every later step skipped.
class ArchiveOutput {
 public:
  ArchiveOutput(const std::string& host, const Archive& old) : old_(old) {
    Replacing how;
    how.keepMode = true;
    failed_ = !out_.Open(host, how, &why_);
    if (!failed_ && !old.members().empty()) {
      oldFd_ = open(host.c_str(), O_RDONLY | O_CLOEXEC);
      if (oldFd_ < 0) Fail(std::strerror(errno));
    }
  }
  ~ArchiveOutput() {
    if (oldFd_ >= 0) close(oldFd_);
  }
  bool failed() const { return failed_; }
  const std::string& why() const { return why_; }

  void CopyOld(int m) {
    const MemberSpan& span = old_.members()[m].span;
    Flush();
    if (!failed_) failed_ = !CopyRange(oldFd_, span.offset, span.length, out_.fd(), &why_);
  }
  void Add(const PackedMember& member) {
    gathered_.insert(gathered_.end(), member.header.begin(), member.header.end());
    if (member.data.spilled()) {
      Flush();
      if (!failed_) failed_ = !member.data.CopyTo(out_.fd(), &why_);
      return;
    }
    const std::vector<unsigned char>& bytes = member.data.memory();
    gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
    if (gathered_.size() >= GatherAtMost) Flush();
  }
  // Writes the end mark and puts the archive in its place. Returns false and sets *err
  // (to the first failure) on failure.
  bool Finish(std::string* err) {
    gathered_.push_back(0);
    Flush();
    if (!failed_) failed_ = !out_.Finish(&why_);
    if (failed_) *err = why_;
    return !failed_;
  }

 private:
  void Fail(const std::string& why) {
    failed_ = true;
    why_ = why;
  }
  void Flush() {
    if (!failed_) failed_ = !out_.Write(gathered_.data(), gathered_.size(), &why_);
    gathered_.clear();
  }

  const Archive& old_;
  NewFile out_;
  int oldFd_ = -1;
  std::vector<unsigned char> gathered_;
  bool failed_ = false;
  std::string why_;  // the first failure
};

// Writes the new archive at host: the files packed on a few threads, each member written
// as soon as those before it are. Returns false and sets *err on failure; a file that
// cannot be read is told about, sets *status to 1 and is left out (the member it
// replaces stays).
bool WriteArchive(const Context& c, const std::string& host, const Archive& old,
                  const std::vector<FileToAdd>& files, int* status, std::string* err) {
  std::vector<Piece> pieces = PlanArchive(old, files);
  std::vector<size_t> filePieces;  // the pieces that are files, in order
  for (size_t p = 0; p < pieces.size(); ++p)
    if (pieces[p].file >= 0) filePieces.push_back(p);
  ArchiveOutput out(host, old);
  if (out.failed()) {
    *err = out.why();
    return false;
  }
  std::string folder = host.substr(0, host.rfind('/') + 1) + ".";
  std::vector<std::unique_ptr<PackedMember>> packed(filePieces.size());
  std::vector<std::string> failures(filePieces.size());  // why a file was not packed, or ""
  std::atomic<bool> givenUp{false};
  size_t written = 0;  // the pieces written so far
  auto pack = [&](size_t k) {
    if (givenUp) return;
    const FileToAdd& f = files[pieces[filePieces[k]].file];
    packed[k] = std::make_unique<PackedMember>(folder);
    PackFile(f.host, f.name, f.modified, packed[k].get(), &failures[k]);  // sets it on failure
  };
  auto finish = [&](size_t k) {
    for (; written < filePieces[k]; ++written) out.CopyOld(pieces[written].oldMember);
    const Piece& piece = pieces[written++];
    if (givenUp) return;
    if (!failures[k].empty()) {
      *status = Failure(c, files[piece.file].name, failures[k]);
      if (piece.oldMember >= 0) out.CopyOld(piece.oldMember);
    } else {
      out.Add(*packed[k]);
    }
    packed[k].reset();
    givenUp = out.failed();
  };
  RunInOrder(filePieces.size(), MembersAhead, pack, finish);
  for (; written < pieces.size(); ++written) out.CopyOld(pieces[written].oldMember);
  return out.Finish(err);
}

int Add(const Context& c, const std::string& archiveName, const std::vector<std::string>& args) {
  std::string nameToWrite = HasExtension(archiveName) ? archiveName : archiveName + ".LZH";
  std::string host = FindHostPath(nameToWrite);
  if (host.empty()) return Failure(c, nameToWrite, "no such drive or folder");
  Archive old;
  struct stat st;
  bool exists = lstat(host.c_str(), &st) == 0;
  std::string why;
  if (exists && !old.Load(host, &why)) return Failure(c, nameToWrite, why);
  int status = 0;
  std::vector<FileToAdd> files = FindFilesToAdd(c, args, host, &status);
  if (files.empty()) return Failure(c, nameToWrite, "no file to add");
  if (!WriteArchive(c, host, old, files, &status, &why)) return Failure(c, nameToWrite, why);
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
    const StoredFields& f = m.span.fields;
    double ratio = f.originalSize == 0 ? 100.0 : 100.0 * f.packedSize / f.originalSize;
    std::fprintf(c.out, "%10llu %9llu %5.1f%% %s %s %04X  %s\n",
                 static_cast<unsigned long long>(f.originalSize),
                 static_cast<unsigned long long>(f.packedSize), ratio,
                 StampText(f.modified).c_str(), f.method.c_str(), f.crc, Shown(m, m.name).c_str());
    if (!m.comment().empty())
      std::fprintf(c.out, "%51s: %s\n", "comment", Shown(m, m.comment()).c_str());
    original += f.originalSize;
    packed += f.packedSize;
  }
  std::fprintf(c.out, "---------- --------- ------ ---------- -------- ------ ----  ----\n");
  std::fprintf(c.out, "%10llu %9llu %5.1f%% %zu files\n", static_cast<unsigned long long>(original),
               static_cast<unsigned long long>(packed),
               original == 0 ? 100.0 : 100.0 * packed / original, archive.members().size());
  return 0;
}

// Plans extracting the chosen members of archive into the current folder, telling what
// the plan changed about names. Returns 0, or 1 after telling why it is refused.
int PlanExtraction(const Context& c, const Archive& archive, const std::string& shown,
                   const std::vector<size_t>& chosen, Extraction* extraction) {
  std::string why;
  if (!extraction->Open(FindHostPath("."), &why) || !extraction->Plan(archive, chosen, &why))
    return Failure(c, shown, why);
  for (const std::string& note : extraction->notes()) Say(c, note);
  return 0;
}

std::vector<size_t> Every(const Archive& archive) {
  std::vector<size_t> all(archive.members().size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

// Checks every header and CRC, and that x would extract every member here.
int Test(const Context& c, const std::string& archiveName) {
  Archive archive;
  std::string shown;
  if (LoadArchive(c, archiveName, &archive, &shown) != 0) return 1;
  Extraction extraction;
  if (PlanExtraction(c, archive, shown, Every(archive), &extraction) != 0) return 1;
  std::fprintf(c.out, "%s: %zu files, all whole\n", Shown(shown).c_str(), archive.members().size());
  return 0;
}

// The index of the member file names: its exact name first, else one without regard
// to case; archive.members().size() for none.
size_t MemberNamed(const Archive& archive, const std::string& file) {
  std::string name = file, stored, why;  // in the locale's encoding, where '\\' is no trail
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!StoredNameOf(name, &stored, &why)) stored.clear();
  const std::deque<Member>& members = archive.members();
  // A member is named in its own form: code page text, or the bytes of LHa for UNIX.
  auto formFor = [&](const Member& m) -> const std::string& {
    return m.codePageNames ? stored : name;
  };
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].name == formFor(members[i])) return i;
  for (size_t i = 0; i < members.size(); ++i)
    if (SameMemberName(members[i].name, formFor(members[i]), members[i].codePageNames)) return i;
  return members.size();
}

int Extract(const Context& c, const std::string& archiveName,
            const std::vector<std::string>& files) {
  Archive archive;
  std::string shown;
  if (LoadArchive(c, archiveName, &archive, &shown, /*scanOnly=*/true) != 0) return 1;
  std::vector<size_t> chosen;
  for (const std::string& file : files) {
    size_t i = MemberNamed(archive, file);
    if (i == archive.members().size()) return Failure(c, shown, file + ": no such member");
    chosen.push_back(i);
  }
  if (files.empty()) chosen = Every(archive);
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  Extraction extraction;
  if (PlanExtraction(c, archive, shown, chosen, &extraction) != 0) return 1;
  std::vector<std::string> failures;
  int status = extraction.Write(archive, &failures);
  for (const std::string& failure : failures) Say(c, failure);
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
