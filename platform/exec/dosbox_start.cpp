#include "platform/exec/dosbox_start.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_lookup.h"

namespace win {

namespace {

constexpr int DriveZ = 25;
// An MS-DOS command tail: 127 bytes at 81h, the last of them its CR.
constexpr size_t MostTailBytes = 126;
// How long a start waits for DOSBox to open the program; a DOSBox still busy then (a
// slow machine, a window being set up) is taken as having started it.
constexpr int StartWaitMs = 30000;

// DOSBox's own settings for a tool chain: as fast as the host allows, enough memory,
// no sound, and its own shell's messages kept short.
const char* const Settings =
    "[sdl]\nfullscreen=false\noutput=surface\n"
    "[dosbox]\nmemsize=16\n"
    "[cpu]\ncore=auto\ncycles=max\n"
    "[mixer]\nnosound=true\n"
    "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
    "[sblaster]\nsbtype=none\noplmode=none\n"
    "[gus]\ngus=false\n"
    "[midi]\nmpu401=none\nmididevice=none\n";

std::string DosboxProgram() {
  const char* chosen = getenv("DOSBOX");
  if (chosen != nullptr && chosen[0] != '\0') return FindOnPath(chosen);
  return FindOnPath("dosbox");
}

// Whether word names a path on drive Z: ("Z:", "z:\X").
bool OnDriveZ(const std::string& word) {
  return word.size() >= 2 && dos::DriveOfLetter(word[0]) == DriveZ && word[1] == ':';
}

unsigned Refuse(unsigned code, const std::string& why, std::string* err) {
  *err = why;
  return code;
}

bool HasControl(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) return true;
  }
  return false;
}

// The autoexec section is a batch file to DOSBox's shell, which would read %NAME% and
// %1 there: "%%" is a plain "%".
std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// The program's command tail as MS-DOS gives it (a blank, then the words), when DOSBox's
// shell passes it on as written: no control character, no redirection outside quotes
// (the shell takes those inside double quotes as they are), and no more than MS-DOS holds.
unsigned CommandTail(const std::vector<std::string>& words, std::string* tail, std::string* err) {
  tail->clear();
  for (size_t i = 1; i < words.size(); ++i) {
    if (HasControl(words[i])) {
      return Refuse(ErrorFileNotFound,
                    "the word '" + words[i] +
                        "' holds a control character, which an MS-DOS "
                        "command tail cannot carry",
                    err);
    }
    *tail += " " + words[i];
  }
  bool quoted = false;  // the shell's quotes run on from word to word
  for (size_t i = 1; i < words.size(); ++i) {
    for (char c : words[i]) {
      if (c == '"') quoted = !quoted;
      if (!quoted && (c == '<' || c == '>' || c == '|')) {
        return Refuse(ErrorFileNotFound,
                      "the word '" + words[i] + "' holds '" + c +
                          "' outside double quotes, which DOSBox would take for a "
                          "redirection, not a part of the command tail",
                      err);
      }
    }
  }
  if (tail->size() > MostTailBytes) {
    return Refuse(ErrorOutOfMemory,
                  "the command tail is " + std::to_string(tail->size()) +
                      " bytes, more than the 126 an MS-DOS program can be given",
                  err);
  }
  return 0;
}

// Whether DOSBox reaches path ("A:\WORK\MAKE.COM", "\WORK") by the same names: every
// name below the drive's root an 8.3 name (DOSBox gives longer ones names of its own) of
// ASCII only: DOSBox reads the mounted folder's names as their bytes on disk, in the
// locale's encoding, never in the code page ("表" is 0x95 0x5C here, three bytes there).
bool DosboxNames(const std::string& path) {
  for (char c : path)
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  size_t from = path.find('\\');
  while (from != std::string::npos && from + 1 < path.size()) {
    size_t to = path.find('\\', from + 1);
    std::string name = path.substr(from + 1, to == std::string::npos ? to : to - from - 1);
    if (!dos::Fits83(name)) return false;
    from = to;
  }
  return true;
}

// DOSBox's commands: each mapped drive but Z: mounted, then the current drive and folder.
unsigned MountsAndFolder(std::vector<std::string>* lines, std::string* err) {
  for (int drive = 0; drive < DriveZ; ++drive) {
    if (!dos::DriveExists(drive)) continue;
    std::string letter(1, dos::DriveLetter(drive));
    std::string root = dos::DriveRoot(drive);
    if (HasControl(root) || root.find('"') != std::string::npos) {
      return Refuse(ErrorPathNotFound,
                    "drive " + letter + ":'s folder " + root +
                        " cannot be mounted in DOSBox (it holds a '\"' or a control character)",
                    err);
    }
    lines->push_back("MOUNT " + letter + " \"" + Literal(root) + "\"");
  }
  int current = dos::CurrentDrive();
  std::string folder = dos::DriveFolder(current);
  if (folder.empty() || folder[0] != '\\' || !DosboxNames(folder)) {
    return Refuse(ErrorPathNotFound,
                  "the current folder " + folder +
                      " has a name that is no 8.3 name, which "
                      "DOSBox cannot enter",
                  err);
  }
  lines->push_back(std::string(1, dos::DriveLetter(current)) + ":");
  lines->push_back("CD " + Literal(folder));
  return 0;
}

