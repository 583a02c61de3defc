// How lharc finds archives, files and members: names looked up as on a FAT disk (exactly,
// then without regard to case), DOS paths and Linux paths alike.
#pragma once

#include <string>
#include <vector>

namespace lzh {

// 1 when the last component of name (after the last '\' or '/') holds a dot.
int HasExtension(const std::string& name);

// The host path that name (a DOS path, or a Linux path from '/') leads to, each existing
// component found exactly first, then without regard to case; missing ones kept as
// written. "" when it lies on no drive.
std::string FindHostPath(const std::string& name);

// The name a file at hostPath gets in an archive (as stored, StoredNameOf): its path
// below the current folder when it lies inside it, otherwise its last component.
std::string MemberNameOf(const std::string& hostPath);

// The name a member stored as stored (folders separated by '/') has on this host, and
// the name a host name is stored as: the one place each where names change form.
std::string HostNameOf(const std::string& stored);
std::string StoredNameOf(const std::string& hostName);

// text as it may reach a terminal: every control byte (below 0x20, and 0x7F) as '?', so
// that no name from an archive can drive it.
std::string Printable(std::string text);

// 1 when a and b name the same member: equal without regard to case, '\' as '/'.
int SameMemberName(const std::string& a, const std::string& b);

// Which member of an archive holding oldNames each of newNames (all different) replaces:
// the one of exactly that name, else, when no member has it, the first of the same name
// without regard to case that no other new name replaces; -1 for a new member. Two
// names that differ only in case are two members.
std::vector<int> MatchMembers(const std::vector<std::string>& oldNames,
                              const std::vector<std::string>& newNames);

}  // namespace lzh
