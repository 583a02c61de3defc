/*
 * Fills the numbers into a fixed notice, wraps it greedily at blanks and then drops the lines that
 * exceed the height, so a low window loses the end of the text.
 */
#include "editor/screen/size_message.h"

#include <cstdio>

#include "editor/screen/text_screen.h"

namespace screen {

namespace {

const char* const SizeMessage =
    "This window is too small: %d columns by %d lines. Please make it at least "
    "%d columns by %d lines. Ctrl-Q leaves without saving, Ctrl-C ends the program.";

// Breaks text into lines of at most width characters, between words where it can.
std::vector<std::string> BreakBetweenWords(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // The 1 is the joining blank: at width 12, "This window" and "is" need 14, so "is" starts a
    // new line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    // The remainder stays open for more words: at width 5 "window" gives "windo", and "w" becomes
    // "w is".
    while (word.size() > width) {  // a word wider than the window is cut
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> SizeMessageLines(int width, int height) {
  // A width of 0 would keep the cutting loop running for ever, and a negative one would turn into
  // a huge size_t.
  if (width <= 0 || height <= 0) return {};
  char text[256];
  std::snprintf(text, sizeof text, SizeMessage, width, height, Columns, Rows);
  std::vector<std::string> broken = BreakBetweenWords(text, static_cast<size_t>(width));
  if (broken.size() > static_cast<size_t>(height)) broken.resize(static_cast<size_t>(height));
  return broken;
}

}  // namespace screen
