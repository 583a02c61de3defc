// Reading the keyboard for PAUSE and for questions, from standard input.
#pragma once

namespace doscmd {

// Waits for one key (no Enter needed on a terminal). Returns the byte, or -1 at the end
// of the input.
int WaitForKey();

// Reads an answer line and returns its first byte, or -1 at the end of the input.
int ReadAnswer();

// Waits for Enter (the line typed up to it is dropped), or the end of the input.
void WaitForEnter();

// Shows "Press any key to continue . . ." and waits for a key.
void PressAnyKey();

}  // namespace doscmd