// Refuses anything that would share Z: with the program.
unsigned CheckDriveZ(const std::string& program, const std::vector<std::string>& words,
                     std::string* err) {
  const char* zWhy = "drive Z: is DOSBox's own, so it cannot be shared with MS-DOS programs";
  if (program.empty() || program[0] == '/' || OnDriveZ(program))
    return Refuse(ErrorPathNotFound, program + " lies on Z:, and " + zWhy, err);
  if (dos::CurrentDrive() == DriveZ)
    return Refuse(ErrorPathNotFound, "the current folder lies on Z:, and " + std::string(zWhy),
                  err);
  for (size_t i = 1; i < words.size(); ++i) {
    if (OnDriveZ(words[i]))
      return Refuse(ErrorPathNotFound, words[i] + " lies on Z:, and " + zWhy, err);
  }
  return 0;
}

}  // namespace

unsigned PlanDosboxStart(const std::string& programHost, const std::vector<std::string>& words,
                         DosboxStart* start, std::string* err) {
  std::string program = dos::DosPathOf(programHost.c_str());
  if (unsigned refused = CheckDriveZ(program, words, err)) return refused;
  if (!DosboxNames(program)) {
    return Refuse(ErrorPathNotFound,
                  program + " has a name that is no 8.3 name, which DOSBox cannot reach", err);
  }
  std::string tail;
  if (unsigned refused = CommandTail(words, &tail, err)) return refused;
  std::vector<std::string> lines{"@ECHO OFF"};
  if (unsigned refused = MountsAndFolder(&lines, err)) return refused;
  std::string dosbox = DosboxProgram();
  if (dosbox.empty()) {
    return Refuse(ErrorNotAProgram,
                  "DOSBox runs MS-DOS programs, and none was found (install the package "
                  "dosbox, or name it in DOSBOX)",
                  err);
  }
  lines.push_back(Literal(program + tail));
  lines.push_back("EXIT");
  start->argv = {dosbox, "-conf", "/dev/fd/3", "-noconsole"};
  start->settings = Settings;
  start->autoexec = lines;
  start->program = programHost;
  start->environment.clear();
  const char* display = getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    start->environment.push_back("SDL_VIDEODRIVER=dummy");
  start->environment.push_back("SDL_AUDIODRIVER=dummy");
  return 0;
}

namespace {

// The descriptor to hand on as DOSBox's descriptor 3: a file in memory holding the
// settings and the autoexec section, gone with its last descriptor, so nothing is left
// on disk. Close-on-exec: only the program start's copy as 3 reaches DOSBox.
int SettingsDescriptor(const DosboxStart& start, std::string* err) {
  std::string text = start.settings + "[autoexec]\n";
  for (const std::string& line : start.autoexec) text += line + "\n";
  int fd = memfd_create("dosbox.conf", MFD_CLOEXEC);
  if (fd >= 0 && (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
                  lseek(fd, 0, SEEK_SET) != 0)) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) *err = std::string("DOSBox's settings: ") + strerrordesc_np(errno);
  return fd;
}

// Tells whether DOSBox opened the program's file, which it does only to run it.
class ProgramOpened {
 public:
  explicit ProgramOpened(const std::string& program) {
    if (program.empty()) return;
    notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_ >= 0 && inotify_add_watch(notify_, program.c_str(), IN_OPEN) < 0) {
      close(notify_);
      notify_ = -1;
    }
  }
  ~ProgramOpened() {
    if (notify_ >= 0) close(notify_);
  }
  ProgramOpened(const ProgramOpened&) = delete;
  ProgramOpened& operator=(const ProgramOpened&) = delete;

  int Descriptor() const { return notify_; }

  // true when it was opened, or when that cannot be told.
  bool Seen() {
    if (notify_ < 0 || seen_) return true;
    alignas(inotify_event) char events[4096];
    seen_ = read(notify_, events, sizeof events) > 0;
    return seen_;
  }

 private:
  int notify_ = -1;
  bool seen_ = false;
};

std::string NotStartedWhy(const DosboxStart& start) {
  return "DOSBox ended without starting " + dos::DosPathOf(start.program.c_str());
}

// Waits until DOSBox opens the program or ends (ended readable); true unless it ended
// first.
bool WaitForProgram(ProgramOpened* opened, int ended) {
  struct pollfd watched[2] = {{opened->Descriptor(), POLLIN, 0}, {ended, POLLIN, 0}};
  for (;;) {
    int ready = poll(watched, 2, StartWaitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (watched[0].revents & POLLIN)) return true;
    return opened->Seen();  // it ended: an open just before its end still counts
  }
}

}  // namespace

unsigned StartDosbox(const DosboxStart& start, std::string* err) {
  ChildSetup setup;
  setup.environment = start.environment;
  setup.descriptor3 = SettingsDescriptor(start, err);
  if (setup.descriptor3 < 0) return ErrorOutOfMemory;
  ProgramOpened opened(start.program);
  int ended = -1;
  unsigned failed = StartWatchedProgram(start.argv, setup, &ended, err);
  close(setup.descriptor3);
  if (failed != 0) return failed;
  bool started = ended < 0 || opened.Descriptor() < 0 || WaitForProgram(&opened, ended);
  if (ended >= 0) close(ended);
  if (started) return 0;
  *err = NotStartedWhy(start);
  return ErrorFileNotFound;
}

unsigned RunDosbox(const DosboxStart& start, ProgramEnd* end, std::string* err) {
  ChildSetup setup;
  setup.environment = start.environment;
  setup.descriptor3 = SettingsDescriptor(start, err);
  if (setup.descriptor3 < 0) return ErrorOutOfMemory;
  ProgramOpened opened(start.program);
  unsigned failed = RunProgram(start.argv, end, setup, err);
  close(setup.descriptor3);
  if (failed != 0) return failed;
  if (opened.Seen()) return 0;
  *err = NotStartedWhy(start);
  return ErrorFileNotFound;
}

}  // namespace win
