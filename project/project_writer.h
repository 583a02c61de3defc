// Writing a project define file.
#pragma once

#include <string>

#include "project/project_definition.h"

namespace project {

// Writes the record as a project define file. Returns true when every line was written
// and the file is in place; *err (when not null) is then "", or names a temporary that
// could not be removed, a failure to clean up still to be reported. False otherwise,
// *err telling why, and then a file that stood at path is left as it was.
bool WriteProjectFile(const char* path, const ProjectDefinition& project,
                      std::string* err = nullptr);

}  // namespace project
