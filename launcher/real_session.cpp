/*
 * Gives tests what they need around real processes: it changes this process's own environment,
 * which children started afterwards inherit, and then runs commands, polls and reads files. A pipe
 * or file that cannot be opened gives an empty string, just as empty output does.
 */
#include "launcher/real_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/dos/test_helpers.h"

namespace launcher {

std::string RunShell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last check catches a condition that came true during the final sleep, and with seconds at
  // 0 it is still tested once.
  return done();
}

bool Exists(const std::string& host) {
  return std::filesystem::exists(host);
}

std::string ReadHost(const std::string& host) {
  std::string bytes;
  FILE* file = std::fopen(host.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

SessionEnvironment::SessionEnvironment() {
  // saved_ is constructed before this body runs, so it is in place before either variable changes.
  setenv("PATH", (dos::ProgramFolder() + ":" + saved_.Saved("PATH")).c_str(), 1);
  unsetenv("DISPLAY");
}

}  // namespace launcher
