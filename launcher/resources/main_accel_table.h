// The launcher's accelerator table "MainAccelTable": F1 gives command 200 (Version).
#pragma once

namespace launcher {

constexpr int VK_F1 = 0x70;  // the virtual key code of F1

struct AcceleratorEntry {
  int virtualKey;
  unsigned modifiers;  // 0: no Shift, Ctrl or Alt
  int command;
};

struct AcceleratorTable {
  const char* name;
  const AcceleratorEntry* entries;
  int entryCount;
};

extern const AcceleratorTable mainAccelTable;  // "MainAccelTable"

// The accelerator table of that name, looked up without regard to case; nullptr if none.
const AcceleratorTable* FindAcceleratorTable(const char* name);

// The command of a key with its modifiers in a table; 0 when the key has none.
int TranslateAccelerator(const AcceleratorTable& table, int virtualKey, unsigned modifiers);

}  // namespace launcher
