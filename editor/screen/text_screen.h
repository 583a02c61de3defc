// The PC-9801 text screen and keyboard, as the editor sees them.
//
// The model is the text memory: a character plane and an attribute plane of 80 x 25
// cells, two bytes a cell at offset row * 160 + column * 2. The screen operations write
// into the model only; the installed console (console.h) shows it whenever a key is
// awaited and carries out the four console control sequences.
#pragma once

namespace screen {

using KeyEvent = unsigned short;  // low byte character code, high byte scan code

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int PlaneBytes = Columns * Rows * 2;
constexpr unsigned char ReverseBit = 0x04;
// The attribute the console gives every cell it clears: white, shown, not reversed.
constexpr unsigned char NormalAttribute = 0xE1;

// The character code of a key (0 for a key without one) and its scan code.
constexpr unsigned char CharacterOf(KeyEvent key) {
  return static_cast<unsigned char>(key & 0xFF);
}
constexpr unsigned char ScanOf(KeyEvent key) {
  return static_cast<unsigned char>(key >> 8);
}

// Scan codes of the keys without a character (character code 0).
constexpr unsigned char ScanDelete = 0x39;
constexpr unsigned char ScanUp = 0x3A;
constexpr unsigned char ScanLeft = 0x3B;
constexpr unsigned char ScanRight = 0x3C;
constexpr unsigned char ScanDown = 0x3D;
// Home (HOME CLR) and End, which the PC-9801 keyboard lacks (a code of its own, so
// that HELP stays a key of its own), move within a field.
constexpr unsigned char ScanHomeClear = 0x3E;
constexpr unsigned char ScanEnd = 0x5F;
// Keys without a character that no screen acts on; F1 to F10 run on from ScanF1.
constexpr unsigned char ScanRollUp = 0x36;
constexpr unsigned char ScanRollDown = 0x37;
constexpr unsigned char ScanInsert = 0x38;
constexpr unsigned char ScanHelp = 0x3F;
constexpr unsigned char ScanF1 = 0x62;

// The KeyEvent of a key without a character: its scan code in the high byte.
constexpr KeyEvent ScanKey(unsigned char scanCode) {
  return static_cast<KeyEvent>(scanCode << 8);
}

// Named keys. The screens compare the character code (CharacterOf) with the character
// keys and the scan code (ScanOf) with the others.
constexpr KeyEvent KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeyEsc = 27;
constexpr KeyEvent KeyUp = ScanKey(ScanUp), KeyDown = ScanKey(ScanDown),
                   KeyLeft = ScanKey(ScanLeft), KeyRight = ScanKey(ScanRight),
                   KeyDelete = ScanKey(ScanDelete), KeyHome = ScanKey(ScanHomeClear),
                   KeyEnd = ScanKey(ScanEnd);
// A double-byte character of the code page is one key: its lead byte as the character code
// and its trail byte where the scan code stands. The screens look at the scan code only
// when the character code is 0, so only the field editor, which stores the character,
// reads the trail byte; a letter screen never takes a trail byte 'Y' for an answer.
constexpr KeyEvent DoubleByteKey(unsigned char lead, unsigned char trail) {
  return static_cast<KeyEvent>(lead | trail << 8);
}

// The control character of a letter: Ctrl('E') is 5, either case alike.
constexpr KeyEvent Ctrl(char letter) {
  return static_cast<KeyEvent>(letter & 0x1F);
}

struct TextMemory {
  unsigned char characters[PlaneBytes];
  unsigned char attributes[PlaneBytes];
  bool cursorShown;  // the console's own cursor
  short cursorColumn, cursorRow;
  bool functionKeyLine;  // the console's function-key line on row 24
};

// The process-wide text memory, as the hardware's is. It starts as the console leaves
// it: blank, NormalAttribute, cursor shown at (0, 0), function-key line on.
extern TextMemory textMemory;

void PutText(short column, short row, const char* text);
void PutField(short column, short row, const char* text, short limitColumn);
void MarkCell(short column, short row, short on);
void MarkSpan(short column, short row, short on, short count);
// Shows the model, waits for a key and returns it; no echo, the cursor stays as it is.
KeyEvent ReadKey();

void BeginFullScreen();   // "\x1b[>5h\x1b[>1h\x1b*": cursor off, key line off, cleared
void EndFullScreen();     // "\x1b[>5l\x1b[>1l\x1b*": cursor on, key line on, cleared
void ShowPromptCursor();  // "\x1b[>5l\x1b[22;13H": cursor on at row 21, column 12
void HideCursor();        // "\x1b[>5h": cursor off

}  // namespace screen
