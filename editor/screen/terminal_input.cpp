#include "editor/screen/terminal_input.h"

#include <climits>
#include <cwchar>

#include "editor/screen/terminal_keys.h"

namespace screen {

namespace {

constexpr int MaxSequence = 32;  // longer than any key's escape sequence

bool IsByte(int unit) {
  return unit >= 0 && unit <= 0xFF;
}

// Kana that take the combining voiced (U+3099) or semi-voiced (U+309A) sound mark: every
// step-th character from first to last, composed with mark, is the character add behind it.
// The code page has only the composed forms, which a terminal or input method may send
// decomposed (as macOS names files).
struct KanaComposition {
  wchar_t first, last, step, mark, add;
};
constexpr wchar_t Voiced = 0x3099, SemiVoiced = 0x309A;
constexpr KanaComposition KanaCompositions[] = {
    {0x304B, 0x3061, 2, Voiced, 1},    {0x3064, 0x3068, 2, Voiced, 1},      // ka..chi, tsu..to
    {0x306F, 0x307B, 3, Voiced, 1},    {0x306F, 0x307B, 3, SemiVoiced, 2},  // ha..ho
    {0x3046, 0x3046, 1, Voiced, 0x4E}, {0x309D, 0x309D, 1, Voiced, 1},      // u, iteration mark
    {0x30AB, 0x30C1, 2, Voiced, 1},    {0x30C4, 0x30C8, 2, Voiced, 1},      // katakana alike
    {0x30CF, 0x30DB, 3, Voiced, 1},    {0x30CF, 0x30DB, 3, SemiVoiced, 2},
    {0x30A6, 0x30A6, 1, Voiced, 0x4E}, {0x30EF, 0x30F2, 1, Voiced, 8},  // vu, va..vo
    {0x30FD, 0x30FD, 1, Voiced, 1},
};

// The character base and mark compose to; 0 when they do not.
wchar_t ComposedKana(wchar_t base, wchar_t mark) {
  for (const KanaComposition& entry : KanaCompositions)
    if (entry.mark == mark && base >= entry.first && base <= entry.last &&
        (base - entry.first) % entry.step == 0)
      return base + entry.add;
  return 0;
}

// base, composed with a sound mark that arrived right behind it; the units of anything
// else are given back.
wchar_t WithArrivedMark(wchar_t base, InputSource& more) {
  int units[MB_LEN_MAX];
  int count = 0;
  std::mbstate_t state{};
  while (count < MB_LEN_MAX) {
    int unit = more.Arrived();
    if (unit == NoInput) break;
    units[count++] = unit;
    if (!IsByte(unit)) break;
    char byte = static_cast<char>(unit);
    wchar_t mark = 0;
    size_t result = std::mbrtowc(&mark, &byte, 1, &state);
    if (result == static_cast<size_t>(-2)) continue;
    wchar_t composed = result == static_cast<size_t>(-1) ? 0 : ComposedKana(base, mark);
    if (composed != 0) return composed;
    break;
  }
  more.PutBack(units, count);
  return base;
}

// A character of the locale's encoding that begins with the byte first.
KeyEvent DecodeCharacter(int first, InputSource& more) {
  std::mbstate_t state{};
  char byte = static_cast<char>(first);
  wchar_t character = 0;
  for (int count = 1;; ++count) {
    size_t result = std::mbrtowc(&character, &byte, 1, &state);
    if (result == static_cast<size_t>(-1)) {
      // The byte read last cannot go on this character; it may begin the next one.
      if (count > 1) {
        int last = static_cast<unsigned char>(byte);
        more.PutBack(&last, 1);
      }
      return UnknownKey;
    }
    if (result != static_cast<size_t>(-2))
      return MapTerminalKey(false, static_cast<wint_t>(WithArrivedMark(character, more)));
    int next = count < MB_LEN_MAX ? more.Arrived() : NoInput;
    if (next == NoInput) return UnknownKey;  // the rest of the character never came
    if (!IsByte(next)) {
      more.PutBack(&next, 1);
      return UnknownKey;
    }
    byte = static_cast<char>(next);
  }
}

KeyEvent DecodeOneKey(int first, InputSource& more) {
  if (!IsByte(first)) return MapTerminalKey(true, static_cast<wint_t>(first));
  if (first < 0x80) return MapTerminalKey(false, static_cast<wint_t>(first));
  return DecodeCharacter(first, more);
}

// The final bytes that keys send right behind "\x1b[" or "\x1bO", with no parameter
// between: cursor keys, Home, End, the keypad's middle key, F1 to F4, Shift-Tab, rxvt's
// Shift and Ctrl with the cursor keys, the keypad in application mode. Any other byte
// there was typed: Esc, then "[" or "O", then that key ("OK" typed quickly after Esc).
constexpr char BareCsiFinals[] = "ABCDEFGHPQRSZabcd";
constexpr char BareSs3Finals[] = "ABCDEFHIMPQRSXabcdjklmnopqrstuvwxyz";

bool IsOneOf(int unit, const char* finals) {
  for (const char* final = finals; *final != '\0'; ++final)
    if (unit == *final) return true;
  return false;
}

// After "\x1b[" or "\x1bO" (introducer, in units[0]): reads parameter bytes (0x30 to
// 0x3F), intermediate bytes (0x20 to 0x2F) and a final byte (0x40 to 0x7E) into units.
// Returns whether they make a key's whole sequence; *count is how many units were read
// either way. The Linux console's F1 to F5 are "\x1b[[A" to "\x1b[[E".
bool ReadSequenceTail(InputSource& more, int* units, int* count) {
  bool intermediate = false;
  while (*count < MaxSequence) {
    int unit = more.Arrived();
    if (unit == NoInput) return false;
    units[(*count)++] = unit;
    if (unit >= 0x30 && unit <= 0x3F && !intermediate) continue;
    if (unit >= 0x20 && unit <= 0x2F) {
      intermediate = true;
      continue;
    }
    if (unit < 0x40 || unit > 0x7E) return false;
    if (*count > 2) return true;  // parameters or intermediates came before it
    if (units[0] == 'O') return IsOneOf(unit, BareSs3Finals);
    if (unit != '[') return IsOneOf(unit, BareCsiFinals);
    int key = more.Arrived();
    if (key == NoInput) return false;
    units[(*count)++] = key;
    return key >= 'A' && key <= 'E';
  }
  return false;
}

// Home and End as xterm, the VT220 and rxvt send them, for a terminal whose description
// names other sequences or none (vt100 has no Home and End keys); ncurses takes those
// the description names.
struct SequenceKey {
  const char* tail;  // behind Esc
  KeyEvent key;
};
constexpr SequenceKey SequenceKeys[] = {
    {"[H", KeyHome}, {"OH", KeyHome}, {"[1~", KeyHome}, {"[7~", KeyHome},
    {"[F", KeyEnd},  {"OF", KeyEnd},  {"[4~", KeyEnd},  {"[8~", KeyEnd},
};

KeyEvent KeyOfSequence(const int* units, int count) {
  for (const SequenceKey& entry : SequenceKeys) {
    int at = 0;
    while (at < count && entry.tail[at] == units[at]) ++at;
    if (at == count && entry.tail[at] == '\0') return entry.key;
  }
  return UnknownKey;
}

KeyEvent DecodeEscape(InputSource& more) {
  int next = more.Arrived();
  if (next == NoInput) return KeyEsc;
  if (next == '[' || next == 'O') {
    int units[MaxSequence];
    int count = 0;
    units[count++] = next;
    if (ReadSequenceTail(more, units, &count)) return KeyOfSequence(units, count);
    more.PutBack(units, count);
    return KeyEsc;
  }
  // Alt with a key: the key is taken whole and has no role.
  if (next != KeyEsc) DecodeOneKey(next, more);
  return UnknownKey;
}

}  // namespace

KeyEvent DecodeKey(int first, InputSource& more) {
  if (first == KeyEsc) return DecodeEscape(more);
  return DecodeOneKey(first, more);
}

}  // namespace screen
