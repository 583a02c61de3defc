// What the bench programs share: temporary folders filled with files, whole-file reads
// and writes as the floors of the file rows.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Makes count empty files F0.TXT, F1.TXT ... in host folder (which must exist).
void FillFolder(const std::string& folder, int count);

// The least a program can do to read a whole file: open, read, close. Returns its size.
size_t ReadWhole(const std::string& host);

// The least a safe save can do: write bytes into a new file beside host, fsync it when
// sync is set, close it and rename it over host.
void WriteBeside(const std::string& host, const std::string& bytes, bool sync);

// The bytes of host file host, "" when it cannot be read.
std::string ReadText(const std::string& host);

// Runs words (words[0] a host path) in host folder, standard output and error to
// /dev/null, and waits for it. Returns its exit status, -1 when it did not start.
int RunAndWait(const std::vector<std::string>& words, const std::string& folder);

// Waits until this process has no child left, running or not yet reaped (another thread
// reaps them), looking once a millisecond.
void WaitForChildren();

}  // namespace bench
