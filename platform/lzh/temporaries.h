// lharc's hidden temporary files: named after the file they stand for, this process and
// a count, as every program of ours names them (".NAME.PID-N.tmp", platform/dos's
// temporary_file.h), so that the next program that meets one whose process is gone
// removes it; and removed on SIGINT, SIGTERM and SIGHUP, with the folders' marks.
#pragma once

#include <string>

namespace lzh {

// A hidden name beside name in its folder for this process: ".NAME.PID-N.tmp", or
// ".lharc.PID-N.tmp" where that would be longer than a file name may be. N counts up; the
// other form gives the name of a count already used.
std::string TemporaryName(const std::string& name, unsigned* count = nullptr);
std::string TemporaryNameWith(const std::string& name, unsigned count);

// Readies the folder at hostPath for this process's temporaries (once a process): clears
// the stale temporaries of our programs there (lharc's own, and an old copy of another
// program's is first put back), then marks the folder as holding temporaries of this
// process (platform/dos's temporary_marks.h), until DoneWithTemporariesIn, or a signal
// ends lharc. False with *err set when the mark cannot be made: no temporary may be made
// there then.
bool PrepareForTemporariesIn(const std::string& hostPath, std::string* err);

// The temporaries of one PrepareForTemporariesIn of the folder are all gone: takes its
// mark back. False with *err set when the mark stays (a failure to clean up).
bool DoneWithTemporariesIn(const std::string& hostPath, std::string* err);

// A temporary at hostPath (absolute) that a signal must remove: registered while it
// exists, forgotten once it is removed or renamed into place.
void RegisterTemporary(const std::string& hostPath);
void ForgetTemporary(const std::string& hostPath);

// Installs the handlers of SIGINT, SIGTERM and SIGHUP that remove every registered
// temporary, then end the process as the signal would have.
void RemoveTemporariesOnSignals();

// While one lives, those signals only mark that one came (SignalCame): a caller with
// many temporaries of its own checks it at every step and removes them itself; the
// destructor then ends the process as the signal would have.
class DeferredSignals {
 public:
  DeferredSignals();
  ~DeferredSignals();
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;
};

// 1 when a signal came while deferred.
int SignalCame();

}  // namespace lzh
