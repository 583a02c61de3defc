#include "platform/dos/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <bit>

#include "platform/dos/ascii_case.h"

namespace dos {

namespace {

constexpr uint64_t Ones = 0x0101010101010101;
constexpr size_t LongestName = 0xffff;         // held in two bytes (NAME_MAX is 255)
constexpr size_t FewestSlots = 16;             // a power of two
constexpr size_t UnusedBytesKept = 64 * 1024;  // bytes of removed names not worth a Compact
// The block the kernel hands a folder's names over in: a quarter of the folder's size
// within these bounds, so that a folder is read in a few calls (the kernel's time does not
// depend on the block's size) and few fresh pages are touched.
constexpr size_t FewestReadBytes = 32 * 1024;
constexpr size_t MostReadBytes = 256 * 1024;

// The eight bytes of word with a to z made A to Z, as UpperAscii makes them one by one:
// a byte of 0x80 or more is never touched.
constexpr uint64_t FoldWord(uint64_t word) {
  uint64_t low = word & (0x7f * Ones);             // each byte's low seven bits: no carry
  uint64_t fromA = low + (0x80 - 'a') * Ones;      // top bit set: at least 'a'
  uint64_t pastZ = low + (0x80 - 'z' - 1) * Ones;  // top bit set: past 'z'
  uint64_t lower = fromA & ~pastZ & ~word & (0x80 * Ones);
  return word - (lower >> 2);  // 0x20 off each of them
}

static_assert(FoldWord(0x7a61607b5a41ff80) == 0x5a41607b5a41ff80);  // "\x80\xff" "AZ{`az"

uint64_t Mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * 0x9e3779b97f4a7c15;
  return hash ^ (hash >> 29);
}

// Whether slots can take one name more: at most four fifths of them are used, so that a
// look meets an empty slot within a few of its own.
bool RoomFor(size_t names, size_t slots) {
  return names * 5 <= slots * 4;
}

size_t SlotsFor(size_t names) {
  size_t slots = FewestSlots;
  while (!RoomFor(names, slots)) slots *= 2;
  return slots;
}

// The entries of one getdents64 block, each its inode number (8 bytes), its offset (8),
// its length (2), its type (1) and its name, ended by a NUL within its length. false when
// one is not whole, or is a name no folder holds: the names would not all be known.
bool TakeEntries(const char* block, ssize_t count, FolderNames* names) {
  constexpr size_t LengthAt = 16, NameAt = 19;
  for (ssize_t at = 0; at < count;) {
    if (count - at <= static_cast<ssize_t>(NameAt)) return false;
    uint16_t length = 0;
    memcpy(&length, block + at + LengthAt, sizeof length);
    if (length <= NameAt || at + length > count) return false;
    const char* name = block + at + NameAt;
    if (!names->AddRead(std::string_view(name, strnlen(name, length - NameAt)))) return false;
    at += length;
  }
  return true;
}

}  // namespace

std::unique_ptr<FolderNames> ReadFolderNames(const std::string& folder, off_t size) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // Room for the names in one go (an entry takes some 24 bytes or more of the folder's
  // size on ext4).
  size_t bytes = size > 0 ? static_cast<size_t>(size) : 0;
  auto names = std::make_unique<FolderNames>(bytes / 24 + 16);
  size_t blockBytes = std::min(std::max(bytes / 4, FewestReadBytes), MostReadBytes);
  std::unique_ptr<char[]> block(new char[blockBytes]);
  ssize_t count = 0;
  bool taken = true;
  while (taken && (count = getdents64(fd, block.get(), blockBytes)) > 0)
    taken = TakeEntries(block.get(), count, names.get());
  close(fd);
  if (!taken || count != 0) return nullptr;
  names->EndOfRead();
  return names;
}

uint32_t NameKeyHash(std::string_view name) {
  uint64_t hash = 0;
  size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    uint64_t word;
    memcpy(&word, name.data() + at, 8);
    hash = Mix(hash, FoldWord(word));
  }
  // The last one to seven bytes, without a call to copy a length not known here: the
  // last eight of a long name, shifted, or a short name's bytes one by one.
  size_t rest = name.size() - at;
  uint64_t tail = 0;
  if (rest > 0 && name.size() >= 8) {
    memcpy(&tail, name.data() + name.size() - 8, 8);
    if constexpr (std::endian::native == std::endian::little) {
      tail >>= 8 * (8 - rest);
    } else {
      tail <<= 8 * (8 - rest);
    }
  } else {
    for (size_t i = 0; i < rest; ++i)
      tail |= static_cast<uint64_t>(static_cast<unsigned char>(name[at + i])) << (8 * i);
  }
  hash = Mix(hash, FoldWord(tail));
  hash = (hash ^ name.size()) * 0xbf58476d1ce4e5b9;
  return static_cast<uint32_t>(hash >> 32);
}

FolderNames::FolderNames(size_t expected) : slots_(FewestSlots, Slot{0, 0}) {
  bytes_.reserve(expected * 14);  // a short name, its length and some room
}

std::string_view FolderNames::NameAt(uint32_t at) const {
  const char* place = bytes_.data() + at - 1;
  size_t length = static_cast<unsigned char>(place[0]) |
                  static_cast<size_t>(static_cast<unsigned char>(place[1])) << 8;
  return std::string_view(place + 2, length);
}

