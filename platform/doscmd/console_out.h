// Everything doscmd shows goes through here: the echoed batch lines, the commands'
// messages and listings, the prompt. One place, so that a conversion of the text for
// the terminal can be made in one place too.
#pragma once

#include <string_view>

namespace doscmd {

// Writes text to the console (standard output, or where it is redirected to).
void ConsoleWrite(std::string_view text);

// printf into the console.
void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes out what is buffered, before a program starts or a stream is redirected.
void ConsoleFlush();

}  // namespace doscmd
