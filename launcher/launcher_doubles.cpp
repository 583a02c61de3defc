/*
 * Records what the launcher asks of its platform and answers with values a test has set, so that
 * commands run without starting programs or opening windows. WindowOfDoubles wires the doubles
 * into a MainWindow; a test scripts the answers, runs a command and reads the records. SetText and
 * SetProjectLoaded prepare the shared launcherState, and the work folder must be set before
 * SetProjectLoaded enters it.
 */
#include "launcher/launcher_doubles.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>

#include "launcher/launcher_state.h"
#include "platform/dos/drives.h"
#include "platform/dos/test_helpers.h"
#include "project/fixed_text.h"

namespace launcher {

unsigned RecordingProgramStart::WinExec(const char* commandLine, int showState) {
  // The folder is noted before wanderTo takes effect, so the record shows where the program would
  // have started.
  starts.push_back({commandLine, showState, dos::CurrentFolder()});
  if (atStart) atStart();
  // Changing a folder on a DOS drive does not make that drive current, so the drive is selected
  // separately; a path without a letter stays on the present one.
  if (wanderTo.size() >= 2 && wanderTo[1] == ':') dos::SelectDrive(dos::DriveOfLetter(wanderTo[0]));
  if (!wanderTo.empty()) dos::ChangeFolder(wanderTo.c_str());
  return result;
}

unsigned RecordingProgramStart::WinExecKeepingBox(const char* commandLine, int showState) {
  unsigned started = WinExec(commandLine, showState);
  // WinExec has appended its record by now, so back() is valid.
  starts.back().keepBox = true;
  return started;
}

unsigned RecordingProgramStart::CheckStart(const char* commandLine) {
  checks.push_back(commandLine);
  return checkResult;
}

int RecordingMessageBoxes::MessageBox(win::Window* owner, const char* text, const char* caption,
                                      unsigned style) {
  boxes.push_back({owner, text, caption, style});
  return win::IDOK;
}

long ScriptedListBox::SendMessage(unsigned message, unsigned, long lParam) {
  if (message == win::LB_GETCURSEL) return selection;
  if (message == win::LB_ADDSTRING) {
    entries.push_back(reinterpret_cast<const char*>(lParam));
    // Gives the new entry's index as a Windows list box does: 0 for the first string.
    return static_cast<long>(entries.size()) - 1;
  }
  return win::LB_ERR;
}

int ScriptedArchiveCheck::IsWholeArchive(const char* path, std::vector<std::string>* memberNames,
                                         std::string* why) {
  checked.push_back(path);
  bool whole = std::find(broken.begin(), broken.end(), path) == broken.end();
  if (!whole && why != nullptr) *why = "broken";
  // A broken archive empties the caller's list, so names from an earlier check do not linger.
  if (memberNames != nullptr) *memberNames = whole ? members : std::vector<std::string>{};
  return whole ? 1 : 0;
}

// The pointers lead to members of this same object, so a copy's window would still use the
// original's doubles.
WindowOfDoubles::WindowOfDoubles() {
  window.programStart = &starter;
  window.messageBoxes = &boxes;
  window.targetList = &list;
  window.fileDialogs = &files;
  window.dialogBoxes = &dialogs;
}

void WindowOfDoubles::UseFrame() {
  window.frame = &frame;
  window.owner = &frame;
}

void WindowOfDoubles::UseArchiveCheck() {
  window.archiveCheck = &archives;
}

void SetText(char* field, const char* text) {
  project::CopyText(field, project::TextFieldSize, text);
}

void SetProjectLoaded(const std::vector<std::string>& targetNames) {
  int count = 0;
  for (const std::string& name : targetNames) {
    // Names beyond MaxTargets are dropped silently, which keeps the index inside the targets
    // array.
    if (count == project::MaxTargets) break;
    project::TargetFile& target = launcherState.project.targets[count++];
    std::snprintf(target.name, sizeof target.name, "%s", name.c_str());
    target.kind = static_cast<unsigned char>(project::TargetKind::Text);
  }
  launcherState.targetCount = static_cast<short>(count);
  launcherState.projectLoaded = 1;
  EnterWorkFolder();
}

std::string ToldOnStderr(const std::string& text) {
  // The C library's short name is the program's path without its folders: run as /tmp/t, the text
  // "x" gives "t: x" and a line feed.
  return std::string(program_invocation_short_name) + ": " + text + "\n";
}

}  // namespace launcher
