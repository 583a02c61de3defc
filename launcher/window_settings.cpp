#include "launcher/window_settings.h"

#include <climits>
#include <cstdio>

#include "launcher/launcher_state.h"
#include "platform/win/profile.h"

namespace launcher {
namespace {

constexpr short MaxLeft = 600;
constexpr short MaxTop = 350;

// A value beyond 16 bits stays out of range rather than wrapping into it.
short ToShort(int value) {
  // 65636 would wrap to 100 and pass as a good position; held at 32767 it fails the range check.
  if (value > SHRT_MAX) return SHRT_MAX;
  if (value < SHRT_MIN) return SHRT_MIN;
  return static_cast<short>(value);
}

}  // namespace

short ReadWindowSettings() {
  launcherState.windowLeft =
      ToShort(win::GetPrivateProfileInt("WINDOW", "LEFT", DefaultPosition, SettingsFile));
  launcherState.windowTop =
      ToShort(win::GetPrivateProfileInt("WINDOW", "TOP", DefaultPosition, SettingsFile));
  short left = launcherState.windowLeft, top = launcherState.windowTop;
  // Values out of range stay in launcherState; the caller has to act on the 0.
  return left >= 0 && left <= MaxLeft && top >= 0 && top <= MaxTop ? 1 : 0;
}

bool WriteWindowSettings(std::string* err) {
  launcherState.windowTop = launcherState.windowRect.top;
  launcherState.windowLeft = launcherState.windowRect.left;
  std::snprintf(launcherState.settingsText, sizeof launcherState.settingsText, "%d",
                launcherState.windowLeft);
  if (!win::WritePrivateProfileString("WINDOW", "LEFT", launcherState.settingsText, SettingsFile,
                                      err))
    return false;
  std::snprintf(launcherState.settingsText, sizeof launcherState.settingsText, "%d",
                launcherState.windowTop);
  return win::WritePrivateProfileString("WINDOW", "TOP", launcherState.settingsText, SettingsFile,
                                        err) == 1;
}

}  // namespace launcher
