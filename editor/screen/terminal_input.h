// How the bytes a terminal sends become keys: characters of the locale's encoding,
// escape sequences the terminal's description does not know, Alt with a key.
#pragma once

#include "editor/screen/text_screen.h"

namespace screen {

// A unit of input as ncurses' wgetch gives it with the keypad on: a byte (0 to 255) or
// a KEY_* code (KEY_MIN and above). NoInput: nothing more has arrived.
constexpr int NoInput = -1;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // The next unit that has already arrived, without waiting; NoInput when none has.
  virtual int Arrived() = 0;
  // Gives units back, to be read again before anything else, in the order given.
  virtual void PutBack(const int* units, int count) = 0;
};

// The key that begins with first (a unit already read), taking from more only what
// arrived with it:
// - a character of several bytes is one key; a byte that begins none, or a character
//   cut short, is one key without a role (UnknownKey) at once, and a byte that cut it
//   short is given back to begin the next key;
// - Esc alone is Esc; Esc followed at once by another key (Alt with a key) is one key
//   without a role; Esc with "[" or "O" and a whole escape sequence that ncurses did not
//   take for a key is one key without a role, and with anything that is no sequence it
//   is Esc, the rest given back as keys.
KeyEvent DecodeKey(int first, InputSource& more);

}  // namespace screen
