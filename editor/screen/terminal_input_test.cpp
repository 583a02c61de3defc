/*
 * Feeds DecodeKey scripted input and compares the keys it yields with those expected. A case lists
 * its units in chunks, each standing for one read of the terminal, so the chunk border decides
 * what counts as arrived together. KeysOf runs the chunks through a ChunkSource until they are
 * used up, and Check does so for a table of cases under one locale. The locale matters because
 * DecodeKey splits bytes from 0x80 up into characters with mbrtowc.
 */
#include "editor/screen/terminal_input.h"

#include <gtest/gtest.h>

#include <clocale>
#include <deque>
#include <string>
#include <vector>

#include "editor/screen/curses_wide.h"
#include "editor/screen/terminal_keys.h"

namespace screen {
namespace {

using Chunk = std::vector<int>;  // units that arrive together, in one read

// The cast keeps bytes from 0x80 up positive. Where char is signed, 0xFF would otherwise become
// -1, which is NoInput, and 0xEF a negative number that DecodeKey does not take for a byte.
Chunk Bytes(const std::string& text) {
  Chunk units;
  for (char c : text) units.push_back(static_cast<unsigned char>(c));
  return units;
}

// Hands out the chunks one read at a time: Arrived() sees only the rest of the chunk
// that the last key began in.
class ChunkSource : public InputSource {
 public:
  // In the initializer the name before the parenthesis is the member and the names inside it are
  // the parameter.
  explicit ChunkSource(std::vector<Chunk> chunks) : chunks(chunks.begin(), chunks.end()) {}
  int Arrived() override {
    // The end of a chunk reads as silence even when more chunks wait. With "\x1b" and "x" in
    // separate chunks, Esc finds nothing behind it and stays Esc.
    if (current.empty()) return NoInput;
    int unit = current.front();
    current.pop_front();
    return unit;
  }
  void PutBack(const int* units, int count) override {
    // Inserting at the front keeps the order given: after "\x1b[xy" the units '[' and 'x' come
    // back ahead of 'y', so the next keys are '[', 'x', 'y'.
    current.insert(current.begin(), units, units + count);
  }
  // The next key, waiting for the next chunk when this one is used up; false at the end.
  bool NextKey(KeyEvent* key) {
    // A new chunk is loaded only when nothing is left, so units given back become keys before the
    // next read. A chunk must hold at least one unit, since its front is taken without a check.
    if (current.empty()) {
      if (chunks.empty()) return false;
      current.assign(chunks.front().begin(), chunks.front().end());
      chunks.pop_front();
    }
    int first = current.front();
    current.pop_front();
    *key = DecodeKey(first, *this);
    return true;
  }

 private:
  std::deque<Chunk> chunks;
  std::deque<int> current;
};

// The loop ends because DecodeKey gives back only units it took through Arrived(), while the first
// unit of each key is gone for good.
std::vector<KeyEvent> KeysOf(std::vector<Chunk> chunks) {
  ChunkSource source(std::move(chunks));
  std::vector<KeyEvent> keys;
  KeyEvent key;
  while (source.NextKey(&key)) keys.push_back(key);
  return keys;
}

// The chunks are the input, read by read; the keys are those of all reads run together, in order.
struct Case {
  const char* name;
  std::vector<Chunk> chunks;
  std::vector<KeyEvent> keys;
};

// The locale is process-wide, so it is set back to "C" at the end. A missing locale fails the test
// and leaves this function before any case runs.
void Check(const char* locale, const std::vector<Case>& cases) {
  ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr) << locale;
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.chunks), c.keys) << locale << ": " << c.name;
  std::setlocale(LC_CTYPE, "C");
}

constexpr KeyEvent U = UnknownKey;

// A sequence is swallowed whole only if its ending fits. "\x1b[1;2D" has parameters before its
// final byte, so it is one key, and without a role as no table entry matches. In "\x1bOK" the K
// directly behind O is not a final byte that keys send, so O and K are given back and Esc stands
// alone. "\x1b[[Q" fails likewise, as only A to E may follow the second bracket.
TEST(DecodeKey, EscapeAltAndSequences) {
  // UTF-8 is needed for the kana behind Alt: its three bytes must decode as one character to
  // vanish into one key.
  Check("C.UTF-8",
        {
            {"lone Esc", {Bytes("\x1b")}, {KeyEsc}},
            {"Esc, later x", {Bytes("\x1b"), Bytes("x")}, {KeyEsc, 'x'}},
            {"Alt-x", {Bytes("\x1bx")}, {U}},
            {"Alt-x, later y", {Bytes("\x1bx"), Bytes("y")}, {U, 'y'}},
            {"Alt-Esc", {Bytes("\x1b\x1b")}, {U}},
            {"Alt-Enter", {Bytes("\x1b\r")}, {U}},
            {"Alt with a kana", {Bytes("\x1b\xEF\xBD\xB1")}, {U}},
            {"Alt-Up as Esc and a key", {{27, KEY_UP}}, {U}},
            {"unknown CSI", {Bytes("\x1b[1;2D")}, {U}},
            {"unknown CSI, a key behind", {Bytes("\x1b[1;2Da")}, {U, 'a'}},
            {"CSI with an intermediate", {Bytes("\x1b[2 q")}, {U}},
            {"unknown SS3", {Bytes("\x1bOx")}, {U}},
            {"SS3 with a parameter", {Bytes("\x1bO2K")}, {U}},
            {"Esc O K, no key's sequence", {Bytes("\x1bOK")}, {KeyEsc, 'O', 'K'}},
            {"Esc [ x, no key's sequence", {Bytes("\x1b[x")}, {KeyEsc, '[', 'x'}},
            {"Esc [ x, a key behind", {Bytes("\x1b[xy")}, {KeyEsc, '[', 'x', 'y'}},
            {"Esc [ [ and Q", {Bytes("\x1b[[Q")}, {KeyEsc, '[', '[', 'Q'}},
            {"Linux console F1", {Bytes("\x1b[[A")}, {U}},
            {"rxvt Shift-Up", {Bytes("\x1b[a")}, {U}},
            {"Shift-Tab", {Bytes("\x1b[Z")}, {U}},
            {"VT220 Home and End", {Bytes("\x1b[1~"), Bytes("\x1b[4~")}, {KeyHome, KeyEnd}},
            {"xterm Home and End", {Bytes("\x1b[H\x1b[F")}, {KeyHome, KeyEnd}},
            {"application Home and End", {Bytes("\x1bOH\x1bOF")}, {KeyHome, KeyEnd}},
            {"rxvt Home and End", {Bytes("\x1b[7~\x1b[8~")}, {KeyHome, KeyEnd}},
            {"Ctrl-Home is no Home", {Bytes("\x1b[1;5H")}, {U}},
            {"Esc [ and a control", {Bytes("\x1b[\x11")}, {KeyEsc, '[', Ctrl('Q')}},
            {"Esc [ cut short",
             {Bytes("\x1b[12"), Bytes("\x13")},
             {KeyEsc, '[', '1', '2', Ctrl('S')}},
            {"Esc O alone", {Bytes("\x1bO")}, {KeyEsc, 'O'}},
            {"Esc [ and a key code", {{27, '[', KEY_DOWN}}, {KeyEsc, '[', KeyDown}},
            {"key codes", {{KEY_UP}, {KEY_DC}}, {KeyUp, KeyDelete}},
        });
}

