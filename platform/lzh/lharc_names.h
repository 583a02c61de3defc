// How lharc finds archives, files and members: names looked up as on a FAT disk (exactly,
// then without regard to case), DOS paths and Linux paths alike.
#pragma once

#include <string>
#include <vector>

namespace lzh {

// 1 when the last component of name (after the last '\' or '/') holds a dot.
int HasExtension(const std::string& name);

// The host path that name (from the command line, in the locale's encoding: a DOS path,
// or a Linux path from '/') leads to, each existing component found exactly first, then
// without regard to case; missing ones kept as written. "" when it lies on no drive or
// the code page cannot hold it.
std::string FindHostPath(const std::string& name);

// The name a file at hostPath gets in an archive (as stored, StoredNameOf): its path
// below the current folder when it lies inside it, otherwise its last component. false
// and *err when the code page cannot hold it.
bool MemberNameOf(const std::string& hostPath, std::string* name, std::string* err);

// The name a member stored as stored (folders separated by '/') has on this host, and
// the name a host name is stored as: the one place each where names change form. Names
// in the code page (codePage, Member::codePageNames; every name lharc stores, with OS id
// 'M') are converted from and into the locale's encoding; other names (an archive of
// LHa for UNIX) keep their bytes. false and *err for a name with no form on the other
// side.
bool HostNameOf(const std::string& stored, bool codePage, std::string* host, std::string* err);
bool StoredNameOf(const std::string& hostName, std::string* stored, std::string* err);

// text as it may reach a terminal: every control byte (below 0x20, and 0x7F) as '?', so
// that no name from an archive can drive it.
std::string Printable(std::string text);

// 1 when a and b name the same member: equal without regard to case, '\' as '/'; in
// code page text (codePage) the second byte of a double-byte character is neither.
int SameMemberName(const std::string& a, const std::string& b, bool codePage);

// Which member of an archive holding oldNames each of newNames (all different, every
// one in the code page) replaces:
// the one of exactly that name, else, when no member has it, the first of the same name
// without regard to case that no other new name replaces; -1 for a new member. Two
// names that differ only in case are two members.
std::vector<int> MatchMembers(const std::vector<std::string>& oldNames,
                              const std::vector<std::string>& newNames);

}  // namespace lzh
