/*
 * Cuts command lines into their parts by working on strings, keeping nothing between calls. A
 * batch line goes through ExpandBatchLine first, then SplitPipes, then TakeRedirections for each
 * command; what is left can be split into parameters and names. Separators that can also be the
 * second byte of a double-byte character are looked for with FindCharacter, the others byte by
 * byte.
 */
#include "platform/doscmd/command_line.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/doscmd/console_out.h"

namespace doscmd {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The first of chars in text at or after from (the start of a character), never the
// trail byte of a double-byte character ("ポ" is 0x83 0x7C, "ソ" 0x83 0x5C).
size_t FindCharacter(const std::string& text, const char* chars, size_t from) {
  for (size_t i = from; i < text.size(); i += dos::CharLength(text, i))
    if (strchr(chars, text[i]) != nullptr) return i;
  return std::string::npos;
}

// The name after "<" or ">" at text[*at], skipping blanks first; *at moves behind it.
std::string RedirectionName(const std::string& text, size_t* at) {
  size_t start = *at;
  while (start < text.size() && IsBlank(text[start])) ++start;
  // A name that runs to the end of the line gives npos, which min turns into the size: "> A.TXT"
  // read from 1 has start 2 and end 7.
  size_t end = std::min(FindCharacter(text, " \t<>|", start), text.size());
  *at = end;
  return text.substr(start, end - start);
}

}  // namespace

std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& parameters) {
  std::string out;
  // Replaced text goes straight to out and is not scanned again, so a "%" inside a parameter's
  // value stays.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      out += line[i];
      continue;
    }
    char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (next == '%') {
      out += '%';
      ++i;
    } else if (next >= '0' && next <= '9') {
      // One digit is taken, so "%10" is parameter 1 followed by "0".
      size_t index = static_cast<size_t>(next - '0');
      if (index < parameters.size()) out += parameters[index];
      ++i;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string::npos) continue;  // a lone "%" is dropped
      // For "%path%" at i = 0, close is 5 and the four characters between give PATH.
      const char* value = getenv(dos::UpperCase(line.substr(i + 1, close - i - 1)).c_str());
      if (value != nullptr) out += value;
      i = close;
    }
  }
  return out;
}

bool TakeRedirections(std::string* text, Redirections* redirections) {
  std::string command;
  // line is *text itself, so the command is built apart and stored at the end; on a false return
  // *text is unchanged, though redirections may be partly filled.
  const std::string& line = *text;
  for (size_t i = 0; i < line.size();) {
    char c = line[i];
    // A byte test is enough: Shift-JIS trail bytes begin at 0x40, above "<" (0x3C) and ">" (0x3E).
    if (c != '<' && c != '>') {
      command += c;
      ++i;
      continue;
    }
    bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
    i += append ? 2 : 1;
    std::string name = RedirectionName(line, &i);
    if (name.empty()) return false;
    if (c == '<') {
      redirections->input = name;
    } else {
      redirections->output = name;
      // Set along with the name, so ">> A > B" ends as B without append.
      redirections->append = append;
    }
  }
  *text = command;
  return true;
}

std::vector<std::string> SplitPipes(const std::string& line) {
  std::vector<std::string> commands;
  size_t start = 0;
  // Empty commands are kept: "A||B" gives "A", "" and "B", and a line without a bar gives itself.
  for (size_t bar; (bar = FindCharacter(line, "|", start)) != std::string::npos; start = bar + 1) {
    commands.push_back(line.substr(start, bar - start));
  }
  commands.push_back(line.substr(start));
  return commands;
}

std::vector<std::string> SplitParameters(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // A run of separators ends one word at most, so no empty words arise.
    if (strchr(" \t,;=", c) != nullptr) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::vector<std::string> NameParameters(const std::string& text,
                                        std::vector<std::string>* switches) {
  std::vector<std::string> names;
  for (const std::string& word : SplitParameters(text)) {
    // Exactly two characters: "/W" is a switch, while "/" and "/WIDE" count as names.
    if (word.size() == 2 && word[0] == '/') {
      switches->push_back(word);
    } else {
      names.push_back(CleanDosName(word));
    }
  }
  return names;
}

bool NamesWithoutSwitches(const std::string& text, std::vector<std::string>* names) {
  std::vector<std::string> switches;
  *names = NameParameters(text, &switches);
  // *names is already filled here, even when false follows.
  if (switches.empty()) return true;
  ConsolePrint("Invalid switch - %s\n", switches[0].c_str());
  return false;
}

std::string CleanDosName(const std::string& name) {
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t end = FindCharacter(name, "\\/", start);
    std::string part = name.substr(start, end == std::string::npos ? end : end - start);
    // Also true for an empty part, as before a leading "\". "SUB." is not all dots and loses its
    // last one, while ".." is kept whole.
    bool allDots = part.find_first_not_of('.') == std::string::npos;
    while (!allDots && !part.empty() && part.back() == '.') part.pop_back();
    out += part;
    if (end == std::string::npos) return out;
    out += name[end];
    start = end + 1;
  }
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  // For "  DIR " first is 2 and last 4, which gives three characters.
  return text.substr(first, last - first + 1);
}

}  // namespace doscmd
