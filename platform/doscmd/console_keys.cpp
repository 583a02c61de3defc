#include "platform/doscmd/console_keys.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include "platform/doscmd/console_out.h"

namespace doscmd {

namespace {

int ReadByte() {
  unsigned char byte = 0;
  for (;;) {
    ssize_t n = read(0, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

}  // namespace

int WaitForKey() {
  ConsoleFlush();
  struct termios saved;
  if (tcgetattr(0, &saved) != 0) return ReadByte();
  struct termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(0, TCSANOW, &raw);
  int key = ReadByte();
  tcsetattr(0, TCSANOW, &saved);
  return key;
}

int ReadAnswer() {
  ConsoleFlush();
  int first = ReadByte();
  int byte = first;
  while (byte != -1 && byte != '\n') byte = ReadByte();
  return first == '\n' ? 0 : first;
}

void WaitForEnter() {
  ConsoleFlush();
  for (int byte = 0; byte != -1 && byte != '\n' && byte != '\r';) byte = ReadByte();
}

void PressAnyKey() {
  ConsoleWrite("Press any key to continue . . .");
  WaitForKey();
  ConsoleWrite("\n");
}

}  // namespace doscmd
