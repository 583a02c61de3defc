// The message a terminal smaller than the text screen shows instead of it.
#pragma once

#include <string>
#include <vector>

namespace screen {

// The message for a terminal width columns wide and height lines high, broken between
// words into lines of at most width characters (a word longer than that is cut), and no
// more than height of them. It tells the size, the size needed, and that Ctrl-Q leaves and Ctrl-C
// ends.
std::vector<std::string> SizeMessageLines(int width, int height);

}  // namespace screen
