/*
 * Keeps Ctrl-C as a flag that the signal handler sets and TakeInterrupt reads and clears, and asks
 * whether the batch job should end.
 */
#include "platform/doscmd/interrupt.h"

#include <signal.h>

#include "platform/dos/ascii_case.h"
#include "platform/doscmd/console_keys.h"
#include "platform/doscmd/console_out.h"

namespace doscmd {

namespace {

volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) {
  interrupted = 1;
}

}  // namespace

void WatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = NoteInterrupt;
  // SA_RESTART lets a read cut short by Ctrl-C go on instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool TakeInterrupt() {
  bool was = interrupted != 0;
  interrupted = 0;
  return was;
}

bool AskTerminateBatch() {
  for (;;) {
    ConsoleWrite("\nTerminate batch job (Y/N)?");
    int key = WaitForKey();
    TakeInterrupt();  // a second Ctrl-C while asked is the question again
    // No more keys can come, so asking again would never end.
    if (key == -1) {
      ConsoleWrite("\n");
      return true;
    }
    char answer = dos::UpperAscii(static_cast<char>(key));
    if (answer == 'Y' || answer == 'N') {
      ConsolePrint("%c\n", static_cast<char>(key));
      return answer == 'Y';
    }
  }
}

}  // namespace doscmd
