// Reading a project define file into the record.
#include "project/project_reader.h"

#include <cstring>

#include "platform/dos/text_file.h"
#include "project/fixed_text.h"
#include "project/project_keys.h"

namespace project {

namespace {

// A "-" line: a general field, or a target while the counter is below MaxTargets.
void TakeMinusLine(char* line, ProjectDefinition* project, int* targetCount) {
  int field = GeneralFieldOfLetter(line[1]);
  if (field >= 0) {
    CopyText(project->text[field], TextFieldSize, line + 2);
    return;
  }
  // An empty name is no target: it takes no entry.
  int kind = TargetKindOfLetter(line[1]);
  if (kind < 0 || line[2] == '\0' || *targetCount >= MaxTargets) return;
  TargetFile& target = project->targets[*targetCount];
  CopyText(target.name, TargetNameSize, line + 2);
  target.kind = static_cast<unsigned char>(kind);
  ++*targetCount;
}

// A "+" line: the product item of letters A to Q.
void TakePlusLine(char* line, ProjectDefinition* project) {
  int item = ProductItemOfLetter(line[1]);
  if (item < 0) return;
  CopyText(project->text[GeneralFieldCount + item], TextFieldSize, line + 2);
}

}  // namespace

int ReadProjectLines(dos::TextFile* file, ProjectDefinition* project) {
  char line[256];
  int targetCount = 0;
  std::memset(line, 0, sizeof line);
  while (file->ReadLine(line, LinePieceLength + 1) && line[0] != '\0') {
    // The line ends before its LF, or at a NUL inside it; the piece's NUL bounds the scan.
    if (char* end = std::strchr(line, '\n')) *end = '\0';
    if (line[0] == '-') {
      TakeMinusLine(line, project, &targetCount);
    } else if (line[0] == '+') {
      TakePlusLine(line, project);
    }
  }
  return targetCount;
}

bool ReadProjectFile(const char* path, ProjectDefinition* project, std::string* err) {
  std::unique_ptr<dos::TextFile> file = dos::TextFile::OpenForRead(path, err);
  if (!file) return false;
  ReadProjectLines(file.get(), project);
  return file->EndedWell(err);
}

}  // namespace project
