#include "platform/exec/dosbox_start.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_lookup.h"

namespace win {

namespace {

constexpr int DriveZ = 25;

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

// DOSBox's commands: each mapped drive but Z: mounted, then the current drive and folder.
void AddMountsAndFolder(std::vector<std::string>* argv) {
  for (int drive = 0; drive < DriveZ; ++drive) {
    if (!dos::DriveExists(drive)) continue;
    std::string letter(1, dos::DriveLetter(drive));
    argv->insert(argv->end(), {"-c", "mount " + letter + " \"" + dos::DriveRoot(drive) + "\""});
  }
  int current = dos::CurrentDrive();
  argv->insert(argv->end(), {"-c", std::string(1, dos::DriveLetter(current)) + ":"});
  argv->insert(argv->end(), {"-c", "CD " + dos::DriveFolder(current)});
}

}  // namespace

unsigned PlanDosboxStart(const std::string& programHost, const std::vector<std::string>& words,
                         DosboxStart* start, std::string* err) {
  const char* zWhy = "drive Z: is DOSBox's own, so it cannot be shared with MS-DOS programs";
  std::string program = dos::DosPathOf(programHost.c_str());
  if (program.empty() || program[0] == '/' || OnDriveZ(program))
    return Refuse(ErrorPathNotFound, program + " lies on Z:, and " + zWhy, err);
  if (dos::CurrentDrive() == DriveZ)
    return Refuse(ErrorPathNotFound, "the current folder lies on Z:, and " + std::string(zWhy),
                  err);
  for (size_t i = 1; i < words.size(); ++i) {
    if (OnDriveZ(words[i]))
      return Refuse(ErrorPathNotFound, words[i] + " lies on Z:, and " + zWhy, err);
  }
  std::string dosbox = DosboxProgram();
  if (dosbox.empty()) {
    return Refuse(ErrorNotAProgram,
                  "DOSBox runs MS-DOS programs, and none was found (install the package "
                  "dosbox, or name it in DOSBOX)",
                  err);
  }
  std::string line = program;
  for (size_t i = 1; i < words.size(); ++i) line += " " + words[i];
  start->argv = {dosbox, "-conf", "/dev/fd/3", "-noconsole"};
  AddMountsAndFolder(&start->argv);
  start->argv.insert(start->argv.end(), {"-c", line, "-c", "exit"});
  start->settings = Settings;
  start->environment.clear();
  const char* display = getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    start->environment.push_back("SDL_VIDEODRIVER=dummy");
  start->environment.push_back("SDL_AUDIODRIVER=dummy");
  return 0;
}

namespace {

// The descriptor to hand on as DOSBox's descriptor 3: a file in memory holding settings,
// gone with its last descriptor, so nothing is left on disk. -1 when it cannot be made.
int SettingsDescriptor(const std::string& settings) {
  // Not closed on exec: the program start hands it on as descriptor 3 and closes the rest.
  int fd = memfd_create("dosbox.conf", 0);
  if (fd < 0) return -1;
  if (write(fd, settings.data(), settings.size()) != static_cast<ssize_t>(settings.size()) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Runs how (a start or a run) with DOSBox's settings and environment handed on.
template <typename Start>
int WithSettings(const DosboxStart& start, Start how) {
  ChildSetup setup;
  setup.descriptor3 = SettingsDescriptor(start.settings);
  if (setup.descriptor3 < 0) return errno != 0 ? errno : ENOMEM;
  setup.environment = start.environment;
  int error = how(setup);
  close(setup.descriptor3);
  return error;
}

}  // namespace

int StartDosbox(const DosboxStart& start) {
  return WithSettings(start, [&](const ChildSetup& setup) {
    return StartProgram(start.argv, StartMode::Detached, setup);
  });
}

int RunDosbox(const DosboxStart& start, ProgramEnd* end) {
  return WithSettings(start,
                      [&](const ChildSetup& setup) { return RunProgram(start.argv, end, setup); });
}

}  // namespace win
