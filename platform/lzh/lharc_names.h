// How lharc finds archives, files and members: names looked up as on a FAT disk (exactly,
// then without regard to case), DOS paths and Linux paths alike.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lzh {

// 1 when the last component of name (after the last '\' or '/') holds a dot.
int HasExtension(const std::string& name);

// The host path that name (a DOS path, or a Linux path from '/') leads to, each existing
// component found exactly first, then without regard to case; missing ones kept as
// written. "" when it lies on no drive.
std::string FindHostPath(const std::string& name);

// The name a file at hostPath gets in an archive: its path below the current folder
// when it lies inside it, otherwise its last component.
std::string MemberNameOf(const std::string& hostPath);

// 1 when a and b name the same member: equal without regard to case, '\' as '/'.
int SameMemberName(const std::string& a, const std::string& b);

// Which member of an archive holding oldNames each of newNames (all different) replaces:
// the one of exactly that name, else, when no member has it, the first of the same name
// without regard to case that no other new name replaces; -1 for a new member. Two
// names that differ only in case are two members.
std::vector<int> MatchMembers(const std::vector<std::string>& oldNames,
                              const std::vector<std::string>& newNames);

// Where members extract to: below the current folder, names found as on a FAT disk.
// Each folder is read at most once, for names not found exactly: one call of lharc
// extracts many members into the same folders.
class ExtractPlaces {
 public:
  ExtractPlaces();
  // The host path of memberName; "" when the name could leave the current folder
  // (absolute, "..", empty) or there is no current folder.
  std::string PathOf(const std::string& memberName);

 private:
  // The entry of folder that name finds: itself when it exists, else the first in byte
  // order equal to it without regard to case; "" for none.
  std::string Find(const std::string& folder, const std::string& name);

  std::string here_;
  std::map<std::string, std::vector<std::string>> listings_;
};

}  // namespace lzh
