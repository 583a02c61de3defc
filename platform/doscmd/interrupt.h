// Ctrl-C: noted when it comes, and asked about between the lines of a batch file, as
// COMMAND.COM asks "Terminate batch job (Y/N)?".
#pragma once

namespace doscmd {

// Catches SIGINT from now on (a program started later gets its default handling back).
void WatchInterrupts();

// Whether Ctrl-C came since the last call; clears it.
bool TakeInterrupt();

// Asks "Terminate batch job (Y/N)?" until Y or N is pressed. True for Y and at the end of
// the input.
bool AskTerminateBatch();

}  // namespace doscmd
