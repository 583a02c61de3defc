// Taking a command line apart as COMMAND.COM does: its variables, its redirections and
// pipes, and its parameters.
#pragma once

#include <string>
#include <vector>

namespace doscmd {

// A batch line with its variables replaced, left to right: "%%" gives "%", "%0" to "%9"
// the parameters (missing ones nothing), "%NAME%" the environment variable NAME in upper
// case (nothing when it is not set); a "%" with no closing "%" is dropped.
std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& parameters);

// Where a command's standard input and output go; empty for the console.
struct Redirections {
  std::string input;   // "< FILE"
  std::string output;  // "> FILE" or ">> FILE"
  bool append = false;
};

// Takes the redirections out of text, leaving the command with the blanks around them
// ("ECHO hi > E.TXT" leaves "ECHO hi "). The last of each kind counts. Returns false
// when an operator is not followed by a name.
bool TakeRedirections(std::string* text, Redirections* redirections);

// The commands of a line joined by "|", in order.
std::vector<std::string> SplitPipes(const std::string& line);

// The parameters of a command, separated as MS-DOS separates them: blanks, tabs, ",", ";"
// and "=" (so "COPY A.TXT ," names one file).
std::vector<std::string> SplitParameters(const std::string& text);

// The parameters of a command that are names, each as CleanDosName reads it; the
// switches among them ("/W", a slash and one character) go into *switches.
std::vector<std::string> NameParameters(const std::string& text,
                                        std::vector<std::string>* switches);

// The names of a command that takes no switch; false after "Invalid switch - /X" when
// one is given, so that nothing unsupported passes unsaid.
bool NamesWithoutSwitches(const std::string& text, std::vector<std::string>* names);

// A name as MS-DOS reads it: a dot ending a component is no part of it ("README." is
// "README", "SUB.\A.TXT" is "SUB\A.TXT"); "." and ".." stay.
std::string CleanDosName(const std::string& name);

// text without the blanks and tabs at its ends.
std::string Trimmed(const std::string& text);

}  // namespace doscmd
