// Writing LZH archives: members packed with -lh5- (or stored with -lh0- when packing
// would not make them smaller) behind level-2 headers, file by file and block by block,
// and the archive file replaced only once the new one is complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lzh {

// The header and data of a member named name (folders separated by '/') holding bytes,
// last modified at modified (seconds since 1970).
std::vector<unsigned char> PackMember(const std::string& name, const std::string& bytes,
                                      uint32_t modified);

// Bytes collected in memory up to a limit, beyond it in an unnamed temporary file in a
// given folder: a packed member waiting for its turn in the archive.
class SpillBuffer {
 public:
  explicit SpillBuffer(std::string folder) : folder_(std::move(folder)) {}
  ~SpillBuffer();
  SpillBuffer(const SpillBuffer&) = delete;
  SpillBuffer& operator=(const SpillBuffer&) = delete;

  // Returns false and sets *err when the temporary file cannot take them.
  bool Append(const unsigned char* data, size_t size, std::string* err);
  // Drops every byte, and the temporary file.
  void Clear();
  uint64_t size() const { return size_; }
  // The bytes held in memory: all of them unless spilled.
  const std::vector<unsigned char>& memory() const { return memory_; }
  bool spilled() const { return file_ >= 0; }
  // Appends every byte to the file open at fd. Returns false and sets *err on failure.
  bool CopyTo(int fd, std::string* err) const;

 private:
  std::string folder_;
  std::vector<unsigned char> memory_;
  int file_ = -1;
  uint64_t size_ = 0;
};

// A member packed from a file: its header, then its data.
struct PackedMember {
  explicit PackedMember(std::string spillFolder) : data(std::move(spillFolder)) {}
  std::vector<unsigned char> header;
  SpillBuffer data;
};

// Packs the file at hostPath as the member name, last modified at modified, reading and
// coding it block by block. Whether it is stored is decided from its first block: when
// that block packs to no fewer bytes than it spells, the whole file is stored; otherwise
// it is packed, and stored after all when the packed data came out no smaller than the
// file. Returns false and sets *err on failure; a file of 4 GiB or more is refused.
bool PackFile(const std::string& hostPath, const std::string& name, uint32_t modified,
              PackedMember* member, std::string* err);

struct Replacing {
  bool keepMode = false;  // the permissions of the file it replaces
  int64_t modified = -1;  // its time (seconds since 1970), or -1 for now
};

// A file written unnamed (O_TMPFILE; a hidden temporary where the file system has no
// unnamed files) and put in the place of the one it replaces in one step only once
// complete, replacing the directory entry there (a link is replaced, not followed). A new
// file is as readable as the umask lets it be. Unless Finish succeeds, hostPath is as it
// was (or holds the new file, when only the old one could not be removed) and no
// temporary stays. Stale temporaries of earlier runs beside hostPath are removed.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Returns false and sets *err on failure.
  bool Open(const std::string& hostPath, const Replacing& how, std::string* err);
  int fd() const { return fd_; }
  // Appends size bytes at data. Returns false and sets *err on failure.
  bool Write(const void* data, size_t size, std::string* err);
  // Gives the file its time, closes it and puts it in place. Returns false and sets *err
  // on failure.
  bool Finish(std::string* err);

 private:
  // Links the unnamed file being written to a hidden name beside hostPath_.
  int Name();
  // Takes the folder's mark for the temporary back once no temporary of this file is
  // left. False with *err set when the mark stays.
  bool Unmark(std::string* err);

  std::string hostPath_, temp_;  // temp_ is empty while the file has no name
  std::string marked_;           // the folder marked for the temporary, "" for none
  Replacing how_;
  bool exists_ = false;
  int fd_ = -1;
};

// Appends length bytes of the file open at from, starting at offset, to the file open at
// to. Returns false and sets *err on failure.
bool CopyRange(int from, uint64_t offset, uint64_t length, int to, std::string* err);

}  // namespace lzh
