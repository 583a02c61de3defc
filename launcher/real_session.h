// For tests that start real programs: a user's session without a display, with the
// build's programs first on PATH, and small helpers to wait for and read what the
// started programs leave behind.
#pragma once

#include <functional>
#include <string>

#include "platform/dos/test_helpers.h"

namespace launcher {

// The output of a shell command (for checking with outside tools such as lharc).
std::string RunShell(const std::string& command);

// Waits up to seconds for done() to hold; returns whether it did.
bool WaitFor(const std::function<bool()>& done, int seconds = 20);

bool Exists(const std::string& host);

// The bytes of a host file; "" when missing.
std::string ReadHost(const std::string& host);

// While it lives: VORLAN_BIN first on PATH and no DISPLAY, so batch files and .PIF
// programs run without a terminal window, on the test's own output.
class SessionEnvironment {
 public:
  SessionEnvironment();

 private:
  dos::SavedEnvironment saved_{"PATH", "DISPLAY"};
};

}  // namespace launcher