// A sound mark is joined by arithmetic on the base: U+304B with U+3099 gives U+304C, and U+30A6
// gives U+30A6 + 0x4E = U+30F4. A mark that joins nothing is given back and read as a key of its
// own, which the code page refuses. RefusedKey thus means a character was decoded but cannot be
// stored, and U that none was decoded.
TEST(DecodeKey, CharactersOfUtf8) {
  // 0x80 cannot begin a UTF-8 character, so 150 of them must give 150 separate keys, and the
  // Ctrl-S of the next read must still come through.
  Chunk invalidRun = Bytes(std::string(150, '\x80'));
  std::vector<KeyEvent> unknownRun(150, U);
  unknownRun.push_back(Ctrl('S'));
  // Check sets only the locale. The one-byte kana and the double-byte keys expected here also need
  // the Japanese code page to be the current one.
  Check("C.UTF-8",
        {
            {"ASCII", {Bytes("aZ~ ")}, {'a', 'Z', '~', ' '}},
            {"kana", {Bytes("\xEF\xBD\xB1\xEF\xBE\x9F")}, {0xB1, 0xDF}},
            {"e acute, lacking in the code page", {Bytes("\xC3\xA9")}, {RefusedKey}},
            {"kanji, one key each",
             {Bytes("\xE8\xA1\xA8\xE7\xA4\xBA")},
             {DoubleByteKey(0x95, 0x5C), DoubleByteKey(0x8E, 0xA6)}},
            // Decomposed kana (a sound mark behind its base) are stored composed.
            {"ka and the voiced mark",
             {Bytes("\xE3\x81\x8B\xE3\x82\x99")},
             {DoubleByteKey(0x82, 0xAA)}},
            {"ha and the semi-voiced mark",
             {Bytes("\xE3\x83\x8F\xE3\x82\x9A")},
             {DoubleByteKey(0x83, 0x70)}},
            {"u and the voiced mark",
             {Bytes("\xE3\x82\xA6\xE3\x82\x99")},
             {DoubleByteKey(0x83, 0x94)}},
            {"a mark that composes with nothing",
             {Bytes("\xE3\x81\x82\xE3\x82\x99")},
             {DoubleByteKey(0x82, 0xA0), RefusedKey}},
            {"a base, then a letter", {Bytes("\xE3\x81\x8Bx")}, {DoubleByteKey(0x82, 0xA9), 'x'}},
            {"invalid byte, then Ctrl-Q", {Bytes("\xFF\x11")}, {U, Ctrl('Q')}},
            {"invalid byte alone, Ctrl-S later", {Bytes("\xFF"), Bytes("\x13")}, {U, Ctrl('S')}},
            {"cut short by a letter",
             {Bytes("\xE3"
                    "a")},
             {U, 'a'}},
            {"cut short by the read", {Bytes("\xE3\x82"), Bytes("\x11")}, {U, Ctrl('Q')}},
            {"cut short by a key code", {{0xE3, KEY_UP}}, {U, KeyUp}},
            {"Shift-JIS katakana byte",
             {Bytes("\xB1"
                    "b")},
             {U, 'b'}},
            {"a run of invalid bytes", {invalidRun, Bytes("\x13")}, unknownRun},
        });
}

// Here mbrtowc is expected to reject a byte from 0x80 up at once, so each becomes a key without a
// role and nothing is given back.
TEST(DecodeKey, EightBitBytesOutsideUtf8) {
  Check("C", {
                 {"ASCII", {Bytes("aZ")}, {'a', 'Z'}},
                 {"a UTF-8 kana is three keys", {Bytes("\xEF\xBD\xB1")}, {U, U, U}},
                 {"8-bit byte, then Esc", {Bytes("\xB1"), Bytes("\x1b")}, {U, KeyEsc}},
             });
}

}  // namespace
}  // namespace screen
