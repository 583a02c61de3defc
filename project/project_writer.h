// Writing a project define file.
#pragma once

#include "project/project_definition.h"

namespace project {

// Writes the record as a project define file. Returns 1 when every line was written and
// the file closed; 0 otherwise, and then a file that stood at path is left as it was.
int WriteProjectFile(const char* path, const ProjectDefinition& project);

}  // namespace project
