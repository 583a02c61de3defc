// The marks that tell a folder may hold named temporaries of our programs, so that the
// programs that work in a folder look for stale temporaries only where some may be,
// with one look at the mark, instead of reading a folder of any size whole.
//
// A process makes an entry "PID-N" in the folder's ".vorlan-temporaries" (made when
// missing, with the folder's permissions) before its first named temporary there, and
// takes it out once its last one there is gone; one that stays (killed, or a temporary
// that could not be removed) keeps its entry after the process ends. A mark of a process that is
// gone (killed), or a mark without entries (a process killed while making its entry),
// means the folder must be read for stale temporaries; once they are cleared the
// entries of the processes gone and the mark itself are removed.
#pragma once

#include <string>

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

// What the mark of host folder says.
enum class MarkSays {
  Nothing,     // no mark: no named temporary of ours is there
  OnlyLive,    // entries of running processes only: none of their temporaries is stale
  MaybeStale,  // a process gone, an entry being made, or no folder: read it
};
MarkSays ReadMark(const std::string& folder);

// After the stale temporaries of host folder were cleared: removes the entries of
// processes gone, and the mark when no entry is left.
void ClearDeadMarks(const std::string& folder);

// Takes every entry of this process out, and each mark left empty, from a signal handler
// that has removed the process's temporaries and ends it: async-signal-safe calls only.
// The handler must not interrupt MarkFolder or UnmarkFolder (block its signals around
// them).
void UnmarkFoldersFromSignal();

}  // namespace dos