bool FolderNames::Append(std::string_view name, uint32_t* at) {
  if (name.empty() || name.size() > LongestName) return false;
  if (bytes_.size() + 2 + name.size() >= UINT32_MAX) return false;
  size_t end = bytes_.size();
  *at = static_cast<uint32_t>(end + 1);
  bytes_.resize(end + 2 + name.size());
  bytes_[end] = static_cast<char>(name.size() & 0xff);
  bytes_[end + 1] = static_cast<char>(name.size() >> 8);
  memcpy(bytes_.data() + end + 2, name.data(), name.size());
  return true;
}

void FolderNames::Place(Slot slot) {
  size_t mask = slots_.size() - 1;
  size_t place = slot.hash & mask;
  while (slots_[place].at != 0) place = (place + 1) & mask;
  slots_[place] = slot;
}

void FolderNames::Insert(uint32_t hash, uint32_t at) {
  if (!RoomFor(count_ + 1, slots_.size())) Grow();
  Place(Slot{hash, at});
  ++count_;
}

void FolderNames::Grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{0, 0});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.at != 0) Place(slot);
  }
}

bool FolderNames::AddRead(std::string_view name) {
  uint32_t at = 0;
  if (!Append(name, &at)) return false;
  ++readNames_;
  return true;
}

void FolderNames::EndOfRead() {
  size_t slots = SlotsFor(count_ + readNames_);
  if (slots > slots_.size()) {
    std::vector<Slot> old(slots, Slot{0, 0});
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.at != 0) Place(slot);
    }
  }
  // A large folder's table is larger than the processor's caches: each name's slot is
  // asked of memory when the name is hashed and written some names later, so that the
  // names do not each wait for memory.
  constexpr size_t Ahead = 16;
  Slot ahead[Ahead] = {};
  size_t mask = slots_.size() - 1;
  for (size_t at = readFrom_, i = 0; at < bytes_.size(); ++i) {
    std::string_view name = NameAt(static_cast<uint32_t>(at + 1));
    Slot& oldest = ahead[i % Ahead];
    if (oldest.at != 0) Place(oldest);
    oldest = Slot{NameKeyHash(name), static_cast<uint32_t>(at + 1)};
    __builtin_prefetch(&slots_[oldest.hash & mask], 1);
    at += 2 + name.size();
  }
  for (const Slot& slot : ahead) {
    if (slot.at != 0) Place(slot);
  }
  count_ += readNames_;
  readNames_ = 0;
  readFrom_ = bytes_.size();
}

bool FolderNames::Add(std::string_view name) {
  uint32_t hash = NameKeyHash(name);
  size_t mask = slots_.size() - 1;
  for (size_t place = hash & mask; slots_[place].at != 0; place = (place + 1) & mask) {
    if (slots_[place].hash == hash && NameAt(slots_[place].at) == name) return true;
  }
  uint32_t at = 0;
  if (!Append(name, &at)) return false;
  Insert(hash, at);
  readFrom_ = bytes_.size();
  return true;
}

void FolderNames::Remove(std::string_view name) {
  uint32_t hash = NameKeyHash(name);
  size_t mask = slots_.size() - 1;
  size_t gap = hash & mask;
  while (slots_[gap].at != 0 && (slots_[gap].hash != hash || NameAt(slots_[gap].at) != name)) {
    gap = (gap + 1) & mask;
  }
  if (slots_[gap].at == 0) return;
  unused_ += 2 + name.size();
  --count_;
  // Every later slot of the run that could sit in the gap moves into it, so that a look
  // that starts at its own place still meets no empty slot before it.
  for (size_t next = (gap + 1) & mask; slots_[next].at != 0; next = (next + 1) & mask) {
    size_t home = slots_[next].hash & mask;
    bool staysAfterGap = gap < next ? gap < home && home <= next : gap < home || home <= next;
    if (staysAfterGap) continue;
    slots_[gap] = slots_[next];
    gap = next;
  }
  slots_[gap] = Slot{0, 0};
  if (unused_ > UnusedBytesKept && unused_ * 2 > bytes_.size()) Compact();
}

// Packs the names kept again, leaving out those removed.
void FolderNames::Compact() {
  std::vector<char> kept;
  kept.reserve(bytes_.size() - unused_);
  for (Slot& slot : slots_) {
    if (slot.at == 0) continue;
    std::string_view name = NameAt(slot.at);
    uint32_t at = static_cast<uint32_t>(kept.size() + 1);
    kept.insert(kept.end(), bytes_.begin() + slot.at - 1, bytes_.begin() + slot.at + 1);
    kept.insert(kept.end(), name.begin(), name.end());
    slot.at = at;
  }
  bytes_.swap(kept);
  unused_ = 0;
  readFrom_ = bytes_.size();
}

std::string FolderNames::FirstOfKey(std::string_view name) const {
  uint32_t hash = NameKeyHash(name);
  size_t mask = slots_.size() - 1;
  std::string_view first;
  for (size_t place = hash & mask; slots_[place].at != 0; place = (place + 1) & mask) {
    if (slots_[place].hash != hash) continue;
    std::string_view other = NameAt(slots_[place].at);
    if (SameHostNameIgnoringCase(other, name) && (first.empty() || other < first)) first = other;
  }
  return std::string(first);
}

std::string FolderNames::AsDosFinds(std::string_view name) const {
  uint32_t hash = NameKeyHash(name);
  size_t mask = slots_.size() - 1;
  for (size_t place = hash & mask; slots_[place].at != 0; place = (place + 1) & mask) {
    if (slots_[place].hash == hash && NameAt(slots_[place].at) == name) return std::string(name);
  }
  return FirstOfKey(name);
}

}  // namespace dos
