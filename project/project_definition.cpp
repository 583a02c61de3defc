// Clearing the project record.
#include "project/project_definition.h"

#include <cstring>

namespace project {

void ClearProject(ProjectDefinition* project) {
  std::memset(project->text, 0, sizeof project->text);
  // Name and kind make up the whole entry, so two cleared records are equal byte for byte, unused
  // entries included.
  for (TargetFile& target : project->targets) {
    std::memset(target.name, 0, sizeof target.name);
    target.kind = static_cast<unsigned char>(TargetKind::Text);
  }
}

}  // namespace project
