/*
 * Puts a failed start into words and prints it with its command line on standard error.
 */
#include "platform/exec/start_error.h"

#include <errno.h>
#include <stdio.h>

#include "platform/exec/program_lookup.h"

namespace win {

namespace {

std::string OneLine(std::string text) {
  for (char& c : text) {
    // Without the cast, where char is signed, bytes from 0x80 up would be negative and every UTF-8
    // letter would turn into '?'.
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

std::string StartErrorReason(unsigned code, const std::string& program) {
  // Comes before the code, since an empty line arrives with code 2 and would read " not found".
  if (program.empty()) return "the command line is empty";
  switch (code) {
    case ErrorPathNotFound:
      return "the path to " + program + " is not found";
    case ErrorAccessDenied:
      return program + ": access denied";
    case ErrorOutOfMemory:
      return "not enough memory to start " + program;
    case ErrorNotAProgram:
      return program + " is not a program";
    default:
      return program + " not found";
  }
}

void ReportStartError(const std::string& commandLine, const std::string& reason) {
  fprintf(stderr, "%s: cannot start '%s': %s\n", program_invocation_short_name,
          OneLine(commandLine).c_str(), OneLine(reason).c_str());
}

}  // namespace win
