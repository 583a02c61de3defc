// The marks that tell a folder may hold named temporaries of our programs, so that the
// programs that work in a folder look for stale temporaries only where some may be,
// with one look at the mark, instead of reading a folder of any size whole.
//
// The mark is an empty file ".vorlan-temporaries" in the folder. Before its first named
// temporary there a process links its entry ".vorlan-temporaries.PID-N" to it (making
// the mark when missing), and once its last one there is gone it takes the entry out,
// and the mark with it when no other entry is linked to it (its link count tells,
// under its lock). A killed process leaves both, and so does one whose temporary could
// not be removed. Where the file system has no hard links the mark stands for good,
// with a byte in it, and every clearing there reads the folder.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace dos {

// The name of the mark in a folder.
extern const char TemporariesMark[];

// Marks host folder as one where this process is about to make a named temporary, before
// it is made: each call stands for one temporary (or one set of them), until the
// matching UnmarkFolder. Returns false with *err and errno set when the mark cannot be
// made; a name of the mark taken by something other than a folder counts as marked,
// since every clearing of that folder then reads it whole.
bool MarkFolder(const std::string& folder, std::string* err);

// The temporary a MarkFolder stood for is gone: the last one of a folder takes this
// process's entry out, and the mark when no other entry is left. False with *err set
// when the entry (or the emptied mark) stays; it then tells the next program of a
// process gone, which clears it.
bool UnmarkFolder(const std::string& folder, std::string* err);

// Whether the process that named a temporary or an entry pid has ended (this process
// never has; one of another user still runs).
bool ProcessGone(pid_t pid);

// Whether host folder has a mark (or something under its name): only then may a stale
// temporary of ours be there, and the folder must be read to clear it.
bool MarkShows(const std::string& folder);

// After the stale temporaries of host folder were cleared: removes the entries of
// processes gone among dotNames (the folder's names that begin with a dot, as the
// clearing read them), and the mark when no entry is left.
void ClearDeadMarks(const std::string& folder, const std::vector<std::string>& dotNames);

// Takes every entry of this process out, and each mark left empty, from a signal handler
// that has removed the process's temporaries and ends it: async-signal-safe calls only.
// The handler must not interrupt MarkFolder or UnmarkFolder (block its signals around
// them).
void UnmarkFoldersFromSignal();

}  // namespace dos
