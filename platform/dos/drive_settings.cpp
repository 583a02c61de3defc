#include "platform/dos/drive_settings.h"

#include <stdlib.h>

#include <fstream>

#include "platform/dos/ascii_case.h"

namespace dos {

namespace {

std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

const char* const DriveSettingsName = "VORLAN.INI [DRIVES]";

std::string ConfigurationFolder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/vorlan";
  const char* home = getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/vorlan";
}

std::vector<std::string> DriveSettings() {
  std::vector<std::string> entries;
  std::ifstream in(ConfigurationFolder() + "/VORLAN.INI", std::ios::binary);
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    std::string text = Trimmed(line);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
      inSection = SameIgnoringCase(Trimmed(text.substr(1, text.size() - 2)), "DRIVES");
    } else if (inSection && !text.empty() && text[0] != ';') {
      size_t equals = text.find('=');  // "C = /home/me/dos" as profile files allow it
      if (equals != std::string::npos)
        text = Trimmed(text.substr(0, equals)) + "=" + Trimmed(text.substr(equals + 1));
      entries.push_back(text);
    }
  }
  return entries;
}

}  // namespace dos
