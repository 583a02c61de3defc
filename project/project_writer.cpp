// Writing the record as a project define file.
#include "project/project_writer.h"

#include <cstdio>
#include <memory>

#include "platform/dos/last_error.h"
#include "platform/dos/text_file.h"
#include "project/project_keys.h"

namespace project {

namespace {

// Writes a keyed line, "-N..." or "+A...", and its line end (the text file writes LF as
// CR LF). At most longest bytes of value are read, so a read stays inside its field.
// Returns 1, or 0 when the write failed.
int WriteKeyedLine(dos::TextFile* file, char sign, char letter, const char* value, int longest) {
  char line[256];
  std::snprintf(line, sizeof line, "%c%c%.*s\n", sign, letter, longest, value);
  return file->Write(line);
}

int WriteGeneralPart(dos::TextFile* file, const ProjectDefinition& project) {
  char line[256];
  std::snprintf(line, sizeof line, "[Project Define File for %.127s]\n",
                project.field(GeneralField::projectName));
  int ok = file->Write(line);
  for (int f = 0; f < GeneralFieldCount; ++f) {
    ok &= WriteKeyedLine(file, '-', GeneralFieldLetters[f], project.text[f], TextFieldSize - 1);
  }
  return ok;
}

int WriteProductPart(dos::TextFile* file, const ProjectDefinition& project) {
  int ok = file->Write("[Command & Tools Define]\n");
  for (int k = 0; k < ProductItemCount; ++k) {
    ok &= WriteKeyedLine(file, '+', ProductItemLetters[k], project.text[GeneralFieldCount + k],
                         TextFieldSize - 1);
  }
  return ok;
}

// The target list: every entry that has a name, in order. A name cleared on the screen
// removes its entry, so the entries behind it are still written.
int WriteTargetPart(dos::TextFile* file, const ProjectDefinition& project) {
  int ok = file->Write("[Target Files]\n");
  for (const TargetFile& target : project.targets) {
    if (target.name[0] == '\0') continue;
    ok &= WriteKeyedLine(file, '-', TargetKindLetter(target.kind), target.name, TargetNameSize - 1);
  }
  return ok;
}

}  // namespace

bool WriteProjectFile(const char* path, const ProjectDefinition& project, std::string* err) {
  std::string why;
  if (!err) err = &why;
  // The new file is written beside the old one and takes its place only when complete,
  // so a full disk or a failed write never costs the user the file that was there.
  std::unique_ptr<dos::TextFile> file = dos::TextFile::CreateUserFile(path, err);
  if (!file) return false;
  WriteGeneralPart(file.get(), project);
  WriteProductPart(file.get(), project);
  WriteTargetPart(file.get(), project);
  return file->Finish(err);  // a failed write fails it, the old file then in place
}

}  // namespace project
